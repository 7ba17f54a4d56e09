/*
 * Keeps the state of the layered endless mode and turns its tables into run effects, enemy stats
 * and rewards. Init puts the run's factors back to neutral, then adds the effects of the layers up
 * to the current one, so it has to run before other code reads those factors. Passing a layer
 * marks its reward as waiting, and claiming that reward clears the layer and moves the saved layer
 * on. The getters load their table on first use, and state that must survive a restart sits in
 * saved values and dynamic records. Related writes, such as a reward and its claimed mark, are
 * grouped so that they land together.
 */
#include "meta/modes/EndLessDeepManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "battle/cards/CardManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/RunMode.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/chests/FiftyBoxSteps.h"
#include "meta/modes/EndLessStaticInfo.h"
#include "meta/modes/ModeRewardTables.h"
#include "player/ItemTables.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/RoomEventManager.h"
#include "services/analytics/VrelUserInfo.h"
#include "services/net/DayImpression.h"

namespace {

constexpr int kDailyDiamondCapRow = 1801;
constexpr const char* kEveryDayGetDiamondNumKey = "EveryDayGetDiamondNum";
Vrel::AutoSaveValue<int32_t>& Difficulty() {
    // The same function builds the first value and is handed to the registry to rebuild it, so the
    // key and the default layer 1 are written once. The static `kept` makes the registration
    // happen on the first call and not again.
    auto make = [] { return Vrel::AutoSaveValue<int32_t>{EndLessDeepManager::kDifficultyKey, 1}; };
    static auto value = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "EndLessDeepManager difficulty", value, make, true);
    return value;
}
// The curse chance is a plain static and not a saved value, so the registry gets a function that
// sets it to 0 instead of one that reads the save again.
[[maybe_unused]] const bool kCurseProbKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "EndLessDeepManager curse slot chance",
                               [] { EndLessDeepManager::endLessAddGetCurseProb = 0; });

// Deaths are keyed by layer. Callers change the dictionary in place through Value(), so they have
// to call Save themselves.
Vrel::AutoSaveDict<int32_t, int32_t>& DeadCounts() {
    auto make = [] { return Vrel::AutoSaveDict<int32_t, int32_t>{EndLessDeepManager::kDifficultyDeadCountKey, {}}; };
    static auto dict = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "EndLessDeepManager deaths by difficulty", dict, make, true);
    return dict;
}
Vrel::AutoSaveValue<int32_t>& ContinuousDeaths() {
    auto make = [] { return Vrel::AutoSaveValue<int32_t>{EndLessDeepManager::kContinuousDeadCountKey, 0}; };
    static auto value = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "EndLessDeepManager deaths in a row", value, make, true);
    return value;
}
// The name is used just when a key is first seen; later calls return the value already made for
// that key. The default is 0 for each key, so a setting with another default needs its own
// function.
Vrel::AutoSaveValue<int32_t>& SavedInt(const char* key, const char* name) {
    // One kept value per key; read from the save, so it starts over with the save too.
    static std::map<std::string, Vrel::AutoSaveValue<int32_t>> values;
    auto it = values.find(key);
    if (it != values.end()) return it->second;
    auto& value = values.emplace(key, Vrel::AutoSaveValue<int32_t>{key, 0}).first->second;
    // The rebuild function outlives this call, so it holds its own copy of the key text and not
    // the caller's pointer.
    const std::string k = key;
    engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, name, value,
        [k] {
            return Vrel::AutoSaveValue<int32_t>{k, 0};
        },
        true);
    return value;
}
// Works as SavedInt does, with false as the default of a key that was not saved yet.
Vrel::AutoSaveValue<bool>& SavedBool(const char* key, const char* name) {
    static std::map<std::string, Vrel::AutoSaveValue<bool>> values;
    auto it = values.find(key);
    if (it != values.end()) return it->second;
    auto& value = values.emplace(key, Vrel::AutoSaveValue<bool>{key, false}).first->second;
    const std::string k = key;
    engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, name, value,
        [k] {
            return Vrel::AutoSaveValue<bool>{k, false};
        },
        true);
    return value;
}
// The factor is neutral at 1.0, and layer effects add to it or take from it. With both medal
// effects active it is 1.0 - 0.1 - 0.3 = 0.6.
Vrel::AutoSaveValue<float>& MetalDiscount() {
    auto make = [] { return Vrel::AutoSaveValue<float>{EndLessDeepManager::kNormalRoomMetalDiscountKey, 1.0f}; };
    static auto value = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "EndLessDeepManager box medal factor", value, make, true);
    return value;
}
Vrel::AutoSaveValue<float>& CampHpDiscount() {
    auto make = [] { return Vrel::AutoSaveValue<float>{EndLessDeepManager::kCampRoomHpDiscountKey, 1.0f}; };
    static auto value = make();
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "EndLessDeepManager camp heal factor", value, make, true);
    return value;
}

Vrel::AutoSaveValue<float>& ShopDiscount() {
    auto make = [] { return Vrel::AutoSaveValue<float>{EndLessDeepManager::kShopRoomDiscountKey, 1.0f}; };
    static auto value = make();
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "EndLessDeepManager shop price factor", value, make, true);
    return value;
}
[[maybe_unused]] const bool kTestDiffKept = engine::StateRegistry::Add(
    engine::StateLayer::Game, "EndLessDeepManager test layer", [] { EndLessDeepManager::testDiff = 0; });

// The layer whose missing row was last reported: one line per layer, not one per enemy.
int32_t& ReportedMissingLayer() {
    // Starts at 0 and holds one layer, so EnemyStat logs again as soon as a different layer turns
    // out to have no row.
    static int32_t layer = 0;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "EndLessDeepManager reported layer", [] { layer = 0; });
    return layer;
}

// Null while there is no character registry or no controlled hero; callers have to check it.
CharacterBase* Hero() {
    auto* registry = CharacterManager::instance.get();
    return registry ? registry->CurrentControllerPalyer.get() : nullptr;
}

// A misc row's effect list on the hero (target 0) or on the monsters' side (target 1).
void ApplyMiscEffects(int32_t miscId) {
    auto row = UIDataManager::GetMiscInfo(miscId);
    if (!row) {
        engine::Log::Error("EndLessDeepManager: no Misc row " + std::to_string(miscId) + " in " +
                           UIDataManager::kTableVaria + "; its endless effect applies nothing");
        return;
    }
    // The hero is needed for both targets, since the monsters' side call takes it as its first
    // argument too. Without a hero the whole row is dropped, not just its target 0 entries.
    CharacterBase* hero = Hero();
    if (!hero) {
        engine::Log::Warning("EndLessDeepManager: no hero for the effects of Misc row " + std::to_string(miscId));
        return;
    }
    for (const MiscEffect& e : row->effect) {
        const auto attribute = static_cast<SkillAttribute>(e.attributeKey);
        const auto type = static_cast<SkillAttributeType>(e.valueType);
        // An entry with a target other than 0 or 1 is passed over without a log.
        if (e.target == 0) {
            CardManager::AddAttribute(hero, attribute, type, e.value);
        } else if (e.target == 1) {
            if (auto* registry = CharacterManager::instance.get())
                registry->AddAttributeBySkill(hero, e.id, attribute, type,
                                              static_cast<AttributeSource>(e.attributeSource), e.roomNum,
                                              e.atkCountLimit, e.value, e.atkCount);
        }
    }
}

// Steps are added, not multiplied: price rises of 0.1 and 0.3 on a factor of 1.0 give 1.4, not
// 1.43. The sum goes straight into the saved value, so the factor must have been reset before a
// run adds its steps.
void AddFactor(Vrel::AutoSaveValue<float>& factor, float amount) { factor.SetValue(factor.Value() + amount); }
} // namespace

void EndLessDeepManager::Init(bool isReConnect, GameSchemaType mode) {
    if (UserDataManager* user = UserDataManager::instance()) {
        // The slot count is set from scratch before the layer effects run, because SkillSlotsDown1
        // takes one off this value. Set afterwards, it would wipe that loss out.
        int32_t slots = kBaseSkillSlots + UIDataManager::GetCurrentPayLvTableData()->cardAdd;
        if (UIDataManager::IsMonthCardVip()) ++slots;
        user->MaxSkillNum.SetValue(slots);
    }
    // These resets come before the effects and apply to each mode. The factors are saved, so
    // without them a second run with a 0.1 price rise would start at 1.1 and end at 1.2. They also
    // stand when one of the layer checks below returns early, which leaves the run with neutral
    // factors.
    ShopDiscount().SetValue(1.0f);
    CampHpDiscount().SetValue(1.0f);
    MetalDiscount().SetValue(1.0f);
    EndlessEnemyBonus::endLessAddEnemyHeadShoot = 0.0f;
    SetEndLessIntGetCurseNum(0);
    endLessAddGetCurseProb = 0.0f;
    if (testDiff > kMaxDiff) {
        engine::Log::Error("超过最高层数testDiff：" + std::to_string(testDiff));
        return;
    }
    // The layer limit is inclusive: a layer equal to kMaxDiff passes, and a higher one is logged
    // and gets no effects.
    const int32_t layer = EndLessDeepdifficulty();
    if (layer > kMaxDiff) {
        engine::Log::Error("超过最高层数 EndLessDeepdifficulty：" + std::to_string(layer) +
                           "|userId:" + VrelUserInfo::UserID());
        return;
    }
    testDiff = 0;
    if (mode == GameSchemaType::EndlessDeepSchema) InitEndLessDifficultEffect(layer, isReConnect);
}

void EndLessDeepManager::InitEndLessDifficultEffect(int32_t difficult, bool isReConnect) {
    (void)isReConnect;
    // Effects are applied one by one and stack, so an effect that two rows list is added twice.
    for (EndLessEffcctType effect : GetAlreadyDifficultEffect(difficult)) AddEndLessDifficultEffect(effect);
}

// Collects the effects of the rows in table order up to and including `difficult`. For layer 3
// with rows 1 to 5 it reads rows 1, 2 and 3: the break comes after the push, so the layer's own
// effect counts. This relies on the rows being walked by rising id.
std::vector<EndLessEffcctType> EndLessDeepManager::GetAlreadyDifficultEffect(int32_t difficult) {
    // The result is dropped; the call is there to load the table before Infos() is walked.
    GetEndLessStaticInfo(1);
    std::vector<EndLessEffcctType> effects;
    for (const auto& [id, row] : Vrel::StaticGroup<EndLessStaticInfo>::Infos()) {
        if (row->endLessAddType != EndLessEffcctType::Null) effects.push_back(row->endLessAddType);
        if (id >= difficult) break;
    }
    return effects;
}

void EndLessDeepManager::AddEndLessDifficultEffect(EndLessEffcctType effect) {
    using E = EndLessEffcctType;
    // Each case adds to what is already there and none sets a fixed value, which is why Init has
    // to restore the starting values first.
    switch (effect) {
    case E::ShopPricesUp10: AddFactor(ShopDiscount(), 0.1f); break;
    case E::ShopPricesUp30: AddFactor(ShopDiscount(), 0.3f); break;
    case E::CampHealDown10: AddFactor(CampHpDiscount(), -0.1f); break;
    case E::CampHealDown30: AddFactor(CampHpDiscount(), -0.3f); break;
    case E::NormalRoomCoinsDown10: AddFactor(MetalDiscount(), -0.1f); break;
    case E::NormalRoomCoinsDown30: AddFactor(MetalDiscount(), -0.3f); break;
    // The aggressive effects hold no numbers here; their changes come from the effect lists of
    // Misc rows 201 to 203.
    case E::NormalEnemiesAggressive: ApplyMiscEffects(201); break;
    case E::EliteEnemiesAggressive: ApplyMiscEffects(202); break;
    case E::BossEnemiesAggressive: ApplyMiscEffects(203); break;
    case E::StartWithCurse: SetEndLessIntGetCurseNum(endLessIntGetCurseNum() + 1); break;
    case E::SkillSlotsDown1:
        if (UserDataManager* user = UserDataManager::instance()) user->AddMaxSkillNum(-1);
        break;
    case E::CardChoiceDown1:
        if (CharacterBase* hero = Hero())
            CardManager::AddAttribute(hero, SkillAttribute::SkillChoiceCardCount, SkillAttributeType::Fixed, -1);
        break;
    // The chance is a fraction, so 0.25 adds 25 percentage points. The headshot step below works
    // the same way with 0.03.
    case E::ExtraCurseChance25: endLessAddGetCurseProb += 0.25f; break;
    case E::HeadshotChance3: EndlessEnemyBonus::endLessAddEnemyHeadShoot += 0.03f; break;
    // Shown in the effect list; what they change in a run is not settled.
    case E::ElitesMoreFrequent:
    case E::TwoBosses:
    case E::Null: break;
    }
}

float EndLessDeepManager::EndLessShopRoomDiscount() { return ShopDiscount().Value(); }
void EndLessDeepManager::SetEndLessShopRoomDiscount(float factor) { ShopDiscount().SetValue(factor); }

namespace {
// Picks the enemy's HP or attack for the current layer from the layer row's list. A try-out keeps
// the enemy's own table value and never looks at the layer.
int32_t EnemyStat(const EnemyTableInfo& enemy, bool isHp, bool isInTryOut, RoomType room) {
    const int32_t tableValue = isHp ? enemy.hp : enemy.atk;
    if (isInTryOut) return tableValue;
    const int32_t layer = EndLessDeepManager::EndLessDeepdifficulty();
    // This looks for the exact layer, without the fallback to the deepest row that
    // GetEndLessStaticInfo has. The table must already be loaded, which both callers see to.
    auto row = Vrel::StaticGroup<EndLessStaticInfo>::GetStaticInfoById(layer);
    if (!row) {
        if (ReportedMissingLayer() != layer) {
            ReportedMissingLayer() = layer;
            engine::Log::Error("EndLessDeepManager: layer " + std::to_string(layer) + " has no row in " +
                               EndLessStaticInfo::kTablePath + "; endless enemies keep their table HP and attack");
        }
        return tableValue;
    }
    const std::vector<int32_t>& list = isHp ? row->hp : row->atk;
    const int32_t rank = enemy.endlessRank;
    // endlessRank counts from 1, so rank 2 reads list[1]. A rank outside the list is logged and
    // takes the first entry, or the enemy's table value when the list is empty.
    if (rank < 1 || rank > static_cast<int32_t>(list.size())) {
        engine::Log::Error("无尽阶段数错误，怪物id:" + enemy.IdStr() + ",    当前难度:" + std::to_string(layer) +
                           ",  阶段数:" + std::to_string(rank) + (isHp ? " (hp)" : " (atk)"));
        return list.empty() ? tableValue : list.front();
    }
    const int32_t v = list[static_cast<size_t>(rank - 1)];
    if (room != RoomType::EliteRoom) return v;
    // Elite rooms raise HP by half and attack by a tenth, and the cast cuts the fraction off: 101
    // HP becomes 151 and 15 attack becomes 16.
    return static_cast<int32_t>(static_cast<double>(v) * (isHp ? 1.5 : 1.1));
}
} // namespace

int32_t EndLessDeepManager::GetEndLessEnemyHp(const EnemyTableInfo& enemy, bool isInTryOut, RoomType room) {
    GetEndLessStaticInfo(1);
    return EnemyStat(enemy, true, isInTryOut, room);
}

int32_t EndLessDeepManager::GetEndLessEnemyAtk(const EnemyTableInfo& enemy, bool isInTryOut, RoomType room) {
    GetEndLessStaticInfo(1);
    return EnemyStat(enemy, false, isInTryOut, room);
}

// Loads the layer table first and then the saved records if none are held. The result is null for
// a layer without a record, so callers have to check it.
std::shared_ptr<DynamicEndLessLayerState> EndLessDeepManager::GetLayerState(int32_t layer) {
    GetEndLessStaticInfo(1);
    auto& records = Vrel::SingleDynamicGroup<DynamicEndLessLayerState>::Instance();
    if (records.Infos().empty()) records.Reload();
    return records.GetInfoById(layer);
}

EndLessDiffState EndLessDeepManager::LayerState(int32_t layer) {
    auto record = GetLayerState(layer);
    // A layer without a record reads as Locked, so a caller cannot tell the two apart here;
    // SetLayerState can, and returns false.
    return record ? record->endLessDiffState : EndLessDiffState::Locked;
}

bool EndLessDeepManager::SetLayerState(int32_t layer, EndLessDiffState state) {
    auto record = GetLayerState(layer);
    if (!record) {
        engine::Log::Error("EndLessDeepManager: layer " + std::to_string(layer) + " has no row in " +
                           EndLessStaticInfo::kTablePath + "; its state is not saved");
        return false;
    }
    // The record is shared, so the change is seen at once by other holders, but it reaches the
    // save through Save().
    record->endLessDiffState = state;
    record->Save();
    return true;
}

// Pays a layer's reward through `grant` and moves the player on. Nullopt means that nothing was
// claimed, while an empty list means that the claim went through but gave nothing, as when `grant`
// is empty or the layer has no reward units.
std::optional<std::vector<DataStruct::BoxUnit>> EndLessDeepManager::ClaimLayerReward(
    int32_t layer,
    const std::function<std::vector<DataStruct::BoxUnit>(const std::vector<DataStruct::BoxUnit>&)>& grant) {
    // RewardWaiting is the one state that can be claimed. The claim changes it to Cleared, so a
    // second call for the same layer stops here.
    if (LayerState(layer) != EndLessDiffState::RewardWaiting) {
        engine::Log::Warning("EndLessDeepManager: layer " + std::to_string(layer) +
                             " has no reward waiting; nothing is claimed");
        return std::nullopt;
    }
    std::vector<DataStruct::BoxUnit> units;
    for (const ResourceItem& item : GetEndLessReward(layer))
        units.emplace_back(DataStruct::BoxUnit::Item, ItemIds::Id(item.itemType), item.num);
    // The grant, the states and the layer land together: a kill between them neither loses the
    // claim nor pays it twice.
    Vrel::DataCoder::Group together;
    std::vector<DataStruct::BoxUnit> granted =
        grant && !units.empty() ? grant(units) : std::vector<DataStruct::BoxUnit>{};
    SetLayerState(layer, EndLessDiffState::Cleared);
    // The deepest layer has no successor to open. The same limit holds the saved layer at kMaxDiff
    // on the next line.
    if (layer < kMaxDiff) SetLayerState(layer + 1, EndLessDiffState::ToUnlock);
    SetEndLessDeepdifficulty(std::min(EndLessDeepdifficulty() + 1, kMaxDiff));
    return granted;
}

float EndLessDeepManager::EndLessNormalRoomMetalDiscount() { return MetalDiscount().Value(); }
void EndLessDeepManager::SetEndLessNormalRoomMetalDiscount(float factor) { MetalDiscount().SetValue(factor); }
float EndLessDeepManager::EndLessCampRoomHpDiscount() { return CampHpDiscount().Value(); }
void EndLessDeepManager::SetEndLessCampRoomHpDiscount(float factor) { CampHpDiscount().SetValue(factor); }

// The accessors from here down to the middle room row share one pattern: key and name go to
// SavedInt, so an unsaved value reads as 0. A getter and its setter must use the same key to reach
// the same value.
int32_t EndLessDeepManager::endLessIntGetCurseNum() {
    return SavedInt(kIntGetCurseNumKey, "EndLessDeepManager start curses").Value();
}
void EndLessDeepManager::SetEndLessIntGetCurseNum(int32_t count) {
    SavedInt(kIntGetCurseNumKey, "EndLessDeepManager start curses").SetValue(count);
}
int32_t EndLessDeepManager::EndLessEnterChapter() {
    return SavedInt(kEnterChapterKey, "EndLessDeepManager map chapter").Value();
}
void EndLessDeepManager::SetEndLessEnterChapter(int32_t chapter) {
    SavedInt(kEnterChapterKey, "EndLessDeepManager map chapter").SetValue(chapter);
}
int32_t EndLessDeepManager::CurrentDiffMiddleRoomRow() {
    return SavedInt(kMiddleRoomRowKey, "EndLessDeepManager middle row").Value();
}
void EndLessDeepManager::SetCurrentDiffMiddleRoomRow(int32_t row) {
    SavedInt(kMiddleRoomRowKey, "EndLessDeepManager middle row").SetValue(row);
}
void EndLessDeepManager::PassOneDifficulty() {
    const int32_t layer = EndLessDeepdifficulty();
    // A layer that is already Cleared keeps its state when passed again; otherwise its reward
    // could be claimed a second time. The saved layer does not move here but in ClaimLayerReward.
    if (LayerState(layer) != EndLessDiffState::Cleared) SetLayerState(layer, EndLessDiffState::RewardWaiting);
    auto* user = UserDataManager::instance();
    // A pass during the battle guide unlocks no chest steps and leaves the last map chapter as it
    // was. Without a user profile both still happen.
    if (!user || !user->InBattleGuide()) {
        FiftyBoxSteps::UnlockReached(layer);
        PlayerMapManager::SetLastEndLessMapChapter(EndLessEnterChapter());
    }
    // Done for guide runs too, so the row mark of this map does not carry over.
    RoomEventManager::Instance().MapBoxMaxRow.SetValue(0);
}

int32_t EndLessDeepManager::EndLessDeepdifficulty() { return Difficulty().Value(); }
void EndLessDeepManager::SetEndLessDeepdifficulty(int32_t difficulty) { Difficulty().SetValue(difficulty); }

// Returns the layer's row, or else the row with the highest id below it. With rows 1 to 3, layer 5
// gets row 3, while layer 0 gets null because no row has a lower id.
std::shared_ptr<EndLessStaticInfo> EndLessDeepManager::GetEndLessStaticInfo(int32_t layer) {
    using Group = Vrel::StaticGroup<EndLessStaticInfo>;
    if (!Group::HasReloaded()) Group::ReloadFromJsonFile(EndLessStaticInfo::kTablePath);
    if (auto row = Group::GetStaticInfoById(layer)) return row;
    // Endless goes on past the authored layers at the deepest one's settings.
    std::shared_ptr<EndLessStaticInfo> deepest;
    for (const auto& [id, row] : Group::Infos())
        if (id <= layer && (!deepest || id > deepest->Id())) deepest = row;
    return deepest;
}

// Nullopt means that no count was ever stored for the layer, which differs from a stored 0.
std::optional<int32_t> EndLessDeepManager::EndLessDifficultyDeadCount(int32_t difficulty) {
    const auto& dict = *DeadCounts().Value();
    auto it = dict.find(difficulty);
    if (it == dict.end()) return std::nullopt;
    return it->second;
}

void EndLessDeepManager::AddEndLessDifficultyDeadCount(int32_t difficulty, int32_t count) {
    (*DeadCounts().Value())[difficulty] += count;
    // The indexing above starts a missing layer at 0 and changes the dictionary in place, which
    // does not go through SetValue, so the save has to be asked for here.
    DeadCounts().Save();
}

int32_t EndLessDeepManager::EndLessContinuousDeadCount() { return ContinuousDeaths().Value(); }
void EndLessDeepManager::SetEndLessContinuousDeadCount(int32_t count) { ContinuousDeaths().SetValue(count); }

// Works out what a finished run pays, without granting it or adding to the daily diamond count.
// Score, floors and the fixed part are summed for each item kind as fractions and rounded down
// once at the end.
std::vector<ResourceItem> EndLessDeepManager::GetEndLessPassReward(int32_t score, bool isDead) {
    const int32_t layer = EndLessDeepdifficulty();
    auto row = GetEndLessRewardStaticInfo(layer);
    if (!row) {
        engine::Log::Error("EndLessDeepManager: no reward row for layer " + std::to_string(layer) + " in " +
                           EndLessRewardStaticInfo::kTablePath + "; the run grants nothing");
        return {};
    }
    // The room row counts from 0, so leaving at row 4 pays for 5 floors. A dead run gets nothing
    // for floors but keeps its score and fixed parts.
    const int32_t floors = isDead ? 0 : RoomEventManager::Instance().playerEnterOneRoomData.Value().row + 1;
    std::vector<std::pair<ItemType, float>> amounts; // first appearance keeps the order
    auto add = [&amounts](const std::vector<ResourceFloatItem>& items, float times) {
        for (const ResourceFloatItem& item : items) {
            auto it = std::ranges::find_if(amounts, [&item](const auto& a) { return a.first == item.itemType; });
            // insert may move the vector's storage, so the iterator it returns replaces the old
            // one before the amount is added.
            if (it == amounts.end()) it = amounts.insert(amounts.end(), {item.itemType, 0.0f});
            it->second += static_cast<float>(item.num) * times;
        }
    };
    add(row->eachCoinReward, static_cast<float>(score));
    add(row->eachLevelReward, static_cast<float>(floors));
    add(row->fixedReward, 1.0f);
    auto cap = Vrel::StaticGroup<MiscTaleData>::GetStaticInfoById(kDailyDiamondCapRow);
    if (!cap) engine::Log::Error("EndLessDeepManager: no Misc row 1801; endless diamonds are not capped");
    // The cap looks at the diamonds counted before this run. With a cap of 100 and 99 counted, a
    // reward of 5 stays whole; at 100 counted, diamonds are left out and the other kinds stay.
    const bool capped = cap && EveryDayGetDiamondNum() >= cap->num;
    std::vector<ResourceItem> rewards;
    for (const auto& [type, amount] : amounts) {
        // Rounding after the sum lets fractions from different parts join: 0.6 + 0.5 gives 1,
        // where rounding each part would give 0. Kinds that end below 1 are left out.
        const auto count = static_cast<int32_t>(std::floor(amount));
        if ((type == ItemType::Diamond && capped) || count < 1) continue;
        rewards.emplace_back(type, count);
    }
    return rewards;
}

namespace {
Vrel::AutoSaveValue<bool>& DiamondCountCarried() {
    return SavedBool("EveryDayGetDiamondNumCarried", "EndLessDeepManager diamond count carried over");
}
} // namespace

int32_t EndLessDeepManager::EveryDayGetDiamondNum() {
    return SavedInt(kEveryDayGetDiamondNumKey, "EndLessDeepManager diamonds today").Value();
}
void EndLessDeepManager::AddEveryDayGetDiamondNum(int32_t diamonds) {
    auto& count = SavedInt(kEveryDayGetDiamondNumKey, "EndLessDeepManager diamonds today");
    count.SetValue(count.Value() + diamonds);
}
void EndLessDeepManager::ResetEveryDayGetDiamondNum() {
    auto& count = SavedInt(kEveryDayGetDiamondNumKey, "EndLessDeepManager diamonds today");
    // Groups the count with its carried-over mark, so that one cannot be saved without the other.
    Vrel::DataCoder::Group together;
    // The first reset does not clear the count. It takes the larger of the saved count and today's
    // figure from DayImpression, so 3 and 7 give 7, and sets the mark. Later resets find the mark
    // and go to 0.
    if (!DiamondCountCarried().Value()) {
        count.SetValue(std::max(count.Value(), DayImpression::GetTodaySubImpressions(kEveryDayGetDiamondNumKey)));
        DiamondCountCarried().SetValue(true);
        return;
    }
    count.SetValue(0);
}

// Loads the reward table on first use together with the two record groups that belong to it.
// Unlike GetEndLessStaticInfo it has no fallback: a layer without its own row gives null.
std::shared_ptr<EndLessRewardStaticInfo> EndLessDeepManager::GetEndLessRewardStaticInfo(int32_t layer) {
    using Group = Vrel::StaticGroup<EndLessRewardStaticInfo>;
    if (!Group::HasReloaded()) {
        Group::ReloadFromJsonFile(EndLessRewardStaticInfo::kTablePath);
        Vrel::SingleDynamicGroup<DynamicEndLessMapRowBoxState>::Instance().Reload();
        Vrel::SingleDynamicGroup<DynamicLayerRoleUpRewardState>::Instance().Reload();
    }
    return Group::GetStaticInfoById(layer);
}

int32_t EndLessDeepManager::EndLessRewardRowCount() {
    // Called for its loading alone; without it the count would be 0 before the table's first use.
    GetEndLessRewardStaticInfo(1);
    return static_cast<int32_t>(Vrel::StaticGroup<EndLessRewardStaticInfo>::Infos().size());
}

std::shared_ptr<DynamicLayerRoleUpRewardState> EndLessDeepManager::GetLayerRoleUpRewardState(int32_t layer) {
    if (!GetEndLessRewardStaticInfo(layer)) return nullptr;
    auto& records = Vrel::SingleDynamicGroup<DynamicLayerRoleUpRewardState>::Instance();
    if (records.Infos().empty()) records.Reload();
    return records.GetInfoById(layer);
}

bool EndLessDeepManager::ClaimLayerRoleUpReward(int32_t layer) {
    // The range is checked before the state is looked up, and a null state makes the row null too.
    // Testing `row` first on the next lines therefore also guards the use of `state`.
    auto state = layer > 0 && layer <= EndLessRewardRowCount() ? GetLayerRoleUpRewardState(layer) : nullptr;
    auto row = state ? GetEndLessRewardStaticInfo(layer) : nullptr;
    if (!row || state->roleUpRewardSate != RewardGetState::NotClaimed || !IsLayerRoleUpRewardClaimable(layer)) {
        engine::Log::Error("升星界面层数奖励领取错误层数：" + std::to_string(layer));
        return false;
    }
    // The profile is checked before anything is written, so a claim without one leaves the state
    // at NotClaimed and can be tried again.
    UserDataManager* user = UserDataManager::instance();
    if (!user) {
        engine::Log::Error("EndLessDeepManager: no player profile to grant layer " + std::to_string(layer) +
                           "'s star-up reward to; it stays unclaimed");
        return false;
    }
    // The reward and its claimed mark land together: a kill between them would pay it twice.
    Vrel::DataCoder::Group together;
    for (const auto& item : row->starLevelReward) user->AddUserItem(item.itemType, item.num, true);
    state->roleUpRewardSate = RewardGetState::Claimed;
    state->Save();
    return true;
}

// Gives the first layer in table order whose star-up reward is not claimed, or 0 when there is
// none. It does not ask whether that reward can be claimed yet; ClaimLayerRoleUpReward makes that
// check.
int32_t EndLessDeepManager::GetWaitGetLayerRoleUpReward() {
    GetEndLessRewardStaticInfo(1);
    for (const auto& entry : Vrel::StaticGroup<EndLessRewardStaticInfo>::Infos()) {
        auto state = GetLayerRoleUpRewardState(entry.first);
        if (state && state->roleUpRewardSate == RewardGetState::NotClaimed) return entry.first;
    }
    return 0;
}

std::shared_ptr<DynamicEndLessMapRowBoxState> EndLessDeepManager::GetMapRowBoxState(int32_t layer) {
    auto row = GetEndLessRewardStaticInfo(layer);
    if (!row) return nullptr;
    auto& records = Vrel::SingleDynamicGroup<DynamicEndLessMapRowBoxState>::Instance();
    if (records.Infos().empty()) records.Reload();
    auto record = records.GetInfoById(layer);
    // A record with no states gets one NotClaimed entry for each lvward entry and is saved. A
    // record that already has states is left alone, so claims are not lost by reading it.
    if (record && record->mapRowBoxStates.empty() && !row->lvward.empty()) {
        record->mapRowBoxStates.assign(row->lvward.size(), RewardGetState::NotClaimed);
        record->Save();
    }
    return record;
}

namespace {
// The entries above 0 in order; nullopt when a kind is listed twice.
std::optional<std::vector<ResourceItem>> RewardEntries(const std::vector<ResourceItem>& list) {
    std::vector<ResourceItem> out;
    for (size_t i = 0; i < list.size(); ++i) {
        // The duplicate test runs before the amount test, so an entry of 0 still counts: a kind
        // listed with 0 and again with 5 makes the whole list invalid.
        for (size_t j = 0; j < i; ++j)
            if (list[j].itemType == list[i].itemType) return std::nullopt;
        if (list[i].num > 0) out.push_back(list[i]);
    }
    return out;
}
} // namespace

std::vector<ResourceItem> EndLessDeepManager::GetEndLessMapRowBoxReward(int32_t layer, int boxIndex) {
    auto row = GetEndLessRewardStaticInfo(layer);
    if (!row) return {};
    // Index 1 takes reward2 and index 2 takes reward3; any other index, 0 included, takes reward1.
    const std::vector<ResourceItem>& list = boxIndex == 1 ? row->reward2 : boxIndex == 2 ? row->reward3 : row->reward1;
    // A list that names a kind twice gives no reward here and no log line, whereas
    // GetEndLessReward logs it.
    return RewardEntries(list).value_or(std::vector<ResourceItem>{});
}

std::vector<ResourceItem> EndLessDeepManager::GetEndLessReward(int32_t layer) {
    auto row = GetEndLessRewardStaticInfo(layer);
    if (!row) {
        engine::Log::Error("EndLessDeepManager: no layer " + std::to_string(layer) + " in " +
                           EndLessRewardStaticInfo::kTablePath + "; the layer has no reward");
        return {};
    }
    auto entries = RewardEntries(row->reward);
    if (!entries) {
        engine::Log::Error("获取无尽模式奖励失败, difficult:" + std::to_string(layer));
        return {};
    }
    return *entries;
}

bool EndLessDeepManager::JumpIsStartGameRefreshBox() {
    // An index of 0 ends the call with false and leaves the chests as they are; otherwise the
    // refresh is attempted and the result is true, even if the refresh itself finds nothing to do.
    if (DayImpression::GetTodayNextImpressionIndex(kMapRowBoxRefreshDayKey) == 0) return false;
    SetEveryDayMapRowBoxState();
    return true;
}

void EndLessDeepManager::SetEveryDayMapRowBoxState() {
    // Logging today's impression decides whether to go on, and it happens before the record is
    // looked up. When it returns false the chests keep their states.
    if (!DayImpression::LogTodayImpression(kMapRowBoxRefreshDayKey)) return;
    const int32_t layer = EndLessDeepdifficulty();
    auto record = GetMapRowBoxState(layer);
    if (!record) {
        engine::Log::Error("EndLessDeepManager: layer " + std::to_string(layer) + " has no row in " +
                           EndLessRewardStaticInfo::kTablePath + "; no map-row chest to refresh");
        return;
    }
    // Keeps the number of chests and puts each back to NotClaimed; just the current layer's record
    // is touched.
    record->mapRowBoxStates.assign(record->mapRowBoxStates.size(), RewardGetState::NotClaimed);
    record->Save();
}
