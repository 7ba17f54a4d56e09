/*
 * Takes the hero into and out of the rooms of a run. EnterIntoOneRoom makes a room the current
 * one, snapshots the run's counters and opens the arena, panel or event dialog for its kind.
 * PassOneRoom is the way out: it marks the room passed, adds the room's tally to the run's totals,
 * shows the rewards and moves the map on, unless an event battle leads back into its event. The
 * current room, the last event and the reward cells still on offer are saved values, so an
 * interrupted room can be taken up again. Most helpers read the current room, so it has to be set
 * before they are called.
 */
#include "run/RoomEventManager.h"

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/SkillsReplacePanel.h"
#include "battle/screens/TreasureBoxPanel.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/RoomTally.h"
#include "battle/units/RunMode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/StateRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/VrelExtend.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "framework/text/TextFormat.h"
#include "map/arena/MapManager.h"
#include "map/arena/StageTableInfo.h"
#include "map/chapter/GameMapPanel.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/SmallGameModeManager.h"
#include "player/ItemTables.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/ArenaEntry.h"
#include "run/CampPanel.h"
#include "run/EventCommonPanel.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/RoomTables.h"
#include "run/ShopRoomPanel.h"
#include "services/analytics/EventTracker.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiAnimWidgets.h"

// True means the card was added during this call and added has run. False covers both a refusal
// and a pending question: with the slots full, added travels with the question and runs later, if
// at all. Callers must not treat false as the end of the matter.
bool RoomEventManager::AddSkill(SkillType skillType, std::function<void()> added) {
    const int held = static_cast<int>(CardManager::GetSkillRemoveEquipSkill().keys.size());
    BattleDataManager* run = BattleDataManager::instance.get();
    // Without run data there are no slots, so the call goes to the replacement question instead of
    // adding a card.
    const int slots = run ? run->BattleMaxSkillNum.Value() : 0;
    if (held < slots) {
        // Asked before the card is added, because afterwards the card would count as held and the
        // first-time animation would not play.
        const bool firstTime = !CardManager::HavedSkill(skillType);
        if (!CardManager::AddSkill(skillType, CardSource::SelfChosen)) return false;
        if (firstTime) {
            const int type = static_cast<int>(skillType);
            // Just the card's number is captured, and JumpAni is looked up when the delay ends,
            // since the instance may be gone by then.
            Vrel::VrelExtend::DelayCall(
                nullptr, kFirstCardDelay,
                [type] {
                    if (JumpAni* jump = JumpAni::Instance.get()) jump->FirstGetCard(type);
                },
                false);
        }
        if (added) added();
        return true;
    }
    // Every slot is taken: nothing is given until the player confirms a replacement.
    UIManager* ui = UIManager::GetInstance();
    TipsPanel* ask = ui ? ui->OpenUIForms<TipsPanel>(UIPanelType::TipsPanel) : nullptr;
    if (!ask) {
        engine::Log::Error("RoomEventManager: every card slot is taken and the replace question did not open; card " +
                           std::to_string(static_cast<int>(skillType)) + " is not added");
        return false;
    }
    // The lambda below is not mutable, so a function captured by value could not be moved out of
    // it. Going through the shared pointer allows the move.
    auto callback = std::make_shared<std::function<void()>>(std::move(added));
    ask->SetCommonTips(
        "替换卡牌_提示_标题", "替换卡牌_内容", "通用文本_按钮_取消", "替换卡牌_按钮_替换", [] {},
        [skillType, callback] { OpenReplacePanel(skillType, std::move(*callback)); });
    return false;
}

// If no panel can be had, added is dropped without running and the hero's cards stay as they are.
void RoomEventManager::OpenReplacePanel(SkillType skillType, std::function<void()> added) {
    // A replacement already on screen takes the new offer in place of its own: one panel, one callback.
    SkillsReplacePanel* panel = engine::GameObject::FindObjectOfType<SkillsReplacePanel>();
    if (!panel) {
        UIManager* ui = UIManager::GetInstance();
        panel = ui ? ui->OpenUIForms<SkillsReplacePanel>(UIPanelType::SkillsReplacePanel) : nullptr;
    }
    if (!panel) {
        engine::Log::Error("RoomEventManager: the replacement panel did not open; card " +
                           std::to_string(static_cast<int>(skillType)) + " is not added");
        return;
    }
    panel->Init(static_cast<int>(skillType), std::move(added));
}

namespace {
// A chapter and a floor make the saved map's key as chapter × 10000 + floor: bounded so that the
// key stays a key of that chapter and floor, and inside 32 bits.
constexpr Vrel::SavedRange<int32_t> kChapterFloorRange{0, 9999};
// Chapter 3 and floor 2 give the key 30002. The largest pair gives 99999999, which still fits; a
// floor of 10000 would run into the next chapter's keys.
struct ChapterFloor {
    Vrel::AutoSaveValue<int32_t> chapter{"curChapter", 1, kChapterFloorRange};
    Vrel::AutoSaveValue<int32_t> floor{"curFloor", 1, kChapterFloorRange};
};
// The pair is created on first use, and the registration initialises a static as well, so it
// happens once however often this is called.
ChapterFloor& Current() {
    static ChapterFloor held;
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "RoomEventManager chapter and floor", held, [] { return ChapterFloor{}; }, true);
    return held;
}
} // namespace

// Tells a real map cell from a placeholder: rows run from 0 to 9999 and columns from 0 to one
// below maxColumnNum, so a row or column of -1 fails.
bool RoomEventManager::OnSomeMap(const OneMapRoomData& room) {
    constexpr int32_t kMaxRow = 9999; // endless maps stay far below it
    return room.row >= 0 && room.row <= kMaxRow && room.column >= 0 && room.column < PlayerMapManager::maxColumnNum;
}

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
    // The pointer doubles as the condition: it is null when the map is already showing, so the map
    // is not opened a second time.
    if (UIManager* ui = shown ? nullptr : UIManager::GetInstance()) ui->OpenUIForms(UIPanelType::GameMapPanel);
    PlayerMapManager::PassRoomRefreshMap(transferRow);
}
} // namespace

// EnterIntoOneRoom sends this text as the name of the tracked event, so changing a string here
// changes what is counted.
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

namespace {

// One cell of a kept reveal: the reward as the reveal's descriptor holds it, and whether it was taken.
struct KeptCell {
    int32_t kind = 0;
    int32_t num = 1;
    int32_t itemType = 0;
    std::vector<int32_t> props, skills;
    int32_t taken = 0;
    void Fields(engine::FieldVisitor& v) {
        v("kind", kind);
        v("num", num);
        v("itemType", itemType);
        v("props", props);
        v("skills", skills);
        v("taken", taken);
    }
};

// The reveal of one room's rewards; row -1 keeps none.
struct KeptReveal {
    int32_t roomID = 0;
    int32_t row = -1;
    int32_t column = -1;
    std::vector<KeptCell> cells;
    void Fields(engine::FieldVisitor& v) {
        v("roomID", roomID);
        v("row", row);
        v("column", column);
        v("cells", cells);
    }
    // The row test keeps an empty reveal from matching a current room that has no place on the map
    // either, where -1 would equal -1.
    bool IsFor(const OneMapRoomData& room) const {
        return row >= 0 && row == room.row && column == room.column && roomID == room.roomID;
    }
};

struct KeptRevealValue {
    Vrel::AutoSaveValue<KeptReveal> value{"RoomRewardCells"};
};
KeptRevealValue& Kept() {
    static KeptRevealValue held;
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "RoomEventManager kept reveal", held, [] { return KeptRevealValue{}; }, true);
    return held;
}

// Enums are stored as plain numbers. ToKept and FromKept must cover the same fields: one that is
// added to a single side is lost when the reveal opens again.
KeptCell ToKept(const ItemInfo& info) {
    KeptCell cell;
    cell.kind = static_cast<int32_t>(info.settlementItemType);
    cell.num = info.num;
    cell.itemType = info.itemType;
    for (PropType p : info.propTypes) cell.props.push_back(static_cast<int32_t>(p));
    for (SkillType k : info.skillTypes) cell.skills.push_back(static_cast<int32_t>(k));
    return cell;
}

ItemInfo FromKept(const KeptCell& cell) {
    ItemInfo info;
    info.settlementItemType = static_cast<SettlementItemType>(cell.kind);
    info.num = cell.num;
    info.itemType = cell.itemType;
    for (int32_t p : cell.props) info.propTypes.push_back(static_cast<PropType>(p));
    for (int32_t k : cell.skills) info.skillTypes.push_back(static_cast<SkillType>(k));
    return info;
}

// A kept cell the reveal can show again; a damaged one is logged and counts as taken.
bool Showable(const KeptCell& cell, size_t index) {
    const bool medals = cell.kind == static_cast<int32_t>(SettlementItemType::Object) && cell.num > 0;
    const bool props = cell.kind == static_cast<int32_t>(SettlementItemType::Prop) && !cell.props.empty();
    const bool skills = cell.kind == static_cast<int32_t>(SettlementItemType::Skill) && !cell.skills.empty();
    if (medals || props || skills) return true;
    engine::Log::Error("RoomEventManager: kept reward cell " + std::to_string(index) + " (kind " +
                       std::to_string(cell.kind) + ", count " + std::to_string(cell.num) +
                       ") is not a reward the reveal shows; it is left out");
    return false;
}

// Each cell taken is marked in the kept reveal (original: the kept index of each shown position);
// the reveal's end clears it before the opener's callback, so they land in the grant's group.
void WireReveal(OpenBoxPanel& reveal, std::vector<size_t> original) {
    reveal.onCellTaken = [original = std::move(original)](int position) {
        if (position < 0 || static_cast<size_t>(position) >= original.size()) return;
        KeptReveal kept = Kept().value.Value();
        // Positions on screen and kept indexes differ once something was taken. With three kept
        // cells and the middle one gone, original is {0, 2}, so taking position 1 marks kept cell
        // 2.
        const size_t index = original[static_cast<size_t>(position)];
        if (index >= kept.cells.size()) return;
        kept.cells[index].taken = 1;
        Kept().value.SetValue(std::move(kept));
    };
    reveal.callBack = [done = std::move(reveal.callBack)] {
        // Clearing before done also stops a loop: for a box room done is PassOneRoom, which would
        // find cells still kept and show the reveal again.
        Kept().value.SetValue(KeptReveal{});
        if (done) done();
    };
}

} // namespace

// Empties the saved room state, so that neither the rewards nor the event of an earlier run can
// come back. Chapter and floor are separate values and stay as they are.
void RoomEventManager::Init() {
    Kept().value.SetValue(KeptReveal{});
    playerEnterOneRoomData.SetValue(OneMapRoomData{});
    lastOneMapRoomData.SetValue(OneMapRoomData{});
    LastEventID.SetValue(0);
    IsInEnterRoom.SetValue(false);
    IsBattleRoomKillAll.SetValue(false);
}

namespace {

bool InEndless() { return GameManager::gameSchemaType == GameSchemaType::EndlessDeepSchema; }

CharacterBase* Hero() { return CharacterManager::ControlledHero(); }
float HeroFinal(SkillAttribute a) { return CharacterManager::ControlledHeroFinal(a); }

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

// A roomID of -1 stands for the current room. The result is null, after a log line, when the table
// lacks the row, so each caller has to test it.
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
    // The draw gets its own copy, so nothing it does to the pool can reach the table row, which
    // later draws share.
    std::vector<WeightItemLibUnit> pool = row->item;
    return CardManager::RandomProp(pool, count);
}

// The draw is followed by the endless factor, cut to a whole number, and then the elite bonus,
// rounded. A draw of 15 with factor 0.5 becomes 7, and an elite ratio of 0.2 makes it 8.4, so 8.
// The elite test looks at the current room even when another roomID is passed.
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

// Works like the room's medal draw but takes its range from the misc table and has no elite step.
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
    // Copied for the same reason as the room's prop pool: the table row is shared.
    std::vector<WeightItemLibUnit> pool = row->prop;
    return CardManager::RandomProp(pool, count);
}

std::vector<SkillType> RoomEventManager::GetBoxRoomRewardSkills(int boxID, int count, bool isAllDifferentSKill) {
    auto row = BoxRow(boxID);
    if (!row || row->skillGroup.empty() || count < 1) return {};
    return CardManager::RandomSkill(row->skillGroup, count, isAllDifferentSKill);
}

namespace {

// BossRoom is not counted here, because EnterIntoOneRoom opens an event for it. PassOneRoom
// therefore treats it like the other rooms without a fight.
bool IsBattleRoom(RoomType type) { return type == RoomType::NormalRoom || type == RoomType::EliteRoom; }

template <class P> P* OpenPanel(UIPanelType type) {
    UIManager* ui = UIManager::GetInstance();
    return ui ? ui->OpenUIForms<P>(type) : nullptr;
}

// The set is ordered, so the IDs come out ascending: 3, 7 and 12 give 3|7|12.
std::string Joined(const std::set<int32_t>& ids) {
    std::string out;
    for (int32_t id : ids) out += (out.empty() ? "" : "|") + std::to_string(id);
    return out;
}

const char* ModeName(GameSchemaType mode) {
    switch (mode) {
    case GameSchemaType::NormalSchema: return "NormalSchema";
    case GameSchemaType::EndlessDeepSchema: return "EndlessDeepSchema";
    case GameSchemaType::SpecialModeSchema: return "SpecialModeSchema";
    case GameSchemaType::ChallengeModeSchma: return "ChallengeModeSchma";
    case GameSchemaType::SmallGameModeSchma: return "SmallGameModeSchma";
    }
    return "unknown";
}

// The tutorial's pointers end with the tap on a room; at the map's last tutorial step the map's
// side buttons take taps again.
void GuideOnEnteringRoom() {
    if (!UserDataManager::BattleGuideRuns()) return;
    GuideManager::CloseAll();
    if (GuideManager::stepNum != 104) return;
    GuideManager::FinishGuideStep();
    if (GameMapPanel* map = GameMapPanel::instance.get())
        if (engine::GameObject* buttons = map->rightBtns.get())
            if (auto* group = buttons->GetComponent<engine::CanvasGroup>()) {
                group->setInteractable(true);
                group->setBlocksRaycasts(true);
            }
}

// Without user data the result is 0, which lies outside the 1 to 5 that EnterIntoOneRoom acts on.
int GuideLineStep() {
    UserDataManager* user = UserDataManager::instance();
    return user ? user->GuideMaxLineStep.Value() : 0;
}

// Rows count from 0 and are reported from 1: difficulty 2 and row 4 are sent as 2_5. While the
// battle guide runs the difficulty is reported as 0.
void TrackTowerProgress(int row) {
    UserDataManager* user = UserDataManager::instance();
    const int difficulty = UserDataManager::BattleGuideRuns() ? 0 : EndLessDeepManager::EndLessDeepdifficulty();
    EventTracker::TrackEvent("TowerProgress",
                             Vrel::TextFormat::Format("通关{0}_{1}|总游戏次数:{2}", difficulty, row + 1,
                                                      user ? user->UserPlayEndLessCount.Value() : 0));
}

// A won or lost special-mode battle says so by its stage's time rule.
void SpecialBattleTip(bool won) {
    MapManager* arena = MapManager::instance.get();
    const StageTableInfo* stage = arena ? arena->StageInfo.get() : nullptr;
    if (!stage) return;
    const BattleType rule = stage->stageBattleTypeInfo.battleType;
    const char* key = nullptr;
    if (rule == BattleType::Live)
        key = won ? "随机事件_限时击杀_胜利" : "随机事件_限时击杀_失败";
    else if (rule == BattleType::Time && won)
        key = "随机事件_限时生存_存活";
    if (UIManager* ui = key ? UIManager::GetInstance() : nullptr) ui->ShowTip(Vrel::VrelExtend::ToText(key), 1, 300);
}

} // namespace

// Works in three stages: refuse what cannot be a room, record the new room, then open what its
// kind needs. The refusals come before the first write, so a bad cell leaves the current room and
// its saved state alone.
void RoomEventManager::EnterIntoOneRoom(const OneMapRoomData& room) {
    // Nothing to play: the current room stays what it was.
    if (room.roomType == RoomType::Null) {
        engine::Log::Error("进入了一个空房间，检查地图");
        return;
    }
    // Anything numbered above BossRoom is refused, so a kind added after it needs this bound moved
    // as well.
    if (static_cast<int>(room.roomType) > static_cast<int>(RoomType::BossRoom)) {
        engine::Log::Error("RoomEventManager: room " + std::to_string(room.roomID) + " has the unknown kind " +
                           std::to_string(static_cast<int>(room.roomType)) + "; it is not entered");
        return;
    }
    RoomPass::Current().passed = false;
    GuideOnEnteringRoom();
    IsInEnterRoom.SetValue(true);
    // The old room has to be copied to lastOneMapRoomData before the next line overwrites it.
    lastOneMapRoomData.SetValue(playerEnterOneRoomData.Value());
    playerEnterOneRoomData.SetValue(room);
    // The fight reads the room it plays from its setup; the arena may start before the next refresh.
    BattleDataManager::setup.roomType = room.roomType;
    auto row = RoomInfo(room.roomID);
    // Reads the room's kind from playerEnterOneRoomData, so it belongs after the room has been
    // recorded.
    InitOneRoomBattleData();
    EventTracker::TrackEvent(RoomTypeName(room.roomType));
    if (IsBattleRoom(room.roomType) && UserDataManager::BattleGuideRuns())
        if (const int line = GuideLineStep(); line >= 1 && line <= 5) GuideManager::SetGuideStep(line + 1);
    enterSceneID = 0;
    // A missing row is acted on this late because LeaveUnplayableRoom passes the current room. Any
    // earlier and it would pass the one the player came from.
    if (!row) {
        LeaveUnplayableRoom();
        return;
    }
    switch (room.roomType) {
    case RoomType::NormalRoom:
    case RoomType::EliteRoom: {
        // Stays false during the fight; PassOneRoom sets it once the battle room is cleared.
        IsBattleRoomKillAll.SetValue(false);
        if (row->scene.empty()) {
            engine::Log::Error("roomID为：" + std::to_string(room.roomID) + "的房间找不到sceneID");
            LeaveUnplayableRoom();
            return;
        }
        enterSceneID = row->GetRoomSceneStageID();
        MapManager* arena = MapManager::instance.get();
        if (!arena) {
            engine::Log::Error("RoomEventManager: " + std::string(RoomTypeName(room.roomType)) + " room " +
                               std::to_string(room.roomID) + " needs the battle room's arena; none is loaded");
            return;
        }
        ArenaEntry::Load(*arena, enterSceneID, 1);
        return;
    }
    case RoomType::BoxRoom:
        if (auto* box = OpenPanel<TreasureBoxPanel>(UIPanelType::TreasureBoxPanel)) box->Init();
        return;
    case RoomType::StoreRoom: {
        // The attribute is a share of maximum health: 0.1 of 253 heals 25. The heal is applied
        // before the shop opens.
        if (CharacterBase* hero = Hero(); hero && hero->Final(SkillAttribute::HealOnEnterShop) != 0)
            hero->ReplyHp(engine::Mathf::RoundToInt(hero->Final(SkillAttribute::HealOnEnterShop) *
                                                    hero->Final(SkillAttribute::MaxHp)),
                          ReplyType::Normal);
        if (auto* shop = OpenPanel<ShopRoomPanel>(UIPanelType::ShopRoomPanel)) shop->Init(-1);
        return;
    }
    case RoomType::CampRoom:
        if (auto* camp = OpenPanel<CampPanel>(UIPanelType::CampPanel)) camp->Init();
        return;
    case RoomType::StoryRoom:
    case RoomType::EventRoom:
    case RoomType::BossRoom: {
        int eventID = PickRoomEvent(*row);
        // LastEventID is written when an event room opens its event and set back to 0 when the
        // room is passed. A value other than 0 therefore means the room was left unfinished, and
        // the same event is shown again instead of a new draw. Story and boss rooms use the fresh
        // draw.
        if (room.roomType == RoomType::EventRoom && LastEventID.Value() != 0) eventID = LastEventID.Value();
        // The test switch outranks both the draw and the saved event, and its ID still has to
        // exist in the event table.
        if (isTest) eventID = event_ID;
        if (eventID == 0 || !EventStaticInfo::Find(eventID)) {
            engine::Log::Error("RoomEventManager: room " + std::to_string(room.roomID) +
                               " has no event to show (event " + std::to_string(eventID) + "); the room is passed");
            LeaveUnplayableRoom();
            return;
        }
        if (room.roomType == RoomType::EventRoom) LastEventID.SetValue(eventID);
        if (auto* dialog = OpenPanel<EventCommonPanel>(UIPanelType::EventCommonPanel)) dialog->Init(eventID);
        return;
    }
    case RoomType::Null: return;
    }
}

// Each try draws a series by weight and then that series' event, and the first one not yet passed
// in this run wins. After kEventDraws tries the last draw is returned even though it was passed,
// so an event can repeat when few are left. A result of 0 means a series had no fitting event.
int RoomEventManager::PickRoomEvent(const RoomStaticInfo& row) {
    // The reference below needs an object that outlives the expression when there is no run, and a
    // static also avoids copying the run's set.
    static const std::set<int32_t> none;
    BattleDataManager* run = BattleDataManager::instance.get();
    const std::set<int32_t>& passed = run ? run->BattlePassEventID.Value() : none;
    int eventID = 0;
    for (int draw = 0; draw < kEventDraws; ++draw) {
        eventID = GetEventIDFormRoom(row.GetEventSeriesForWeight());
        if (!passed.contains(eventID)) return eventID;
    }
    const OneMapRoomData& room = playerEnterOneRoomData.Value();
    engine::Log::Error("模式：" + std::string(ModeName(GameManager::gameSchemaType)) + " 无尽难度：" +
                       std::to_string(EndLessDeepManager::EndLessDeepdifficulty()) + " 行：" +
                       std::to_string(room.row) + " 房间ID：" + std::to_string(room.roomID) + " 事件：" +
                       std::to_string(eventID) + " 已通过事件：" + Joined(passed));
    return eventID;
}

// Passing the room without rewards lets the map move on, so a gap in the tables does not leave the
// player stuck in it.
void RoomEventManager::LeaveUnplayableRoom() { PassOneRoom(-1, false); }

// Call it after the reveal's Init, with the same cells in the same order. Here position and kept
// index are equal, so original is simply 0, 1, 2 and so on; the two part ways when a partly taken
// reveal is opened again.
void RoomEventManager::KeepRevealedRewards(OpenBoxPanel& reveal, const std::vector<ItemInfo>& cells) {
    const OneMapRoomData room = playerEnterOneRoomData.Value();
    KeptReveal kept;
    kept.roomID = room.roomID;
    kept.row = room.row;
    kept.column = room.column;
    std::vector<size_t> original;
    for (const ItemInfo& info : cells) {
        original.push_back(kept.cells.size());
        kept.cells.push_back(ToKept(info));
    }
    Kept().value.SetValue(std::move(kept));
    WireReveal(reveal, std::move(original));
}

// Looks without changing anything: the cells not yet taken, or an empty list when the kept reveal
// belongs to a different room.
std::vector<ItemInfo> RoomEventManager::RevealedRewardsLeft() {
    std::vector<ItemInfo> left;
    const KeptReveal& kept = Kept().value.Value();
    if (!kept.IsFor(playerEnterOneRoomData.Value())) return left;
    for (const KeptCell& cell : kept.cells)
        if (!cell.taken) left.push_back(FromKept(cell));
    return left;
}

// True means the reveal is on screen and done will be run by its end, so the caller must stop
// there. False means done has not run and the caller carries on itself.
bool RoomEventManager::ReopenRevealedRewards(std::function<void()> done, bool isShow) {
    // A copy, because the kept value may be replaced further down while these cells are still in
    // use.
    const KeptReveal kept = Kept().value.Value();
    const OneMapRoomData room = playerEnterOneRoomData.Value();
    if (!kept.IsFor(room)) return false;
    std::vector<ItemInfo> left;
    std::vector<size_t> original;
    for (size_t i = 0; i < kept.cells.size(); ++i)
        if (!kept.cells[i].taken && Showable(kept.cells[i], i)) {
            left.push_back(FromKept(kept.cells[i]));
            original.push_back(i);
        }
    OpenBoxPanel* reveal = left.empty() ? nullptr : OpenPanel<OpenBoxPanel>(UIPanelType::OpenBoxPanel);
    if (!reveal) {
        if (!left.empty())
            engine::Log::Error("RoomEventManager: the reward reveal of room " + std::to_string(room.roomID) +
                               " did not open again; its " + std::to_string(left.size()) + " cells left are lost");
        // Reached with nothing left to show or no panel to show it in. Clearing keeps the next
        // pass of this room from trying again.
        Kept().value.SetValue(KeptReveal{});
        return false;
    }
    reveal->Init(left, std::move(done), isShow);
    // Has to follow Init, which hands the reveal the callback that gets wrapped here.
    WireReveal(*reveal, std::move(original));
    return true;
}

// Ends the current room. Kept box rewards are shown first, then the hook runs, then an event
// battle may lead back into its event. What remains is the real end: passed events, totals,
// rewards and the map. The early return for a continuing event comes before those steps on purpose
// of order: the room's events and tally stay open until the room is over.
void RoomEventManager::PassOneRoom(int transferRow, bool isGetReward) {
    // A box room whose reveal was open when the run stopped shows it again; its end passes the room.
    if (PlayerMapManager::HasCurrentMap() && !IsBattleRoom(playerEnterOneRoomData.Value().roomType) &&
        ReopenRevealedRewards([transferRow, isGetReward] { Instance().PassOneRoom(transferRow, isGetReward); }, false))
        return;
    // The hook runs ahead of the map test, so a stage played on its own is reported too.
    if (onPassOneRoom) onPassOneRoom(transferRow, isGetReward);
    // A fight played without a run's map (a stage on its own) has no rewards and no map to move.
    if (!PlayerMapManager::HasCurrentMap()) return;
    // The pass, its totals and the rewards it draws land together.
    Vrel::DataCoder::Group together;
    OneMapRoomData room = playerEnterOneRoomData.Value();
    room.roomState = RoomState::Pass;
    playerEnterOneRoomData.SetValue(room);
    auto row = RoomInfo(-1);
    BattleDataManager* run = BattleDataManager::instance.get();

    bool settlement = false;
    MapManager* arena = MapManager::instance.get();
    // Source 2 marks a battle started from an event; other sources go through the ordinary reward
    // path.
    if (arena && arena->enterMapSource == 2) {
        // An event battle ended: its event goes on with the won (or, in special mode, lost) list.
        auto event = EventStaticInfo::Find(currentEventID);
        int list = 0;
        if (event && event->type == EventType::SpecialMode) {
            // List 0 is the winning one and list 1 the losing one. Events of other types use list
            // 0 whatever the outcome.
            list = arena->eventBattleSuccess ? 0 : 1;
            SpecialBattleTip(arena->eventBattleSuccess);
        }
        const int next = event ? event->GetEventChoiceIDForWeight(list) : 0;
        auto nextRow = next != 0 ? EventStaticInfo::Find(next) : nullptr;
        if (!nextRow || nextRow->type != EventType::Settlement) {
            // Back to source 1 first: the event's next screen may pass the room itself.
            arena->enterMapSource = 1;
            PassEventFight(next);
            return;
        }
        settlement = true;
        if (InEndless() && !GameManager::isInTryOut) TrackTowerProgress(room.row);
    } else if (isGetReward) {
        if (GameManager::gameSchemaType == GameSchemaType::ChallengeModeSchma)
            EventTracker::TrackEvent("ContestProgress",
                                     Vrel::TextFormat::Format("通关{0}|总游戏次数:{1}", room.row + 1,
                                                              ChallengeModeManager::ChallengeModePlayCount()));
        else if (InEndless() && !GameManager::isInTryOut)
            TrackTowerProgress(room.row);
    }

    // PickRoomEvent skips the IDs stored here. They have to be merged in before
    // oneEventRoomEventIDs is cleared below, and being a set it holds a repeated ID once.
    if (run && !oneEventRoomEventIDs.empty()) {
        std::set<int32_t> passed = run->BattlePassEventID.Value();
        passed.insert(oneEventRoomEventIDs.begin(), oneEventRoomEventIDs.end());
        run->BattlePassEventID.SetValue(std::move(passed));
    }
    LastEventID.SetValue(0);
    oneEventRoomEventIDs.clear();
    CalculateRoomBattleData();

    if (IsBattleRoom(room.roomType)) {
        IsBattleRoomKillAll.SetValue(true);
        // An unchanged count since InitOneRoomBattleData means a clear without damage: 12 at entry
        // and 12 now counts, 13 does not.
        if (run && run->GetTakeDamageCount() == enterRoomTakeDamageCount) AddNotTakeDamageCount(room.roomType);
        auto done = [transferRow] { RefreshMapAfterRoom(transferRow); };
        // A cleared room resumed after a restart draws nothing: it shows again the cells its kept
        // reveal has left, if any.
        if (!ReopenRevealedRewards(done, true)) {
            // Drawing has side effects, so it happens at most once per pass, and not at all
            // without a table row or when rewards were declined.
            std::vector<ItemInfo> cells = isGetReward && row ? BattleRoomRewards() : std::vector<ItemInfo>{};
            OpenBoxPanel* reveal = cells.empty() ? nullptr : OpenPanel<OpenBoxPanel>(UIPanelType::OpenBoxPanel);
            if (reveal) {
                reveal->Init(cells, done, true);
                // The cells are saved as soon as they are shown, so a restart offers what is left
                // of this draw rather than drawing again.
                KeepRevealedRewards(*reveal, cells);
            } else {
                GameMapPanel* map = GameMapPanel::instance.get();
                if (isGetReward && !(map && map->gameObject()->activeInHierarchy()))
                    engine::Log::Debug("房间ID" + std::to_string(room.roomID) + "没有奖励");
                // With no reveal there is no closing callback to wait for, so the map moves on at
                // once.
                RefreshMapAfterRoom(transferRow);
            }
        }
    } else {
        RefreshMapAfterRoom(transferRow);
    }

    // The end screen goes to the UI's action list instead of opening here, because a reveal or the
    // map has just been opened above. If the screen cannot be opened, the action calls
    // CheckActionList itself.
    if (settlement)
        if (UIManager* ui = UIManager::GetInstance())
            ui->AddAction([] {
                if (auto* over = OpenPanel<GameOverPanel>(UIPanelType::GameOverPanel)) {
                    over->Init(false);
                    return;
                }
                if (UIManager* manager = UIManager::GetInstance()) manager->CheckActionList(true);
            });

    // Entries built up under RoomHealTriggered are dropped with the room. The value is rounded
    // first, so one that rounds to 0 is left alone.
    if (CharacterBase* hero = Hero();
        hero && engine::Mathf::RoundToInt(hero->Final(SkillAttribute::RoomHealTriggered)) > 0)
        hero->ClearOtherInfos(SkillAttribute::RoomHealTriggered);
}

void RoomEventManager::PassEventFight(int nextEventID) {
    if (nextEventID == 0 || !EventStaticInfo::Find(nextEventID)) {
        engine::Log::Error("RoomEventManager: the event battle of event " + std::to_string(currentEventID) +
                           " leads to event " + std::to_string(nextEventID) + ", which has no row; the room is passed");
        // This calls PassOneRoom again. It does not come back here, because enterMapSource was set
        // to 1 before this method was called.
        LeaveUnplayableRoom();
        return;
    }
    GameMapPanel* map = GameMapPanel::instance.get();
    // The map is brought up first so that the event dialog opens after it.
    if (!(map && map->gameObject()->activeInHierarchy()))
        if (UIManager* ui = UIManager::GetInstance()) ui->OpenUIForms(UIPanelType::GameMapPanel);
    if (auto* dialog = OpenPanel<EventCommonPanel>(UIPanelType::EventCommonPanel)) dialog->Init(nextEventID);
}

void RoomEventManager::PassSmallGameEvent(int nextEventID, bool success) {
    if (success) {
        const AchievementType achievement = SmallGameModeManager::ChooseSmallGameType == SmallGameType::Dice
                                                ? AchievementType::DiceDifficulty
                                                : AchievementType::CardDifficulty;
        const int reached = playerEnterOneRoomData.Value().row + 1;
        // Raises the achievement and does not lower it: a win in row 6 reaches 7, and a stored 9
        // stays 9.
        if (AchievementManager::GetAchievementValue(achievement) < reached)
            AchievementManager::EqualAchievementValue(achievement, reached);
    }
    auto next = nextEventID != 0 ? EventStaticInfo::Find(nextEventID) : nullptr;
    if (next && next->type == EventType::Settlement) {
        // Init receives true after a lost game and false after a won one.
        if (auto* over = OpenPanel<GameOverPanel>(UIPanelType::GameOverPanel)) over->Init(!success);
        return;
    }
    if (!next) {
        engine::Log::Error("RoomEventManager: the small game leads to event " + std::to_string(nextEventID) +
                           ", which has no row; the room is passed");
        LeaveUnplayableRoom();
        return;
    }
    if (auto* dialog = OpenPanel<EventCommonPanel>(UIPanelType::EventCommonPanel)) dialog->Init(nextEventID);
}

// A series' level comes from the run and is 0 until SetEventLv has set it. With rows of level 0, 1
// and 2 and a run level of 1, the row of level 1 is chosen. No match gives 0, which
// EnterIntoOneRoom turns into a passed room.
int RoomEventManager::GetEventIDFormRoom(int eventSeries) {
    BattleDataManager* run = BattleDataManager::instance.get();
    int level = 0;
    if (run) {
        const auto& levels = run->BattleEventSeriesLv.Value();
        if (auto it = levels.find(eventSeries); it != levels.end()) level = it->second;
    }
    // The loop below walks the table directly, so the tables have to be loaded by then.
    RoomTables::EnsureLoaded();
    std::vector<std::shared_ptr<EventStaticInfo>> candidates;
    for (const auto& [id, event] : Vrel::StaticGroup<EventStaticInfo>::Infos())
        if (event && event->series == eventSeries) candidates.push_back(event);
    int found = 0;
    // A series with a single event uses it whatever its level, so changing that series' level does
    // not take the event away.
    if (candidates.size() == 1) {
        found = candidates.front()->Id();
    } else {
        for (const auto& event : candidates)
            if (event->lv == level) found = event->Id();
    }
    if (found == 0) engine::Log::Error("找不到事件ID，请检查事件表系列+" + std::to_string(eventSeries));
    return found;
}

// Levels are assigned, not added, and a later entry for the same series wins. An entry for series
// 5 with level 2 changes the run's map; with save set to 1 it is also written to the player's
// data.
void RoomEventManager::SetEventLv(int eventID) {
    auto event = EventStaticInfo::Find(eventID);
    if (!event || event->setState.empty()) return;
    BattleDataManager* run = BattleDataManager::instance.get();
    UserDataManager* user = UserDataManager::instance();
    std::map<int32_t, int32_t> runLevels = run ? run->BattleEventSeriesLv.Value() : std::map<int32_t, int32_t>{};
    std::map<int32_t, int32_t> kept = user ? *user->PlayerDataEventSeriesLv.Value() : std::map<int32_t, int32_t>{};
    for (const SetState& s : event->setState) {
        runLevels[s.series] = s.seriesLv;
        if (s.save == 1) kept[s.series] = s.seriesLv;
    }
    if (run) run->BattleEventSeriesLv.SetValue(std::move(runLevels));
    if (user) user->PlayerDataEventSeriesLv.SetValue(std::move(kept));
}

// A title number of 31 gives UI_event_text_31. An unknown event gives the key ending in 0 instead
// of failing.
std::string RoomEventManager::GetEventTitleTextID(int eventID) {
    auto event = EventStaticInfo::Find(eventID);
    return "UI_event_text_" + std::to_string(event ? event->title : 0);
}

std::string RoomEventManager::GetEventNameTextID(int eventID) {
    auto event = EventStaticInfo::Find(eventID);
    return "UI_event_text_" + std::to_string(event ? event->name : 0);
}

// The ID's meaning depends on the room: an event ID for story, event and boss rooms, the arena's
// map ID for battle rooms, and 0 for the rest.
int RoomEventManager::GetSettleSentID() const {
    // Reading a saved value loads it on first use, which is not a change of the manager.
    switch (const_cast<RoomEventManager*>(this)->playerEnterOneRoomData.Value().roomType) {
    case RoomType::StoryRoom:
    case RoomType::EventRoom:
    case RoomType::BossRoom: return currentEventID;
    case RoomType::NormalRoom:
    case RoomType::EliteRoom: {
        MapManager* arena = MapManager::instance.get();
        return arena ? arena->curMapId : 0;
    }
    default: return 0;
    }
}

// Takes the starting values that PassOneRoom and CalculateRoomBattleData later subtract or
// compare. The tally is emptied so that hits and kills from before the room are not credited to
// it.
void RoomEventManager::InitOneRoomBattleData() {
    BattleDataManager* run = BattleDataManager::instance.get();
    enterRoomTakeDamageCount = run ? run->GetTakeDamageCount() : 0;
    if (playerEnterOneRoomData.Value().roomType == RoomType::NormalRoom)
        enterNormalRoomTime = run ? run->BattleTime.Value() : 0.0f;
    RoomTally::Current().Clear();
}

// Changes the current room's kind in place, keeping its position and ID. The battle setup is given
// the same kind, since the fight reads it from there. The damage count and time taken at entry are
// not renewed.
void RoomEventManager::ResetRoomCounters(RoomType type) {
    RoomPass::Current().passed = false;
    OneMapRoomData room = playerEnterOneRoomData.Value();
    room.roomType = type;
    playerEnterOneRoomData.SetValue(room);
    RoomTally::Current().Clear();
    BattleDataManager::setup.roomType = type;
}

void RoomEventManager::CalculateRoomBattleData() {
    BattleDataManager* run = BattleDataManager::instance.get();
    RoomTally& tally = RoomTally::Current();
    if (run) {
        if (playerEnterOneRoomData.Value().roomType == RoomType::NormalRoom) {
            const float t = run->BattleTime.Value() - enterNormalRoomTime;
            const float best = run->BattleNormalRoomMinTime.Value();
            // A best time of 0 means none is recorded yet. Entering at 130 seconds and passing at
            // 172.5 takes 42.5, which replaces a best of 50 but not one of 40.
            if (best == 0 || t < best) run->BattleNormalRoomMinTime.SetValue(t);
        }
        if (tally.kills != 0) run->RecordBattleData(BattleDataManager::BattleDataType::Kills, tally.kills);
        auto addInto = [](Vrel::AutoSaveValue<std::map<int32_t, int32_t>>& total,
                          const std::map<ElementAttribute, int32_t>& room) {
            // An empty tally returns early, so the saved total is not written without a change.
            if (room.empty()) return;
            std::map<int32_t, int32_t> sums = total.Value();
            // An element the run has no entry for yet starts from 0.
            for (const auto& [element, n] : room) sums[static_cast<int32_t>(element)] += n;
            total.SetValue(std::move(sums));
        };
        addInto(run->TakeDamageCounts, tally.hitsTaken);
        addInto(run->CauseDamageCounts, tally.hitsDealt);
    }
    // Counted once: a second pass of the same room adds nothing.
    tally.Clear();
}

void RoomEventManager::AddNotTakeDamageCount(RoomType type) {
    BattleDataManager* run = BattleDataManager::instance.get();
    if (!run) return;
    if (type == RoomType::NormalRoom)
        run->NotDamagePassNormalRoom.SetValue(run->NotDamagePassNormalRoom.Value() + 1);
    else if (type == RoomType::EliteRoom)
        run->NotDamagePassEliteRoom.SetValue(run->NotDamagePassEliteRoom.Value() + 1);
}

// Builds the cells in the order they are shown: a card choice, props, drawn medals, then medals
// picked up in the arena. It is not a plain query, since it draws at random and empties the
// picked-up counter; a second call would give other rewards.
std::vector<ItemInfo> RoomEventManager::BattleRoomRewards() {
    std::vector<ItemInfo> cells;
    auto row = RoomInfo(-1);
    if (!row) return cells;
    if (!row->skill.empty()) {
        // The hero's attribute sets how many cards are offered. Below 1 the draw returns nothing
        // and the cell is left out.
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
        // A second elite bonus on top of the one in GetRoomRewardMedal, so the two multiply: 8
        // medals with a bonus of 0.5 become 12.
        if (m > 0 && playerEnterOneRoomData.Value().roomType == RoomType::EliteRoom)
            m = engine::Mathf::RoundToInt((1 + HeroFinal(SkillAttribute::EliteMedalBonus)) * static_cast<float>(m));
        if (m > 0) cells.emplace_back(m, kMedalItem);
        // Medals picked up in the arena wait for a room that gives medals.
        if (CharacterManager* registry = CharacterManager::instance.get()) {
            const int picked = registry->playerPickMedal;
            // Set to 0 as it is read, so the same medals are not paid out again in the next room.
            // They get their own cell and no elite bonus or endless factor.
            registry->playerPickMedal = 0;
            if (picked > 0) cells.emplace_back(picked, kPickedMedalItem);
        }
    }
    return cells;
}
