// The map screen's part of the chapter map keeper: the room nodes and link lines of the map shown.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "framework/save/AutoSaveValue.h"
#include "map/chapter/MapRoomViews.h"
#include "map/chapter/PlayerMapManager.h"
#include "run/GameManager.h"
#include "ui/framework/EngineHelper.h"

namespace {

// Returns null (logged) when the template or its OneMapRoomInfo is absent. The copy is checked
// before it gets a parent, so a rejected one never hangs under the map. A null parent skips the
// positioning step.
OneMapRoomInfo* CreateNode(const char* path, engine::Transform* parent) {
    engine::GameObject* tpl = engine::Resources::Load(path);
    if (!tpl) {
        engine::Log::Error(std::string("PlayerMapManager: no room template \"") + path + "\"; the room is not shown");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(tpl, static_cast<engine::Transform*>(nullptr));
    auto* node = go->GetComponent<OneMapRoomInfo>();
    if (!node) {
        engine::Log::Error(std::string("PlayerMapManager: the template \"") + path + "\" has no OneMapRoomInfo");
        engine::Object::DestroyImmediate(go);
        return nullptr;
    }
    EngineHelper::MyUISetParent(go, parent);
    if (parent) go->transform()->setPosition(parent->position());
    go->SetActive(true);
    return node;
}

void PlaceLocal(engine::Transform* t, engine::Vector3 local) {
    // A RectTransform is placed by its anchored position, so the offset counts from its anchors;
    // other transforms take it as a plain local position.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(t))
        rect->setAnchoredPosition3D(local);
    else
        t->setLocalPosition(local);
}

// True for the modes in which CreateOneMap leaves at most one story node per row active.
bool UsesStoryBlocks() {
    const GameSchemaType mode = GameManager::gameSchemaType;
    return mode == GameSchemaType::EndlessDeepSchema || mode == GameSchemaType::ChallengeModeSchma ||
           mode == GameSchemaType::SmallGameModeSchma;
}

} // namespace

std::vector<engine::Ref<MapLineImage>>& PlayerMapManager::mapLineImages() {
    static std::vector<engine::Ref<MapLineImage>> lines;
    // A function-local static is initialised on the first call alone, so the clearing callback is
    // registered once however often the list is fetched.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "PlayerMapManager lines", [] { lines.clear(); });
    return lines;
}

OneMapRoomInfo* PlayerMapManager::CraetOneRoomInfo(engine::Transform* parent) {
    return CreateNode(OneMapRoomInfo::kRoomTemplatePath, parent);
}

OneMapRoomInfo* PlayerMapManager::CreatBossRoomInfo(engine::Transform* parent) {
    return CreateNode(OneMapRoomInfo::kBossTemplatePath, parent);
}

// Start (0, 0) and end (100, 100) give f = (-100, -100), cross = 100 and dot = 100, so the result
// is 45 degrees. An end straight above the start gives 0. The z values play no part.
float PlayerMapManager::GetAngle(engine::Vector3 startPoint, engine::Vector3 endPoint) {
    const float fx = startPoint.x - endPoint.x, fy = startPoint.y - endPoint.y;
    // Equal points have no direction. Without this return the negative zeros in cross and dot
    // would make atan2 answer -180 degrees.
    if (fx == 0 && fy == 0) return 0;
    // From (fx, fy) to (0, -1): positive when the turn is counter-clockwise.
    const float cross = fx * -1.0f - fy * 0.0f;
    const float dot = fy * -1.0f;
    return std::atan2(cross, dot) * 180.0f / 3.14159265358979f;
}

engine::GameObject* PlayerMapManager::Two2DPonitDrawLine(engine::Vector3 startPoint, engine::Vector3 endPoint,
                                                         engine::Transform* parentTrans) {
    engine::GameObject* tpl = engine::Resources::Load(MapLineImage::kTemplatePath);
    if (!tpl || !parentTrans) {
        engine::Log::Error(std::string("PlayerMapManager: no line template \"") + MapLineImage::kTemplatePath +
                           "\" or no line parent; the link is not drawn");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(tpl, static_cast<engine::Transform*>(nullptr));
    go->transform()->SetParent(parentTrans, true);
    go->SetActive(true);
    // Worked in the parent's space, so the canvas scale does not change the lengths.
    const engine::Vector3 s = parentTrans->InverseTransformPoint(startPoint) + engine::Vector3(0, 10, 0);
    const engine::Vector3 e = parentTrans->InverseTransformPoint(endPoint);
    engine::Transform* t = go->transform();
    t->setLocalScale({1, 1, 1});
    // GetAngle is positive for an end to the upper right, while a positive z turn is
    // counter-clockwise, so the sign is flipped: 45 becomes a turn of -45, which leans an upright
    // line to the right.
    t->setLocalRotation(engine::Quaternion::Euler(0, 0, -GetAngle(s, e)));
    const engine::Vector3 d{e.x - s.x, e.y - s.y, 0};
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // Coinciding points keep a zero direction instead of dividing by zero.
    const engine::Vector3 dir = distance > 0 ? engine::Vector3(d.x / distance, d.y / distance, 0) : engine::Vector3();
    PlaceLocal(t, {s.x + dir.x * 25, s.y + dir.y * 25, s.z});
    // The 55 is the 25 skipped at the start plus the 30 left free at the end. Points 250 apart
    // straight up give a distance of 240 after the raise by 10, so a length of 185. Below 55 the
    // length stops at zero instead of turning negative.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) rect->setSizeDelta({4, std::max(0.0f, distance - 55)});
    return go;
}

void PlayerMapManager::TwoRoomDrawLine(OneMapRoomInfo* startRoom, OneMapRoomInfo* endRoom,
                                       engine::Transform* parentTrans) {
    if (!startRoom || !endRoom) return;
    engine::GameObject* go = Two2DPonitDrawLine(startRoom->transform()->position(), endRoom->transform()->position(),
                                                parentTrans);
    auto* line = go ? go->GetComponent<MapLineImage>() : nullptr;
    if (!line) return;
    // The line takes its rooms' data from the nodes, so both need oneRoomData filled before this
    // call.
    line->startRoomData = startRoom->oneRoomData;
    line->endRoomData = endRoom->oneRoomData;
    mapLineImages().emplace_back(line);
}

// Works in passes: nodes are made and placed first, because the links are drawn from node
// positions, and surplus story nodes are hidden last.
PlayerMapManager::NodeGrid PlayerMapManager::CreateOneMap(int chapter, int floor, int columnNum,
                                                          engine::Transform* roomsParent,
                                                          engine::Transform* lineParentTrans) {
    mapLineImages().clear();
    const ChapterFloorKey key(chapter, floor);
    const Grid map = GetChapterMapInfo(key).Value();
    const int rows = map.XSize();
    const int columns = std::min(columnNum, map.YSize());
    NodeGrid nodes(static_cast<size_t>(rows), std::vector<engine::Ref<OneMapRoomInfo>>(static_cast<size_t>(columns)));
    for (int r = 0; r < rows; ++r) {
        // Spacing counts the filled cells, not the columns. A Null cell still gets a node with its
        // data, but stays out of this list and is not laid out.
        std::vector<OneMapRoomInfo*> visible;
        for (int c = 0; c < columns; ++c) {
            OneMapRoomInfo* node = r == rows - 1 ? CreatBossRoomInfo(roomsParent) : CraetOneRoomInfo(roomsParent);
            if (!node) continue;
            node->oneRoomData = map(r, c);
            nodes[static_cast<size_t>(r)][static_cast<size_t>(c)] = engine::Ref<OneMapRoomInfo>(node);
            if (map(r, c).roomType != RoomType::Null) visible.push_back(node);
        }
        const int n = static_cast<int>(visible.size());
        for (int k = 0; k < n; ++k) {
            const RoomType kind = visible[static_cast<size_t>(k)]->oneRoomData.roomType;
            float x = 0;
            // One room sits at x 0, two at -80 and 80, three at -160, 0 and 160. Story and boss
            // rooms stay at 0 whatever the count, so several in one row lie on top of each other.
            if (kind != RoomType::StoryRoom && kind != RoomType::BossRoom) {
                if (n == 2) x = k == 0 ? -80.0f : 80.0f;
                if (n == 3) x = -160.0f + 160.0f * static_cast<float>(k);
            }
            // Rows climb by 250 units: row 0 sits at y 250, row 1 at 500.
            PlaceLocal(visible[static_cast<size_t>(k)]->transform(), {x, 250.0f * static_cast<float>(r + 1), 0});
        }
    }
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            OneMapRoomInfo* from = nodes[static_cast<size_t>(r)][static_cast<size_t>(c)].get();
            if (!from || map(r, c).roomType == RoomType::Null) continue;
            const std::vector<int32_t>& links = map(r, c).lineList;
            // The index is the target column in the next row and a nonzero value means linked: {0,
            // 1, 0} leads to column 1. Entries beyond the shown columns are ignored.
            for (int i = 0; i < static_cast<int>(links.size()) && i < columns; ++i) {
                if (links[static_cast<size_t>(i)] == 0) continue;
                OneMapRoomInfo* to = nodes[static_cast<size_t>(r + 1)][static_cast<size_t>(i)].get();
                // A link into an empty cell leads nowhere on screen.
                if (to && map(r + 1, i).roomType != RoomType::Null) TwoRoomDrawLine(from, to, lineParentTrans);
            }
        }
    if (UsesStoryBlocks())
        for (int r = 0; r < rows; ++r) {
            bool storyShown = false;
            for (int c = 0; c < columns; ++c) {
                OneMapRoomInfo* node = nodes[static_cast<size_t>(r)][static_cast<size_t>(c)].get();
                if (!node || node->oneRoomData.roomType != RoomType::StoryRoom) continue;
                // Done after the links, so lines of a hidden node stay. Story nodes share x 0, so
                // those lines meet the node that is still shown.
                if (storyShown) node->gameObject()->SetActive(false);
                storyShown = true;
            }
        }
    // The grid is unchanged here; it is saved under the key it carries.
    SaveOneMapInfo(map.chapterFloorKey, map);
    return nodes;
}
