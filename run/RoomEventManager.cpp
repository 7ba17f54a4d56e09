#include "run/RoomEventManager.h"

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/OpenBoxPanel.h"
#include "battle/cards/TreasureBoxPanel.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/view/SkillsReplacePanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/StateRegistry.h"
#include "framework/save/AutoSaveValue.h"
#include "map/arena/MapManager.h"
#include "map/chapter/GameMapPanel.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/ItemTables.h"
#include "player/UIDataManager.h"
#include "run/GameManager.h"
#include "run/RoomTables.h"
#include "run/ShopRoomPanel.h"
#include "ui/framework/UIManager.h"

bool RoomEventManager::AddSkill(SkillType skillType, std::function<void()> added) {
    const int held = static_cast<int>(CardManager::GetSkillRemoveEquipSkill().keys.size());
    BattleDataManager* run = BattleDataManager::instance.get();
    const int slots = run ? run->BattleMaxSkillNum.Value() : 0;
    if (held < slots) {
        if (!CardManager::AddSkill(skillType, CardSource::SelfChosen)) return false;
        if (added) added();
        return true;
    }
    // A replacement already on screen takes the new offer in place of its own: one panel, one callback.
    SkillsReplacePanel* panel = engine::GameObject::FindObjectOfType<SkillsReplacePanel>();
    if (!panel) {
        UIManager* ui = UIManager::GetInstance();
        panel = ui ? ui->OpenUIForms<SkillsReplacePanel>(UIPanelType::SkillsReplacePanel) : nullptr;
    }
    if (!panel) {
        engine::Log::Error("RoomEventManager: every card slot is taken and the replacement panel did not open; card " +
                           std::to_string(static_cast<int>(skillType)) + " is not added");
        return false;
    }
    panel->Init(static_cast<int>(skillType), std::move(added));
    return false;
}

namespace {
struct ChapterFloor {
    Vrel::AutoSaveValue<int32_t> chapter{"curChapter", 1};
    Vrel::AutoSaveValue<int32_t> floor{"curFloor", 1};
};
ChapterFloor& Current() {
    static ChapterFloor held;
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "RoomEventManager chapter and floor", held, [] { return ChapterFloor{}; }, true);
    return held;
}
} // namespace

int32_t RoomEventManager::curChapter() { return Current().chapter.Value(); }
int32_t RoomEventManager::curFloor() { return Current().floor.Value(); }
void RoomEventManager::SetCurChapterFloor(int32_t chapter, int32_t floor) {
    Current().chapter.SetValue(chapter);
    Current().floor.SetValue(floor);
}

namespace {
// The map screen is shown (opened when it is not), then the map moves on from the passed room.
void RefreshMapAfterRoom(int transferRow) {
    GameMapPanel* map = GameMapPanel::instance.get();
    const bool shown = map && map->gameObject()->activeInHierarchy();
    if (UIManager* ui = shown ? nullptr : UIManager::GetInstance()) ui->OpenUIForms(UIPanelType::GameMapPanel);
    PlayerMapManager::PassRoomRefreshMap(transferRow);
}
} // namespace

void RoomEventManager::PassOneRoom(int transferRow, bool isGetReward) {
    if (onPassOneRoom) onPassOneRoom(transferRow, isGetReward);
    // A fight played without a run's map (a stage on its own) has no rewards and no map to move.
    if (!PlayerMapManager::HasCurrentMap()) return;
    const RoomType kind = playerEnterOneRoomData.Value().roomType;
    std::vector<ItemInfo> cells;
    if (kind == RoomType::NormalRoom || kind == RoomType::EliteRoom) cells = BattleRoomRewards();
    if (!cells.empty() && isGetReward) {
        UIManager* ui = UIManager::GetInstance();
        if (auto* reveal = ui ? ui->OpenUIForms<OpenBoxPanel>(UIPanelType::OpenBoxPanel) : nullptr) {
            reveal->Init(
                cells, [transferRow] { RefreshMapAfterRoom(transferRow); }, true);
            return;
        }
    }
    RefreshMapAfterRoom(transferRow);
}

const char* RoomTypeName(RoomType type) {
    switch (type) {
    case RoomType::Null: return "Null";
    case RoomType::NormalRoom: return "NormalRoom";
    case RoomType::StoryRoom: return "StoryRoom";
    case RoomType::EventRoom: return "EventRoom";
    case RoomType::BoxRoom: return "BoxRoom";
    case RoomType::EliteRoom: return "EliteRoom";
    case RoomType::StoreRoom: return "StoreRoom";
    case RoomType::CampRoom: return "CampRoom";
    case RoomType::BossRoom: return "BossRoom";
    }
    return "unknown";
}

void RoomEventManager::Init() {
    playerEnterOneRoomData.SetValue(OneMapRoomData{});
    lastOneMapRoomData.SetValue(OneMapRoomData{});
    LastEventID.SetValue(0);
    IsInEnterRoom.SetValue(false);
    IsBattleRoomKillAll.SetValue(false);
}

namespace {

bool InEndless() { return GameManager::gameSchemaType == GameSchemaType::EndlessDeepSchema; }

CharacterBase* Hero() {
    CharacterManager* registry = CharacterManager::instance.get();
    return registry ? registry->CurrentControllerPalyer.get() : nullptr;
}
float HeroFinal(SkillAttribute a) {
    CharacterBase* hero = Hero();
    return hero ? hero->Final(a) : 0.0f;
}

// A uniform medal count of a [min, max) range; -1 without a range.
int DrawMedal(const std::vector<int32_t>& range, const std::string& where) {
    if (range.empty()) return -1;
    if (range.size() < 2 || range[1] <= range[0]) {
        engine::Log::Error(where + ": the medal range is not two numbers min|max with max above min");
        return -1;
    }
    return engine::Random::Gameplay().Range(range[0], range[1]);
}
} // namespace

std::shared_ptr<RoomStaticInfo> RoomEventManager::RoomInfo(int roomID) {
    const int id = roomID == -1 ? playerEnterOneRoomData.Value().roomID : roomID;
    auto row = RoomStaticInfo::Find(id);
    if (!row) engine::Log::Error("RoomEventManager: table/table_room has no room " + std::to_string(id));
    return row;
}

std::vector<SkillType> RoomEventManager::GetRoomRewardSkills(int count, bool isAllDifferentSKill, int roomID) {
    auto row = RoomInfo(roomID);
    if (!row || row->skill.empty() || count < 1) return {};
    return CardManager::RandomSkill(row->skill, count, isAllDifferentSKill);
}

std::vector<PropType> RoomEventManager::GetRoomRewardProps(int count, int roomID) {
    auto row = RoomInfo(roomID);
    if (!row || row->item.empty() || count < 1) return {};
    std::vector<WeightItemLibUnit> pool = row->item;
    return CardManager::RandomProp(pool, count);
}

int RoomEventManager::GetRoomRewardMedal(int roomID) {
    auto row = RoomInfo(roomID);
    if (!row) return -1;
    int m = DrawMedal(row->medal, "table/table_room row " + std::to_string(row->Id()));
    if (m > 0 && InEndless())
        m = static_cast<int>(static_cast<float>(m) * EndLessDeepManager::EndLessNormalRoomMetalDiscount());
    if (m > 0 && playerEnterOneRoomData.Value().roomType == RoomType::EliteRoom)
        m = engine::Mathf::RoundToInt((1 + HeroFinal(SkillAttribute::EliteMedalBonusRatio)) * static_cast<float>(m));
    return m;
}

namespace {
std::shared_ptr<MiscTaleData> BoxRow(int boxID) {
    auto row = UIDataManager::GetMiscInfo(boxID);
    if (!row) engine::Log::Error("RoomEventManager: the misc table has no box row " + std::to_string(boxID));
    return row;
}
} // namespace

int RoomEventManager::GetBoxRoomRewardMedal(int boxID) {
    auto row = BoxRow(boxID);
    if (!row) return -1;
    int m = DrawMedal(row->medal, "table/table_varia box row " + std::to_string(boxID));
    if (m > 0 && InEndless())
        m = static_cast<int>(static_cast<float>(m) * EndLessDeepManager::EndLessNormalRoomMetalDiscount());
    return m;
}

std::vector<PropType> RoomEventManager::GetBoxRoomRewardProps(int boxID, int count) {
    auto row = BoxRow(boxID);
    if (!row || row->prop.empty() || count < 1) return {};
    std::vector<WeightItemLibUnit> pool = row->prop;
    return CardManager::RandomProp(pool, count);
}

std::vector<SkillType> RoomEventManager::GetBoxRoomRewardSkills(int boxID, int count, bool isAllDifferentSKill) {
    auto row = BoxRow(boxID);
    if (!row || row->skillGroup.empty() || count < 1) return {};
    return CardManager::RandomSkill(row->skillGroup, count, isAllDifferentSKill);
}

void RoomEventManager::EnterIntoOneRoom(const OneMapRoomData& room) {
    const std::string where = std::string(RoomTypeName(room.roomType)) + " room " + std::to_string(room.roomID) +
                              " at (" + std::to_string(room.row) + ", " + std::to_string(room.column) + ")";
    if (room.roomType == RoomType::Null) {
        engine::Log::Error("进入了一个空房间，检查地图");
        return;
    }
    isPassRoom = false;
    IsInEnterRoom.SetValue(true);
    lastOneMapRoomData.SetValue(playerEnterOneRoomData.Value());
    playerEnterOneRoomData.SetValue(room);
    ResetRoomCounters(room.roomType);
    enterSceneID = 0;
    UIManager* ui = UIManager::GetInstance();
    switch (room.roomType) {
    case RoomType::NormalRoom:
    case RoomType::EliteRoom: {
        auto row = RoomInfo(room.roomID);
        if (!row) return;
        if (row->scene.empty()) {
            engine::Log::Error("roomID为：" + std::to_string(room.roomID) + "的房间找不到sceneID");
            return;
        }
        enterSceneID = row->GetRoomSceneStageID();
        MapManager* arena = MapManager::instance.get();
        if (!arena) {
            engine::Log::Error("RoomEventManager: " + where + " needs the battle room's arena; none is loaded");
            return;
        }
        arena->LoadMap(enterSceneID, 1);
        return;
    }
    case RoomType::BoxRoom:
        if (auto* box = ui ? ui->OpenUIForms<TreasureBoxPanel>(UIPanelType::TreasureBoxPanel) : nullptr) box->Init();
        return;
    case RoomType::StoreRoom: {
        if (CharacterBase* hero = Hero(); hero && hero->Final(SkillAttribute::HealOnEnterShop) != 0)
            hero->ReplyHp(engine::Mathf::RoundToInt(hero->Final(SkillAttribute::HealOnEnterShop) *
                                                    hero->Final(SkillAttribute::MaxHp)),
                          ReplyType::Normal);
        if (auto* shop = ui ? ui->OpenUIForms<ShopRoomPanel>(UIPanelType::ShopRoomPanel) : nullptr) shop->Init(-1);
        return;
    }
    default: return;
    }
}

std::vector<ItemInfo> RoomEventManager::BattleRoomRewards() {
    std::vector<ItemInfo> cells;
    auto row = RoomInfo(-1);
    if (!row) return cells;
    if (!row->skill.empty()) {
        const int count = static_cast<int>(HeroFinal(SkillAttribute::SkillChoiceCardCount));
        std::vector<SkillType> cards = GetRoomRewardSkills(count, true, -1);
        if (!cards.empty()) cells.push_back(ItemInfo::Skills(std::move(cards)));
    }
    if (!row->item.empty()) {
        const int count = static_cast<int>(HeroFinal(SkillAttribute::EliteRewardPropCount));
        std::vector<PropType> props = GetRoomRewardProps(count, -1);
        if (!props.empty()) cells.push_back(ItemInfo::Props(std::move(props)));
    }
    if (!row->medal.empty()) {
        int m = GetRoomRewardMedal(-1);
        if (m > 0 && playerEnterOneRoomData.Value().roomType == RoomType::EliteRoom)
            m = engine::Mathf::RoundToInt((1 + HeroFinal(SkillAttribute::EliteMedalBonus)) * static_cast<float>(m));
        if (m > 0) cells.emplace_back(m, kMedalItem);
        // Medals picked up in the arena wait for a room that gives medals.
        if (CharacterManager* registry = CharacterManager::instance.get()) {
            const int picked = registry->playerPickMedal;
            registry->playerPickMedal = 0;
            if (picked > 0) cells.emplace_back(picked, kPickedMedalItem);
        }
    }
    return cells;
}
