/*
 * Keeps the figures of one battle run, such as medals, kills, battle time and revives, in saved
 * values that are changed through SetValue. Init resets them from the inputs in `setup`, and the
 * two Add...RunSkills methods hand the hero his cards for a new or a resumed run. Changes that
 * others must hear of go to the current FightEvents, and medal changes are also sent as
 * "MedalChange". One claimed instance does the work, and Update adds up its battle time.
 */
#include "battle/BattleDataManager.h"

#include <algorithm>
#include <cmath>

#include "battle/FightEvents.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/SkillManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "framework/VrelExtend.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/MusicManager.h"

namespace {

constexpr int32_t kMedalItemType = 6;

// Looked up anew at each call and null when no hero is controlled, so callers test it.
CharacterBase* Hero() { return CharacterManager::ControlledHero(); }
float HeroFinal(SkillAttribute a) { return CharacterManager::ControlledHeroFinal(a); }

// The names serve the log alone. The switch has no default, so a compiler can warn when an
// enumerator is added without a name.
const char* RecordName(BattleDataManager::BattleDataType t) {
    switch (t) {
    case BattleDataManager::BattleDataType::Kills: return "Kills";
    case BattleDataManager::BattleDataType::EliteRooms: return "EliteRooms";
    case BattleDataManager::BattleDataType::BossRooms: return "BossRooms";
    }
    return "?";
}

template <class E> void Report(E&& e) { FightEvents::Current().Push(std::forward<E>(e)); }

// The run's inputs go back to their defaults with the engine's state.
[[maybe_unused]] const bool kSetupKept =
    engine::StateRegistry::Keep(engine::StateLayer::Game, "BattleDataManager setup", BattleDataManager::setup);

// Changes a copy and stores it through SetValue, since a change made straight to a map would
// bypass it. `change` must not edit the same saved value itself: the store at the end would
// overwrite that edit.
template <class V, class F> void Edit(Vrel::AutoSaveValue<V>& saved, F&& change) {
    V v = saved.Value();
    change(v);
    saved.SetValue(std::move(v));
}

} // namespace

// Static, so it can serve as the music manager's gate without an object. It answers no when there
// is no manager and while the game map is open.
bool BattleDataManager::BattleSoundsAllowed() {
    auto* m = instance.get();
    return m && !m->isGameMapOpen;
}

void BattleDataManager::Awake() {
    // A manager that cannot claim the instance sets nothing up, and Update makes the matching
    // test, so battle time is not counted twice.
    if (!instance.Claim(this)) return;
    // Emptied first so that a repeated Awake leaves two entries, artifactRemainCount0 and
    // artifactRemainCount1, and not four.
    artifactsRemainCount.clear();
    for (int i = 0; i < 2; ++i)
        artifactsRemainCount.emplace_back("artifactRemainCount" + std::to_string(i), 0, kCountRange);
    Vrel::MusicManager::battleSoundGate = &BattleDataManager::BattleSoundsAllowed;
}

void BattleDataManager::Update() {
    if (instance.get() != this) return;
    // Time is gathered here and stored once per refreshTime, which spares a write each frame. The
    // whole gathered sum is added, so the overshoot is kept: with a refreshTime of 1 and steps of
    // 0.4, the third frame adds 1.2.
    refreshCurTime += engine::Time::deltaTime();
    if (refreshCurTime < refreshTime) return;
    BattleTime.SetValue(BattleTime.Value() + refreshCurTime);
    refreshCurTime = 0;
}

void BattleDataManager::Init() {
    BattleMaxSkillNum.SetValue(setup.maxSkillNum);
    // One revive comes on top of the configured ones, so payLevelRevives 2 gives 3. Challenge mode
    // overrides this at the end of Init.
    SetCanReviveNum(setup.payLevelRevives + 1);
    ClearUserMedal();
    InitRemoveCurseMadel();
    InitBattleEventSeriesLv(setup.eventSeriesLv);
    BattleTime.SetValue(0);
    ClearAllRecord();
    UsedStageID.SetValue({});
    BattleNormalRoomMinTime.SetValue(0);
    ClearBattleOnceKillNum();
    BattleEvent10508Num.SetValue(0);
    BattleEventEatSuccessNum.SetValue(0);
    IsFirstTakeDamage.SetValue(true);
    IsFirstTakeDamageBeHeadShoot.SetValue(false);
    TakeDamageCounts.SetValue({});
    CauseDamageCounts.SetValue({});
    for (auto* v : {&ResistCursedNum, &RaidNum, &PassNum, &ShieldNum, &WaitForWorkAddAtk, &SaveLifeCount,
                    &ResurgenceCount, &NotDamagePassNormalRoom, &NotDamagePassEliteRoom, &NotDamagePassBossRoom})
        v->SetValue(0);
    AddReduceByPassRoom.SetValue(0);
    AddAtkByPassRoom.SetValue(0);
    BattlePassEventID.SetValue({});
    // Offers consume the run's recommended cards one per offer.
    std::vector<int32_t> recommended;
    for (SkillType card : SkillManager::GetRecommendSkillList(CardManager::WeaponProfession(), setup.playTimes))
        recommended.push_back(static_cast<int32_t>(card));
    RecommendSkillList.SetValue(std::move(recommended));
    if (auto* hero = Hero()) hero->SaveOtherInfos();
    // Must stay after the count set at the top, which would otherwise give revives back to this
    // mode.
    if (setup.schema == GameSchemaType::ChallengeModeSchma) SetCanReviveNum(0);
}

void BattleDataManager::SendMedalChange() { Vrel::VrelExtend::SendEvent(this, "MedalChange"); }

void BattleDataManager::ClearUserMedal() {
    // Written directly because SetUserMedal(0) would also report an item gain.
    BattleMedal.SetValue(0);
    Report(fight::MedalsChanged{0});
    SendMedalChange();
}

// Only series already in the map count: all drop to 0, then those named in the argument get their
// level. {1:3, 2:1} with {2:4, 9:5} becomes {1:0, 2:4}.
void BattleDataManager::InitBattleEventSeriesLv(const std::map<int32_t, int32_t>& playerSeriesLv) {
    Edit(BattleEventSeriesLv, [&](std::map<int32_t, int32_t>& m) {
        for (auto& [series, lv] : m) lv = 0;
        for (const auto& [series, lv] : playerSeriesLv)
            if (auto it = m.find(series); it != m.end()) it->second = lv;
    });
}

void BattleDataManager::ClearAllRecord() { BattleDataRecord.SetValue({{1, 0}, {2, 0}, {3, 0}}); }

void BattleDataManager::ClearBattleOnceKillNum() { BattleOnceKillNum.SetValue({{1, 0}, {2, 0}, {3, 0}, {4, 0}}); }

void BattleDataManager::InitUserMedal() {
    const int base = setup.roleStartMedal;
    // Reads the hero's final attributes, so it has to run after the cards that raise them. lrint
    // rounds halves to even by default: 10 plus 2.5 gives 12.
    SetUserMedal(static_cast<int>(std::lrint(static_cast<float>(base) + HeroFinal(SkillAttribute::StartMedalBonus))));
}

// Replaces the count, where AddUserMedal adds to it. A number outside 0 to kMedalRange.max is held
// at the nearer bound.
void BattleDataManager::SetUserMedal(int num) {
    BattleMedal.SetValue(std::clamp(num, 0, kMedalRange.max));
    SendMedalChange();
    Report(fight::ItemGained{kMedalItemType, num});
    Report(fight::MedalsChanged{BattleMedal.Value()});
}

void BattleDataManager::AddUserMedal(int num, bool haveAni) {
    if (num > 0) {
        // The block and the bonus apply to gains alone, so a payment takes exactly its amount. A
        // gain of 11 with a bonus of 0.25 is 13.75 and becomes 14.
        if (HeroFinal(SkillAttribute::CannotGainMedals) > 0) return;
        num = static_cast<int>(std::lrint((1 + HeroFinal(SkillAttribute::AllMedalBonus)) * static_cast<float>(num)));
        Report(fight::DailyTask{12, num});
    }
    // Summed wide and held inside the medals' bounds, so no gain or loss can wrap the count.
    const int64_t sum = static_cast<int64_t>(BattleMedal.Value()) + num;
    BattleMedal.SetValue(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, kMedalRange.max)));
    SendMedalChange();
    // ItemGained carries the gain with its bonus; MedalsChanged carries the new total.
    if (num > 0 && haveAni) {
        Report(fight::ItemGained{kMedalItemType, num});
        Vrel::MusicManager::PlaySoundMustPlay("Sound/get_medal");
    } else {
        Report(fight::MedalsChanged{BattleMedal.Value()});
    }
}

int BattleDataManager::GetRemoveCurseMadelVelue() { return DiscountedPrice(RemoveCurseMadel.Value()); }

// Each discount is cut down to a whole number, the second working on the result of the first: 99
// at a discount of 0.1 gives 89, and an endless factor of 0.5 makes that 44.
int BattleDataManager::DiscountedPrice(int value) {
    int p = static_cast<int>((1 - HeroFinal(SkillAttribute::ShopDiscount)) * static_cast<float>(value));
    if (setup.schema == GameSchemaType::EndlessDeepSchema)
        p = static_cast<int>(static_cast<float>(p) * setup.endlessShopDiscount);
    return p;
}

void BattleDataManager::SetBattleCurHp(int num, float maxNum) {
    BattleCurHp.SetValue(num);
    BattleMaxHp.SetValue(maxNum);
}

void BattleDataManager::RecordBattleData(BattleDataType type, int num) {
    int total = 0;
    // The new total is picked up inside the edit for the log line. A type missing from the map
    // starts from 0.
    Edit(BattleDataRecord, [&](std::map<int32_t, int32_t>& m) { total = (m[static_cast<int32_t>(type)] += num); });
    engine::Log::Info(std::string(RecordName(type)) + ":" + std::to_string(total));
    if (type == BattleDataType::Kills) {
        // Kills alone feed tasks and achievements, and they are passed the amount added, not the
        // total.
        Report(fight::DailyTask{5, num});
        Report(fight::Achievement{2, num});
    }
}

void BattleDataManager::AddBattleOnceKillNum(int32_t enemyType, int addNum) {
    Edit(BattleOnceKillNum, [&](std::map<int32_t, int32_t>& m) { m[enemyType] += addNum; });
}

int BattleDataManager::GetTakeDamageCount() {
    int sum = 0;
    for (const auto& [e, n] : TakeDamageCounts.Value()) sum += n;
    return sum;
}

int BattleDataManager::DamageElementAttributeCount(int32_t elementAttribute) {
    // Looked up with find because the map is const and a query must not add an entry; an element
    // without damage counts as 0.
    const auto& m = CauseDamageCounts.Value();
    auto it = m.find(elementAttribute);
    return it == m.end() ? 0 : it->second;
}

void BattleDataManager::AddEquipSkill() {
    for (int32_t card : setup.equipmentCards)
        CardManager::AddSkill(static_cast<SkillType>(card), CardSource::Equipment);
}

void BattleDataManager::AddTryOutSkill() {
    for (int32_t type : setup.tryOutSkills) CardManager::AddSkill(static_cast<SkillType>(type), CardSource::SelfChosen);
}

// `type` picks the effects: 1 the strengthening ones (isSkillUp), 2 the others, 0 both. The run
// methods below call it with 1 before the cards are dealt with and with 2 afterwards.
void BattleDataManager::AddEquipDeputySkills(int type) {
    CharacterManager* registry = CharacterManager::instance.get();
    CharacterBase* hero = registry ? registry->CurrentControllerPalyer.get() : nullptr;
    if (!hero) {
        engine::Log::Error("BattleDataManager: no controlled hero for the equipment deputy skills");
        return;
    }
    SkillController* cards = CardManager::AddCharacterSkillController(hero);
    for (const FightDeputySkill& deputy : setup.deputySkills) {
        // An entry without an effect or level is passed over silently, while an effect id missing
        // from the table is logged as a data error.
        if (deputy.effectId == 0 || deputy.lv < 1) continue;
        auto row = SkillEffectInfo::Find(deputy.effectId);
        if (!row) {
            engine::Log::Error("BattleDataManager: equipment part " + std::to_string(deputy.part) + " deputy skill " +
                               std::to_string(deputy.entry) + " names effect row " + std::to_string(deputy.effectId) +
                               ", which is not in the table; skipped");
            continue;
        }
        const SkillInfoList* effects = row->Effects(deputy.lv);
        if (!effects) continue;
        // Copies: two items with one effect row must not share trigger counters, nor one run the next's.
        for (const auto& effect : *effects) {
            if (effect->isSkillUp && (type == 0 || type == 1))
                cards->AddStrengthenSkillInfo(effect->Clone());
            else if (!effect->isSkillUp && (type == 0 || type == 2))
                cards->AddSkillInfo(effect->Clone());
        }
    }
}

// The starting medals come last so that bonuses from the cards just added count towards them.
void BattleDataManager::AddNewRunSkills(bool withTryOutSkills) {
    CardManager::Init();
    AddEquipDeputySkills(1);
    AddEquipSkill();
    if (withTryOutSkills) AddTryOutSkill();
    AddEquipDeputySkills(2);
    InitUserMedal();
}

// Equipment and try-out cards are not added again; the refresh takes their place between the two
// deputy passes. InitUserMedal is left out because it would replace the run's medals with the
// starting amount, so the present count is only reported.
void BattleDataManager::AddResumedRunSkills() {
    AddEquipDeputySkills(1);
    CardManager::AfreshSkillPropAndInfo();
    AddEquipDeputySkills(2);
    Report(fight::MedalsChanged{BattleMedal.Value()});
}

void BattleDataManager::EndOneGame() {
    if (auto* r = CharacterManager::instance.get()) r->Init();
}
