/*
 * Keeps the player's items, account level, pass cards and New Year progress, and gives condition
 * expressions their values. Item changes pass through AddUserItem, which may swap the item, checks
 * the balance, stores the result and then starts follow-ups such as the level loop. A level change
 * flows on to pass cards and achievements. Awake loads the tables and records and claims the
 * instance; Start relies on that and does the once-per-save and once-per-day work. Reward records
 * move forward through their states, so the refresh methods can be repeated without reopening a
 * claimed reward.
 */
#include "player/UserDataManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/EnergyClock.h"
#include "framework/EnergyManager.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "framework/condition/ConditionUnitVariable.h"
#include "framework/condition/VrelCondition.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/DataCoder.h"
#include "framework/save/VrelSave.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/MusicManager.h"
#include "framework/tools/NumberText.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ProfessionManager.h"
#include "heroes/RoleManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/daily/PassCardData.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/ItemTables.h"
#include "player/LevelTable.h"
#include "player/PlayerTips.h"
#include "player/UIDataManager.h"
#include "run/GameManager.h"
#include "services/analytics/EventTracker.h"
#include "services/analytics/VrelServerArgs.h"
#include "services/net/DayImpression.h"
#include "ui/startup/PlayerSettingManager.h"

namespace {

engine::Single<UserDataManager>& InstanceRef() {
    static engine::Single<UserDataManager> instance;
    return instance;
}

using PassRecords = Vrel::SingleDynamicGroup<DynamicPassCardItemStete>;

// The wish box of a profession (the random box turns into one of these).
ItemType WishBoxOfProfession(int32_t profession) {
    // Professions without a case get the sword box, so an unknown code still yields a usable item.
    switch (profession) {
    case 102: return ItemType::HammerWishBox;
    case 103: return ItemType::DaggerWishBox;
    case 201: return ItemType::BowWishBox;
    case 202: return ItemType::BombWishBox;
    case 203: return ItemType::BoomerangWishBox;
    case 301: return ItemType::SummonBookWishBox;
    case 302: return ItemType::WrenchWishBox;
    case 303: return ItemType::StaffWishBox;
    default: return ItemType::SwordWishBox;
    }
}

// Absent text and text that is no integer both give false; out should be read only after true.
bool ParseInt(const std::optional<std::string>& text, int32_t& out) {
    return text && Vrel::NumberText::ParseInteger(std::string_view(*text), out);
}

// Marked noreturn so that callers can use it as a guard and continue with values it has checked.
[[noreturn]] void Fail(const std::string& text) { throw std::runtime_error(text); }

// A variable that reads one number and refuses the right-hand side.
Vrel::ConditionUnitVariable Plain(const char* name, const char* rightError, std::function<double()> read) {
    // The error text is captured as a bare pointer, so it must outlive the registration, as string
    // literals do. The argument is ignored on the left-hand side and appears just in the error.
    return Vrel::ConditionUnitVariable(name, [rightError, read](const std::optional<std::string>& args, bool right) {
        if (right) Fail(std::string(rightError) + (args ? *args : std::string()));
        return read();
    });
}

// A variable whose argument is an integer (a profession, an artifact type ...).
Vrel::ConditionUnitVariable WithInt(const char* name, const char* rightError, const char* argError,
                                    std::function<double(int32_t)> read) {
    return Vrel::ConditionUnitVariable(name, [=](const std::optional<std::string>& args, bool right) {
        // The side is checked before the argument is parsed, so a misplaced variable is reported
        // as such even when its argument is also bad.
        if (right) Fail(std::string(rightError) + (args ? *args : std::string()));
        int32_t value = 0;
        if (!ParseInt(args, value)) Fail(std::string(argError) + (args ? *args : std::string()));
        return read(value);
    });
}

} // namespace

UserDataManager* UserDataManager::instance() { return InstanceRef().get(); }

// Tells the claimed component from a duplicate; Awake and Start use it to keep a duplicate from
// setting up clocks and listeners.
bool UserDataManager::IsInstance() const { return InstanceRef().get() == this; }

// ---- items ----

int64_t UserDataManager::GetItemCount(ItemType type) {
    auto* self = instance();
    if (!self) return 0;
    const auto& store = *self->UserItemNum.Value();
    // Looked up with find, because operator[] would add an entry for every item asked about.
    auto it = store.find(type);
    return it == store.end() ? 0 : it->second;
}

int32_t UserDataManager::GetItemNum(ItemType type) {
    const auto& store = *UserItemNum.Value();
    auto it = store.find(type);
    if (it == store.end()) return 0;
    // Counts are stored in 64 bits, so they are limited rather than cut: 3000000000 comes back as
    // 2147483647, where a plain cast would turn it negative.
    return static_cast<int32_t>(
        std::clamp<int64_t>(it->second, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::vector<ItemType> UserDataManager::GetAllItemTypes() {
    std::vector<ItemType> ids;
    // An item spent down to 0 keeps its entry, so its id is listed too.
    for (const auto& [id, count] : *UserItemNum.Value()) ids.push_back(id);
    return ids;
}

std::string UserDataManager::NotEnoughTipId(ItemType type) {
    switch (type) {
    case ItemType::Coin: return "提示_金币不足";
    case ItemType::Diamond: return "提示_钻石不足";
    case ItemType::Stamina: return "提示_体力不足";
    default: return "提示_道具不足";
    }
}

bool UserDataManager::TrySpend(ItemType itemType, int32_t num) {
    // The amount is negated below, so a negative spend would turn into a grant.
    if (num < 0) {
        engine::Log::Error("UserDataManager: a spend of " + std::to_string(num) + " of item " +
                           std::to_string(ItemIds::Id(itemType)) + " is no spend; refused");
        return false;
    }
    if (!HasEnough(itemType, num)) {
        PlayerTips::ShowTip(Vrel::VrelExtend::ToText(NotEnoughTipId(itemType)));
        return false;
    }
    // AddUserItem checks the balance again and can still refuse, so its result is the one to
    // trust. A spend asks for no gain animation.
    return AddUserItem(itemType, -num, false);
}

// Chooses by the numeric id, with exact ids and one range before the general sound. 205 falls in
// the crystal range, while 300 reaches the default. An empty path means silence, which
// PlaySoundWithItemType tests for.
const char* UserDataManager::SoundOfItemType(ItemType type) {
    const int32_t id = ItemIds::Id(type);
    if (id == 1 || id == 9) return "Sound/get_coin";
    if (id == 2 || id == 3 || id == 12) return "Sound/buy_stone";
    if (id == 5) return "Sound/get_gem";
    if (id == 6) return "Sound/get_medal";
    if (id == 10 || id == 13) return "Sound/get_box";
    if (id >= 201 && id <= 212) return "Sound/ui_crystal";
    if (id == 401 || id == 402) return "Sound/get_key";
    if (id == 10000) return "";
    return "Sound/get_items";
}

void UserDataManager::PlaySoundWithItemType(ItemType type) {
    const std::string path = SoundOfItemType(type);
    if (!path.empty()) Vrel::MusicManager::PlaySoundMustPlay(path);
}

// Applies a signed change: positive grants, negative spends. id and count may be rewritten in the
// first step, so every later step must use them and not the arguments. False means that the change
// was refused; true also covers a duplicate artifact whose replacement was granted by a nested
// call. That nested call is why this method has to tolerate being entered again.
bool UserDataManager::AddUserItem(ItemType itemType, int32_t num, bool haveAni) {
    // The store, experience and level, pass cards, artifacts and pay experience change as one.
    Vrel::DataCoder::Group group;
    ItemType id = itemType;
    // Widened so that adding to the store and negating for the log cannot overflow 32 bits.
    int64_t count = num;
    const int32_t raw = ItemIds::Id(itemType);

    // 1. Remapping.
    if (id == ItemType::Medal && num < 0) {
        // This branch is just for the sound; the medal spend goes on to the store unchanged.
        Vrel::MusicManager::PlaySound("Sound/consume", 1.0f);
    } else if (id == ItemType::ProfessionPurpleShard) {
        // The shard is replaced by the one of the current profession, so it is stored and shown
        // under that id.
        id = UIDataManager::GetCurEquipItem(id);
    } else {
        if (raw >= ItemIds::kArtifactFirst && raw <= ItemIds::kArtifactLast) {
            // Artifact items are numbered from a base, and the difference is the artifact's own
            // id. It is checked for a row before anything is granted.
            const int32_t artifact = raw - ItemIds::kArtifactBase;
            if (!ArtifactManager::GetArtifactInfo(artifact)) {
                engine::Log::Error("UserDataManager: item " + std::to_string(raw) + " names artifact " +
                                   std::to_string(artifact) + ", which has no row; nothing granted");
                return false;
            }
            // A duplicate: GetArtifact has granted the replacement item through this same
            // operation, once; it is not added a second time here.
            if (num > 0 && !ArtifactManager::GetArtifact(artifact, 1, 1)) return true;
        }
        // Shards of an artifact at maximum rank have no further use, so a gain is paid as
        // challenge coins. Both count and id change, so the balance, the animation and the event
        // all concern the coins. Spends skip this conversion.
        const int32_t now = ItemIds::Id(id);
        if (now >= ItemIds::kArtifactShardFirst && now <= ItemIds::kArtifactShardLast && count > 0 &&
            ArtifactManager::IsArtifactMaxRank(now - ItemIds::kArtifactShardBase)) {
            count = ArtifactManager::ShardsToChallengeCoins(now - ItemIds::kArtifactShardBase, count);
            id = ItemType::ChallengeCoin;
        }
        if (id == ItemType::RandomWishBox) {
            const auto open = ProfessionManager::GetOpenProfession();
            if (open.empty()) {
                // Nothing to turn into yet: kept as it is (using it is what is refused).
                engine::Log::Info("UserDataManager: no profession is open; the random wish box is kept as item 310");
            } else {
                // The upper bound must be exclusive for the index to stay inside the list: three
                // open professions give 0 to 2. One roll covers the whole count, so five boxes
                // granted together become the same kind.
                const int32_t pick = engine::Random::Gameplay().Range(0, static_cast<int>(open.size()));
                id = WishBoxOfProfession(open[static_cast<size_t>(pick)]);
            }
        }
    }

    // 2. Store: no spend goes below zero.
    auto& store = *UserItemNum.Value();
    const auto found = store.find(id);
    const int64_t held = found == store.end() ? 0 : found->second;
    // Only spends are tested. With 50 held, a change of -80 would leave -30 and is refused before
    // the store is written; -50 is accepted and leaves 0.
    if (count < 0 && held + count < 0) {
        engine::Log::Warning("UserDataManager: a spend of " + std::to_string(-count) + " of item " +
                             std::to_string(ItemIds::Id(id)) + " exceeds the " + std::to_string(held) +
                             " held; refused");
        return false;
    }
    // Creates the entry when the item is new. Later steps may therefore read the new balance,
    // although it is saved further down.
    store[id] = held + count;

    // 3. Experience and pay experience.
    if (id == ItemType::AdventureExp) {
        // The store keeps the running total of this item, while UserCurrentExperience holds the
        // part not yet turned into levels. The sum is formed in 64 bits and limited to what the
        // saved 32-bit value can hold.
        const int64_t exp =
            std::clamp<int64_t>(int64_t{UserCurrentExperience.Value()} + count, 0, std::numeric_limits<int32_t>::max());
        UserCurrentExperience.SetValue(static_cast<int32_t>(exp));
        RunLevelLoop();
    } else if (id == ItemType::VipExp) {
        // Without the hub the item is still stored, but the pay experience does not move.
        if (auto* hub = UIDataManager::Instance()) hub->AddPayExp(static_cast<int32_t>(count));
    }

    // 4. The gain's animation and sound.
    if (count > 0 && haveAni) {
        // Shows the item after remapping, so a player who gains surplus shards sees the coins
        // actually received.
        PlayerTips::ShowGetItem(id, count);
        PlaySoundWithItemType(id);
    }

    // 5. Saved as a whole.
    UserItemNum.Save();

    // 6. Every spent challenge ticket adds one challenge play.
    if (count < 0 && id == ItemType::ChallengeTicket)
        if (auto clock = ChallengeModeManager::challengeModeCountClock())
            clock->AddEnergy(static_cast<int32_t>(-count), true);

    // 7, 8. Announced.
    Vrel::VrelExtend::SendEvent(this, "AddUserItem", Vrel::MakeEventArgs(id));
    // Sent after the store is saved, so a listener that recounts these materials sees the new
    // amount.
    if (id == ItemType::Coin || id == ItemType::EnhanceStone || id == ItemType::BreakStone)
        Vrel::VrelExtend::SendEvent(this, "EquipItemRedPointRefresh");
    return true;
}

// ---- account level ----

std::shared_ptr<LevelTableInfo> UserDataManager::GetLvData(int32_t lv) {
    return Vrel::StaticGroup<LevelTableInfo>::GetStaticInfoById(lv);
}

std::shared_ptr<LevelTableInfo> UserDataManager::GetCurrentLvData() { return GetLvData(UserAccountLv.Value()); }

void UserDataManager::SetAccountLv(int32_t lv) {
    // The level can rise here but not fall, and an equal value does nothing. Experience is left as
    // it is.
    if (lv <= UserAccountLv.Value()) return;
    UserAccountLv.SetValue(lv);
    AchievementManager::EqualAchievementValue(AchievementType::AdventureLevel, lv);
}

// Turns experience into levels, each row's account value being the price of leaving that level. At
// level 3 with 250 experience and prices of 100 and 120 for levels 3 and 4, the result is level 5
// with 30 left, provided that level 5 costs more than 30 or is the last row.
void UserDataManager::RunLevelLoop() {
    const int32_t rows = static_cast<int32_t>(Vrel::StaticGroup<LevelTableInfo>::Infos().size());
    if (rows <= 0) {
        engine::Log::Error(std::string("UserDataManager: ") + kTableLevel + " has no rows; the level stays");
        return;
    }
    // The limits apply to the working copy. A stored level above the row count skips the loop and
    // is not lowered, because the write below accepts only a rise.
    int32_t level = std::clamp(UserAccountLv.Value(), 1, rows);
    int32_t exp = UserCurrentExperience.Value();
    // The last row has no level after it: experience paying past it stays as it is.
    while (level < rows) {
        // Row ids must equal levels. A missing row stops the climb with the experience kept, while
        // a price of 0 lets the level pass for free.
        auto row = GetLvData(level);
        const int32_t need = row ? row->account : 0;
        if (!row || exp < need) break;
        exp -= need;
        ++level;
    }
    // Written once after the loop, so a gain of several levels is one change.
    if (level > UserAccountLv.Value()) UserAccountLv.SetValue(level);
    if (exp != UserCurrentExperience.Value()) UserCurrentExperience.SetValue(exp);
    // Runs even when no level was gained, which lets pass records that lag behind the level catch
    // up.
    UnLockPassCard(PassCardType::AdventureLevel);
    AchievementManager::EqualAchievementValue(AchievementType::AdventureLevel, UserAccountLv.Value());
}

// ---- counters ----

void UserDataManager::AddGameTime() { PlayTimes.SetValue(PlayTimes.Value() + 1); }

void UserDataManager::AddMaxSkillNum(int32_t num) { MaxSkillNum.SetValue(MaxSkillNum.Value() + num); }

// The saved flag alone is not enough: it can still be 1 while no guide is running.
bool UserDataManager::InBattleGuide() { return IsInBattleGuide.Value() == 1 && GuideManager::Running(); }

// A static form for callers that may run without an instance; the answer is then false.
bool UserDataManager::BattleGuideRuns() {
    UserDataManager* user = instance();
    return user && user->InBattleGuide();
}

bool UserDataManager::IsBestScore(int32_t chapter, int32_t maxFloor, int32_t maxLv) {
    // Candidates are compared through the same key as the stored record, so the ranking rule lives
    // in one place. A tie is not a new best.
    return Score{chapter, maxFloor, maxLv}.Key() > BestScore.Value().Key();
}

// Returns true just when the record was replaced, so a caller can use the result to announce it.
bool UserDataManager::BestScoreRecord(int32_t chapter, int32_t maxFloor, int32_t maxLv) {
    if (!IsBestScore(chapter, maxFloor, maxLv)) return false;
    BestScore.SetValue(Score{chapter, maxFloor, maxLv});
    return true;
}

// ---- pass cards ----

std::vector<int32_t> UserDataManager::GetPassCardTableInfoIDList(PassCardType type, bool needSort) {
    std::vector<int32_t> ids;
    for (const auto& [id, row] : Vrel::StaticGroup<PassCardTableInfo>::Infos())
        if (row->type == type) ids.push_back(id);
    // Without needSort the ids come in the order of the table container, which a caller should not
    // take for ascending.
    if (needSort) std::ranges::sort(ids);
    return ids;
}

// Tower progress trails the current difficulty by one: at difficulty 5 it is 4, so a row asking
// for 4 is reached and one asking for 5 is not. Types without a measure report 0.
int32_t UserDataManager::PassCardProgress(PassCardType type) {
    if (type == PassCardType::Tower) return EndLessDeepManager::EndLessDeepdifficulty() - 1;
    if (type == PassCardType::AdventureLevel) return instance() ? instance()->UserAccountLv.Value() : 1;
    return 0;
}

// Moves waiting rewards to claimable once the progress reaches their row. Locked VIP rewards are
// passed over, since only BuyVipPassCard takes them out of that state, and claimed ones do not go
// back.
void UserDataManager::UnLockPassCard(PassCardType type) {
    // Needed beside the progress, because an uncounted type reports 0 and would otherwise satisfy
    // a row that asks for 0.
    const bool counted = type == PassCardType::Tower || type == PassCardType::AdventureLevel;
    const int32_t progress = PassCardProgress(type);
    for (const auto& [id, record] : PassRecords::Instance().Infos()) {
        auto row = record->StaticInfo();
        // A record whose table row no longer exists is skipped, not removed.
        if (!row || row->type != type) continue;
        if (counted && progress >= row->num) {
            if (record->normalRewardState == DynamicPassCardItemStete::kWaiting)
                record->normalRewardState = DynamicPassCardItemStete::kClaimable;
            if (record->vipRewardState == DynamicPassCardItemStete::kWaiting)
                record->vipRewardState = DynamicPassCardItemStete::kClaimable;
        }
        record->Save();
    }
}

// Opens the VIP track. At progress 12, a row asking for 10 becomes claimable at once and one
// asking for 15 waits for UnLockPassCard to raise it.
void UserDataManager::BuyVipPassCard(PassCardType type) {
    const int32_t progress = PassCardProgress(type);
    for (const auto& [id, record] : PassRecords::Instance().Infos()) {
        auto row = record->StaticInfo();
        // Requiring the locked state makes a second purchase harmless: rewards already waiting,
        // claimable or claimed are not reset.
        if (!row || row->type != type || record->vipRewardState != DynamicPassCardItemStete::kLocked) continue;
        record->vipRewardState =
            progress >= row->num ? DynamicPassCardItemStete::kClaimable : DynamicPassCardItemStete::kWaiting;
        record->Save();
    }
}

bool UserDataManager::InitOldPlayerPassCardRewardState() {
    if (IsInitOldPalyerPassCardRewardState.Value()) return false;
    // Set before the records are walked, so this one-time catch-up is not repeated on later
    // starts.
    IsInitOldPalyerPassCardRewardState.SetValue(true);
    // Only states not yet claimable are raised: claimed rewards stay claimed, bought VIP states stay.
    for (const auto& [id, record] : PassRecords::Instance().Infos()) {
        auto row = record->StaticInfo();
        // The comparison depends on the numbering of the states: those before claimable must be
        // smaller and claimed must be larger, or collected rewards would open again.
        if (row && (row->type == PassCardType::Tower || row->type == PassCardType::AdventureLevel) &&
            PassCardProgress(row->type) >= row->num && record->normalRewardState < DynamicPassCardItemStete::kClaimable)
            record->normalRewardState = DynamicPassCardItemStete::kClaimable;
        record->Save();
    }
    return true;
}

// ---- start-up ----

void UserDataManager::RegisterConditionVariables() {
    using Vrel::VrelCondition;
    // These helpers look up the instance at each read instead of capturing this. A condition
    // evaluated without an instance gets a fallback, such as level 1 or a count of 0.
    auto user = [] { return instance(); };
    auto count = [](ItemType t) { return static_cast<double>(GetItemCount(t)); };
    // The literal is the name under which the variable is registered, so renaming it breaks
    // conditions that use it.
    VrelCondition::AddConditionVariableTemplate(
        Plain("钻石数量", "无法转换钻石数量", [count] { return count(ItemType::Diamond); }));
    VrelCondition::AddConditionVariableTemplate(Plain("zoze难度", "无法转换zoze难度", [] {
        return static_cast<double>(EndLessDeepManager::EndLessDeepdifficulty());
    }));
    VrelCondition::AddConditionVariableTemplate(Plain("冒险等级", "无法转换冒险等级", [user] {
        return user() ? static_cast<double>(user()->UserAccountLv.Value()) : 1.0;
    }));
    VrelCondition::AddConditionVariableTemplate(
        Plain("战斗力", "无法转换战斗力", [] { return static_cast<double>(RoleManager::Instance().GetFight()); }));
    // Computed from pay experience on each read; 0 without the hub, which equals the level below
    // the first row.
    VrelCondition::AddConditionVariableTemplate(Plain("VIP等级", "无法转换VIP等级", [] {
        return UIDataManager::Instance() ? static_cast<double>(UIDataManager::Instance()->GetCurrentPayLv()) : 0.0;
    }));
    VrelCondition::AddConditionVariableTemplate(
        WithInt("zozeX层难度死亡次数", "无法转换zozeX层难度死亡次数", "无法转换左值zoze层数：", [](int32_t difficulty) {
            auto deaths = EndLessDeepManager::EndLessDifficultyDeadCount(difficulty);
            // A difficulty without a death record is an error, not a count of 0, so the two cases
            // stay distinct.
            if (!deaths) Fail("zoze层数" + std::to_string(difficulty) + "没有死亡记录");
            return static_cast<double>(*deaths);
        }));
    VrelCondition::AddConditionVariableTemplate(Plain("玩家连续死亡次数", "无法转换玩家连续死亡次数", [] {
        return static_cast<double>(EndLessDeepManager::EndLessContinuousDeadCount());
    }));
    VrelCondition::AddConditionVariableTemplate(
        Vrel::ConditionUnitVariable("道具数量", [count](const std::optional<std::string>& args, bool right) {
            if (right) Fail("无法转换右值道具数量：" + args.value_or(""));
            ItemType type = ItemType::None;
            // The argument is an item, so it goes through ItemIds::Parse instead of the integer
            // helper. A missing argument fails the same way as an unreadable one.
            if (!args || !ItemIds::Parse(args->c_str(), type)) Fail("无法转换左值道具参数：" + args.value_or(""));
            return count(type);
        }));
    VrelCondition::AddConditionVariableTemplate(
        WithInt("是否开放对应职业", "无法转换开放对应职业：", "无法转换左值职业参数：", [](int32_t profession) {
            const auto open = ProfessionManager::GetOpenProfession();
            // Conditions compare numbers, so yes and no become 1 and 0.
            return std::ranges::find(open, profession) != open.end() ? 1.0 : 0.0;
        }));
    VrelCondition::AddConditionVariableTemplate(
        WithInt("职业试用次数", "无法转换职业试用次数：", "无法转换左值职业参数：", [](int32_t profession) {
            return static_cast<double>(ProfessionManager::GetProfessionTryUseCount(profession));
        }));
    VrelCondition::AddConditionVariableTemplate(
        Vrel::ConditionUnitVariable("职业套装试用次数", [](const std::optional<std::string>& args, bool right) {
            const std::string text = args.value_or("");
            if (right) Fail("无法职业套装试用次数：" + text);
            // The argument joins a profession and a set number: "102_2" asks for set 2 of
            // profession 102. Parts after the second are ignored.
            const auto parts = Vrel::UniversalValueConverter::Split(text, '_');
            if (parts.size() < 2) Fail("职业套装条件参数有误：" + text);
            int32_t number = 0;
            // Zero is refused along with unreadable text, so set numbers start from something
            // other than 0.
            if (!Vrel::NumberText::ParseInteger(parts[1], number) || number == 0) Fail("职业套装序号有误：" + text);
            int32_t profession = 0;
            // A number that parses but has no profession name is refused too, which catches a
            // mistyped code before the count is read.
            if (!Vrel::NumberText::ParseInteger(parts[0], profession) || !ProfessionManager::ProfessionText(profession))
                Fail("无法转换左值职业参数：" + text);
            return static_cast<double>(ProfessionManager::GetProfessionEquipTryUseCount(profession, number));
        }));
    VrelCondition::AddConditionVariableTemplate(
        WithInt("是否解锁对应神器", "无法转换解锁对应神器：", "无法转换左值解锁对应神器：", [](int32_t artifact) {
            const auto owned = ArtifactManager::GetHaveArtifact();
            return std::ranges::find(owned, artifact) != owned.end() ? 1.0 : 0.0;
        }));
    VrelCondition::AddConditionVariableTemplate(Plain("zoze挑战次数", "无法转换左值zoze挑战次数：", [user] {
        return user() ? static_cast<double>(user()->PlayEndLessCount.Value()) : 0.0;
    }));
    VrelCondition::AddConditionVariableTemplate(Plain("次元裂缝挑战次数", "无法转换左值次元裂缝挑战次数：", [] {
        return static_cast<double>(ChallengeModeManager::ChallengeModePlayCount());
    }));
    VrelCondition::AddConditionVariableTemplate(
        Plain("使用钻石进行十连抽次数", "无法转换左值使用钻石进行十连抽次数：",
              [user] { return user() ? static_cast<double>(user()->DiamondOpenTenBoxCount.Value()) : 0.0; }));
    VrelCondition::AddConditionVariableTemplate(Plain("任一装备达到指定等级", "无法转换左值任一装备达到指定等级：", [] {
        return static_cast<double>(EquipManager::GetEquipMaxLv());
    }));
    VrelCondition::AddConditionVariableTemplate(
        Vrel::ConditionUnitVariable("任一装备觉醒到指定品质", [](const std::optional<std::string>& args, bool right) {
            // Unlike its neighbours, this variable works on both sides. On the left it gives the
            // best rank owned; on the right it turns the argument into the rank to compare with.
            if (!right) return static_cast<double>(EquipManager::GetMaxEquipRank());
            int32_t rank = 0;
            if (!ParseInt(args, rank)) Fail("无法转换任一装备觉醒到指定品质的右值：" + args.value_or(""));
            return static_cast<double>(rank);
        }));
    VrelCondition::AddConditionVariableTemplate(Plain("任一神器达到指定等级", "无法转换左值任一神器达到指定等级：", [] {
        return static_cast<double>(ArtifactManager::GetArtifactMaxLv());
    }));
    VrelCondition::AddConditionVariableTemplate(Plain("今日zoze挑战次数", "无法转换左值今日zoze挑战次数：", [] {
        return static_cast<double>(DayImpression::GetTodaySubImpressions(kEveryDayPlayEndLessCountKey));
    }));
    VrelCondition::AddConditionVariableTemplate(Plain("今日次元裂缝挑战次数", "无法转换左值今日次元裂缝挑战次数：", [] {
        return static_cast<double>(DayImpression::GetTodaySubImpressions(kEveryDayPlayChallengeModeCountKey));
    }));
}

void UserDataManager::SendDailyAnalytics() {
    if (DayImpression::GetTodaySubImpressions(kEveryDaySigninKey) != 0) return;
    // Counted before the events are sent, so another call on the same day stops at the test above.
    DayImpression::GainTodaySubImpressionCount(kEveryDaySigninKey, 1);
    EventTracker::TrackEvent("ALvDistribution", std::to_string(UserAccountLv.Value()));
    auto weapon = EquipManager::EquippedEquipment()[EquipPart::Weapon];
    auto row = weapon ? weapon->StaticInfo() : nullptr;
    // No weapon, no table row or no profession name drops this second event alone; the level event
    // has already gone out.
    if (const char* name = row ? ProfessionManager::ProfessionText(row->profession) : nullptr)
        EventTracker::TrackEvent("Occupation", name);
}

bool UserDataManager::CheckTrimSaveData() {
    // The rate comes from a server argument, while the decision and the work sit in
    // TrimSaveDataAtRate, which can also be called with a fixed rate.
    return TrimSaveDataAtRate(VrelServerArgs::QueryLastRuntimeKeyValue<int32_t>(kTrimSaveRateKey));
}

bool UserDataManager::TrimSaveDataAtRate(int32_t rate) {
    // The rate is a percentage: with 5, rolls of 0 to 4 go ahead and the rest stop. A rate of 0 or
    // less returns before a random number is drawn.
    if (rate <= 0 || engine::Random::Gameplay().Range(0, 100) >= rate) return false;
    // The index of keys written so far must be on disk first: the trim judges files by it.
    Vrel::DataCoder::CheckDirtyToSaveKeys();
    const auto [found, kept] = Vrel::VrelSave::TrimSaveData();
    engine::Log::Info("UserDataManager: save trim at rate " + std::to_string(rate) + "%: " + std::to_string(found) +
                      " files, " + std::to_string(found - kept) + " removed");
    return true;
}

// ---- New Year activity ----

namespace {
using NewYearRecords = Vrel::SingleDynamicGroup<DynamicNewYearRewardState>;

// Turns inactive records of rows first..first+9 whose threshold the progress reaches claimable.
void ActivateNewYearRows(int32_t first, float progress) {
    for (int32_t id = first; id < first + UserDataManager::kNewYearRewardRows; ++id) {
        auto record = NewYearRecords::Instance().GetInfoById(id);
        auto row = record ? record->StaticInfo() : nullptr;
        // Records past the inactive state are skipped, so a claimed reward does not become
        // claimable again when the progress is refreshed.
        if (!row || record->newYearItemType != DynamicNewYearRewardState::kInactive ||
            progress < static_cast<float>(row->num))
            continue;
        record->newYearItemType = DynamicNewYearRewardState::kClaimable;
        record->Save();
    }
}
} // namespace

void UserDataManager::RefreshOneSelfProgressRewardState() {
    // The player's own rows come first, then the shared total, which includes the same personal
    // progress and so has to be recomputed whenever it changes.
    ActivateNewYearRows(oneSelfProgressStartID, NewYearOneSelfProgress.Value());
    RefreshAllProgressRewardState();
}

void UserDataManager::RefreshAllProgressRewardState() {
    // The clock gains one unit per 60 seconds, so its energy is a number of minutes; without a
    // clock it is taken as 0.
    const float minutes = newYearEnergyClock ? static_cast<float>(newYearEnergyClock->NowEnergy()) : 0.0f;
    // The first 1440 minutes are subtracted before scaling. At 1500 minutes with 10 personal
    // points the total is 60 × 56 + 10 = 3370. At 1000 minutes the product is -24640, and the next
    // line raises the negative sum to 0.
    const float all = (minutes - 1440.0f) * 56.0f + NewYearOneSelfProgress.Value();
    NewYearAllProgress.SetValue(all < 0.0f ? 0.0f : all);
    ActivateNewYearRows(allProgressStartID, NewYearAllProgress.Value());
}

// Returns the threshold of the first row still inactive, looking at the first nine of the ten
// rows. When those have all moved on, the tenth row's threshold is given whatever its state, so a
// progress display keeps a target at the end.
float UserDataManager::GetOneSelfNextRewardNeed() {
    for (int32_t id = oneSelfProgressStartID; id < oneSelfProgressStartID + kNewYearRewardRows - 1; ++id) {
        auto record = NewYearRecords::Instance().GetInfoById(id);
        auto row = record ? record->StaticInfo() : nullptr;
        if (row && record->newYearItemType == DynamicNewYearRewardState::kInactive) return static_cast<float>(row->num);
    }
    // Read straight from the misc table, so it does not need a record; a missing row gives 0.
    auto last = UIDataManager::GetMiscInfo(oneSelfProgressStartID + kNewYearRewardRows - 1);
    return last ? static_cast<float>(last->num) : 0.0f;
}

void UserDataManager::ListenToNewYearClock() {
    // Called from Awake for a clock that already exists and from SetUpNewYearClock for one just
    // created. The latter happens only while there was none, so a clock gets a single listener.
    if (newYearEnergyClock)
        newYearEnergyClock->AddEventListenerTo(
            this, [this](const std::shared_ptr<Vrel::EnergyClock>&) { RefreshAllProgressRewardState(); });
}

void UserDataManager::SetUpNewYearClock() {
    // Local time, because the start constant is in local seconds too: the activity opens at the
    // same wall-clock time in each time zone.
    const int64_t localSeconds =
        Vrel::TrustedClock::NowUnixMilliseconds() / 1000 + int64_t{engine::Clock::TimeZoneOffsetMinutes()} * 60;
    const int64_t elapsed = localSeconds - kNewYearStartLocalSeconds;
    // Both ends are exclusive, and the window is four days, or 345600 seconds. An existing clock
    // is left alone, so it is not dated back a second time.
    if (elapsed > 0 && elapsed < 4 * 86400 && !newYearEnergyClock) {
        newYearEnergyClock = Vrel::EnergyManager::AddClock(
            Vrel::EnergyClockSettings(kNewYearClockName, kNewYearClockMax, 60, true), true);
        if (!newYearEnergyClock) return;
        // Cleared before the boost so that the energy equals the minutes since the start. A player
        // who arrives 3600 seconds late begins at 60 minutes.
        newYearEnergyClock->ClearEnergy();
        newYearEnergyClock->TimeBoost(static_cast<float>(elapsed));
        ListenToNewYearClock();
        Vrel::VrelExtend::DelayCall(
            this, 0.0f, [this] { RefreshAllProgressRewardState(); }, false);
    }
}

void UserDataManager::Awake() {
    Vrel::VrelUtils::Init();
    Vrel::StaticGroup<LevelTableInfo>::ReloadFromJsonFile(kTableLevel);
    Vrel::StaticGroup<PassCardTableInfo>::ReloadFromJsonFile(kTableBattlePass);
    // Reloaded after the pass table, since each record refers to a row of that table.
    PassRecords::Instance().Reload();
    InstanceRef().Claim(this);
    // -1 stands for a count not yet carried over. It is replaced once by the earlier counter and
    // then grows on its own.
    if (PlayEndLessCount.Value() == -1) PlayEndLessCount.SetValue(UserPlayEndLessCount.Value());
    BestScore.Value();
    if (!IsInstance()) return;
    // Picks up a clock from an earlier session, or null, in which case the setup below may create
    // it.
    newYearEnergyClock = Vrel::EnergyManager::GetClock(kNewYearClockName);
    ListenToNewYearClock();
    // The setup needs trusted time to measure the elapsed seconds, so it waits for the event when
    // that time is not yet available.
    if (Vrel::TrustedClock::IsWebTimeAvailable())
        SetUpNewYearClock();
    else
        Vrel::TrustedClock::OnWebTimeFirstBeAvailableEvent().Add([this] { SetUpNewYearClock(); }, this);
}

void UserDataManager::Start() {
    if (!IsInstance()) return;
    // A save's first start takes the device's preset for quality and frame rate.
    if (Vrel::DataCoder::LoadValue<int32_t>(kInitPlayerSettingInfoKey) != 1) {
        // The mark makes later starts skip the preset, so quality and frame rate chosen by the
        // player are not overwritten.
        Vrel::DataCoder::SaveValue(kInitPlayerSettingInfoKey, int32_t{1});
        ApplyDevicePresetToSettings();
    }
    Vrel::VrelExtend::DelayCall(
        this, 0.0f, [this] { SendDailyAnalytics(); }, false);
    RegisterConditionVariables();
    // Needs the pass records loaded in Awake and the account level, both of which are ready by
    // now.
    InitOldPlayerPassCardRewardState();
    CheckTrimSaveData();
}

void UserDataManager::ApplyDevicePresetToSettings() {
    const DevicePreset preset = GameManager::GetDeviceInitSettings();
    // With a live settings component the preset goes through it, so it is saved and also takes
    // effect at once.
    if (auto* settings = PlayerSettingManager::instance.get()) {
        settings->Info().ImgQualityLv = preset.quality;
        settings->Info().fpsLv = preset.frameRateLevel;
        settings->Save();
        settings->RefrshPlayerSettingInfo();
        return;
    }
    // No settings component yet: the record it will read holds the preset.
    SettingInfo info;
    // The stored record is loaded first, so that saving it back changes just quality and frame
    // rate and keeps the other settings.
    Vrel::DataCoder::LoadStruct(PlayerSettingManager::kSettingInfoKey, info);
    info.ImgQualityLv = preset.quality;
    info.fpsLv = preset.frameRateLevel;
    Vrel::DataCoder::SaveValue(PlayerSettingManager::kSettingInfoKey, info);
}

void UserDataManager::OnDestroy() { InstanceRef().Release(this); }
