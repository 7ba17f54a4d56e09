/*
 * Computes the hero's attributes and stores the star level of each profession. Event listeners
 * raise a dirty flag, and the end-of-frame hook lowers it and runs RefreshCharacterAttributes, so
 * several changes in one frame cost one pass. That pass gathers modifiers into per-attribute
 * stores and plain numbers into the base map, folds the two into the final map, and then applies
 * the star level's flat and percentage bonus to four of the results. GetFight and the list of
 * displayed values read the final map. The star levels sit in a saved dictionary behind static
 * methods, and its start-up fill has to come before the first recompute, which looks up a star row
 * by that level.
 */
#include "heroes/RoleManager.h"

#include <any>
#include <cmath>

#include "battle/units/CharacterManager.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ArtifactManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"

namespace {

using A = SkillAttribute;

// The saved star levels follow the save: a replaced save is read again at the next use.
Vrel::AutoSaveDict<int32_t, int32_t>& StarLevels() {
    // Built at the first call, and registered once right after it, because the initializer of a
    // function-local static runs a single time.
    static Vrel::AutoSaveDict<int32_t, int32_t> levels{RoleManager::kStarLvKey, {}};
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "RoleManager star levels", levels,
        [] { return Vrel::AutoSaveDict<int32_t, int32_t>{RoleManager::kStarLvKey, {}}; }, true);
    return levels;
}

// Picks the hero row in a recompute and shuts out the set's main values, the artifacts, the codex
// and the star's final bonus.
bool IsChallengeRun() { return GameManager::gameSchemaType == GameSchemaType::ChallengeModeSchma; }

// A part absent from the set and a part mapped to null both come back as null, so callers need one
// check.
std::shared_ptr<EquipData> Piece(const EquippedMap& set, EquipPart part) {
    const auto it = set.find(part);
    return it == set.end() ? nullptr : it->second;
}

template <class Row> bool EnsureRows(const char* path) {
    using Group = Vrel::StaticGroup<Row>;
    // A table that was loaded but has no rows counts as not loaded and is read again at the next
    // call.
    if (Group::HasReloaded() && !Group::Infos().empty()) return true;
    if (Group::ReloadFromJsonFile(path)) return true;
    engine::Log::Error(std::string("RoleManager: the table '") + path + "' could not be read");
    return false;
}

} // namespace

// ---- rows ----

void RoleInfo::Fields(engine::FieldVisitor& v) {
    v("hp", hp);
    v("atk", atk);
    v("crit", crit);
    v("criticalDamage", criticalDamage);
    v("collisionDefense", collisionDefense);
    v("bulletDefense", bulletDefense);
    v("atkInterval", atkInterval);
    v("speed", speed);
    v("damagerelief", damagerelief);
    v("Repulse", Repulse);
    v("atkSpeedLimit", atkSpeedLimit);
    v("injuryInterval", injuryInterval);
    v("medal", medal);
    v("skill", skill);
    v("item", item);
    v("item1", item1);
    v("rest", rest);
    v("activity", activity);
    v("starLevel", starLevel);
    v("attribute", attribute);
    Vrel::StaticInfo::Fields(v);
}

bool RoleInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    // An unfinished row is left alone: its cells may not be read yet, and dividing at several
    // calls would shrink a value more than once.
    if (!progressInfo.IsFinished) return false;
    // A cell of 1500 becomes 1.5. The other numeric cells, such as atk, speed and atkSpeedLimit,
    // keep the table's own unit.
    for (float* f : {&crit, &criticalDamage, &atkInterval, &damagerelief, &injuryInterval, &rest, &activity, &attribute})
        *f /= 1000.0f;
    return false;
}

void RoleStarUpDataInfo::Fields(engine::FieldVisitor& v) {
    v("profession", profession);
    v("level", level);
    v("describe", describe);
    // Read as raw text here; OnFieldLoadProgress turns it into the effect list once the row is
    // complete, since parsing also needs the level.
    v("effect", effectText);
    v("effect1", effect1);
    v("effect2", effect2);
    v("require", require);
    Vrel::StaticInfo::Fields(v);
}

bool RoleStarUpDataInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (!progressInfo.IsFinished) return false;
    // A cell of 50 becomes 0.05, which the recompute uses as a factor of 1.05.
    effect2 /= 1000.0f;
    const EffectCellOrigin origin{kTablePath, IdStr(), "effect"};
    try {
        effect = SkillEffectParser::ParseStarUpList(effectText, level, origin);
    } catch (const SkillEffectError& e) {
        // Emptied before the rethrow, so the row keeps no entries from an earlier parse.
        effect.clear();
        SkillEffectParser::LogBadCell(SkillEffectParser::CellErrorText(level, "effect", effectText), origin,
                                      effectText, e.what(), "the star-level table is not loaded");
        // Logging alone would let the load go on with a level that grants no effects, so the error
        // is passed on to the caller.
        throw;
    }
    return false;
}

// ---- the manager ----

RoleManager& RoleManager::Instance() {
    static RoleManager manager;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "RoleManager", manager);
    // Called at each access because an engine reset can drop the hook while this object lives on.
    // It returns at once while the hook is still registered.
    manager.EnsureHooks();
    return manager;
}

RoleManager::RoleManager() { totalValue.Clear(); }

// The bus may be gone at exit; its listeners reach the manager through Instance() only.
RoleManager::~RoleManager() = default;

void RoleManager::EnsureHooks() {
    // Engine::Reset drops the hook and the bus's listeners together: both come back here.
    if (hook_.registered()) return;
    // Handles from before the reset are taken off first, so a listener the bus still holds cannot
    // end up registered twice.
    for (const auto& l : listeners_) Vrel::VrelExtend::RemoveEventListener(nullptr, l);
    listeners_.clear();
    auto dirty = [](Vrel::GameEvent&) { Instance().IsCharacterAttributes = true; };
    for (const char* name : {EquipManager::kChangeEvent, "ActivationEquipAttribute", "ArtifactItemChange"})
        listeners_.push_back(Vrel::VrelExtend::AddEventListener(nullptr, name, dirty, -1));
    // The star-up says whether the starred hero is the one worn: only then is a recompute due.
    listeners_.push_back(Vrel::VrelExtend::AddEventListener(
        nullptr, kStarUpEvent,
        [](Vrel::GameEvent& e) {
            // Null when the event carries no bool; that case is logged and counts as "not worn".
            const bool* worn = e.Arg<bool>(0);
            if (!worn) engine::Log::Error(std::string("RoleManager: \"") + kStarUpEvent + "\" came without its bool");
            Instance().IsCharacterAttributes = worn && *worn;
        },
        -1));
    // After the scheduler's pass, so that what its delayed calls change counts in this frame.
    hook_.Ensure(engine::FramePhase::EndOfFrame, [] { Instance().EndOfFrame(); }, 100);
}

void RoleManager::EndOfFrame() {
    if (!IsCharacterAttributes) return;
    // Lowered before the recompute, so that a change event raised during it marks the next frame
    // instead of being wiped out.
    IsCharacterAttributes = false;
    RefreshCharacterAttributes();
}

void RoleManager::StartUp() {
    // Has to run before the recompute marked below, which reads the saved levels. A profession
    // without one would count as level 0 and get the bonus of the wrong star row, or none.
    InitAllRoleStarLv();
    IsCharacterAttributes = true;
}

bool RoleManager::EnsureTable() { return EnsureRows<RoleInfo>(kTablePath); }
bool RoleManager::EnsureStarTable() { return EnsureRows<RoleStarUpDataInfo>(RoleStarUpDataInfo::kTablePath); }

// Rebuilds everything from scratch, so running it twice on the same inputs gives the same result.
// AddInfo files modifiers in the stores, plain values go straight into `base`, and
// RefreshAllAttributes joins them. Whatever is added after that call must act on `final` directly,
// as the star bonus does.
bool RoleManager::RefreshCharacterAttributes() {
    ++refreshCount;
    // Without emptying this list and the stores, each recompute would stack the same effects on
    // top of the last.
    roleSkillInfos.clear();
    changeCharacterAttributes = MakeAttributeStores();

    const EquippedMap set = EquipManager::EquippedEquipment();
    // The first deputy skill of each worn piece acts on the hero's attributes.
    for (const auto& [part, piece] : set) {
        if (!piece || piece->equipDeputySkills.empty()) continue;
        const EquipDeputySkill& deputy = piece->equipDeputySkills.front();
        // Effect id 0 or a level below 1 means there is nothing to look up.
        if (deputy.effectId == 0 || deputy.curLv < 1) continue;
        auto row = SkillEffectInfo::Find(deputy.effectId);
        const SkillInfoList* effects = row ? row->Effects(deputy.curLv) : nullptr;
        if (!effects) continue;
        // Entries marked isSkillUp are left out. The others are wrapped one by one, since AddInfo
        // takes a list.
        for (const auto& info : *effects)
            if (info && !info->isSkillUp) AddInfo({info});
    }

    baseCharacterAttributes = AttributeValues{};
    AttributeValues& final = *finalCharacterAttributes;
    // Assigned through the reference: putting a new object into the shared pointer would leave its
    // other holders with the old values.
    final = AttributeValues{};

    const auto weapon = Piece(set, EquipPart::Weapon);
    const auto weaponRow = weapon ? weapon->StaticInfo() : nullptr;
    const bool challenge = IsChallengeRun();
    // The worn weapon decides the profession; with that part empty, the equipment manager's
    // current one is used.
    const int32_t profession = weaponRow ? weaponRow->profession : EquipManager::GetCurProfession();
    EnsureTable();
    // In a challenge run profession 201 reads row 201; in other modes row 1 is read whatever the
    // profession.
    const int32_t rowId = challenge ? profession : kHeroRow;
    auto row = Vrel::StaticGroup<RoleInfo>::GetStaticInfoById(rowId);
    // Noted before a default row takes the missing one's place, because it is the return value.
    const bool hasRow = row != nullptr;
    if (!row) {
        engine::Log::Error("RoleManager: no hero row " + std::to_string(rowId) + " in " + kTablePath +
                           "; the hero's base values are the defaults");
        row = std::make_shared<RoleInfo>();
    }

    // A weapon's pace, cap and speed replace those of the hero row; they are not added to them.
    // Knockback has no column to fall back on and is 3 without a weapon.
    const float interval = weaponRow ? weaponRow->atkInterval : row->atkInterval;
    const float cap = weaponRow ? weaponRow->atkIntervalLimit : row->atkSpeedLimit;
    const float moveSpeed = weaponRow ? weaponRow->speed : row->speed;
    const float knockback = weaponRow ? weaponRow->repel : 3.0f;

    AttributeValues& base = baseCharacterAttributes;
    base[A::MaxHp] = static_cast<float>(row->hp);
    base[A::Attack] = row->atk;
    base[A::MagicDefense] = static_cast<float>(row->bulletDefense);
    base[A::PhysicalDefense] = static_cast<float>(row->collisionDefense);
    base[A::MoveSpeed] = moveSpeed;
    base[A::AttackSpeed] = interval;
    base[A::CritRate] = row->crit;
    base[A::CritMultiplier] = row->criticalDamage;
    // The literals here do not depend on the hero row; a weapon override further down can still
    // replace them.
    base[A::BulletSpeed] = 20.0f;
    base[A::KnockbackDistance] = knockback;
    base[A::ChargeDamageFactor] = 1.5f;
    base[A::CampHealRatio] = row->rest;
    base[A::HurtInterval] = row->injuryInterval;
    base[A::BulletLifetime] = 5.0f;
    base[A::DiceCount] = 3.0f;
    base[A::DiceRerolls] = 2.0f;
    base[A::AttackSpeedCap] = cap;
    base[A::CampAttackUpgradeValue] = row->activity;
    base[A::SkillChoiceCardCount] = 3.0f;
    // These share the starting value 1, so a modifier of 20 percent of base gives 1.2.
    for (A a : {A::HealBonus, A::IceFactor, A::FireFactor, A::EarthFactor, A::WindFactor, A::FrontArrow,
                A::EliteRewardPropCount, A::HitRate, A::ActionSpeed, A::WindElementFactor, A::WaterElementFactor,
                A::FireElementFactor, A::EarthElementFactor, A::ElementSwordSpinFactor})
        base[a] = 1.0f;
    // The element sword's pace: the sword skills divide by it.
    base[A::ElementSwordDamageInterval] = 0.5f;

    // Comes after the defaults, which would otherwise overwrite it, and before the set's main
    // values, which are added on top of an overridden number.
    if (weaponRow)
        for (const auto& o : weaponRow->overrideAttributes) {
            const auto i = static_cast<int32_t>(o.skillAttribute);
            // The number comes from table data, so its range is checked before it is used as an
            // index.
            if (i < 0 || i >= kSkillAttributeCount) {
                engine::Log::Error("RoleManager: weapon " + weaponRow->IdStr() + " overrides attribute " +
                                   std::to_string(i) + ", which does not exist; skipped");
                continue;
            }
            base[o.skillAttribute] = o.value;
        }

    if (!challenge) {
        // Indexed by equipment type less one: type 1 adds to attack, 2 to max HP, 3 to physical
        // and 4 to magic defence. The artifact sums below follow the same order.
        const A byType[] = {A::Attack, A::MaxHp, A::PhysicalDefense, A::MagicDefense};
        // Part numbers start at 1 and are expected to run without gaps up to the size of the set.
        for (int32_t part = 1; part <= static_cast<int32_t>(set.size()); ++part) {
            const auto piece = Piece(set, static_cast<EquipPart>(part));
            const auto pieceRow = piece ? piece->StaticInfo() : nullptr;
            // A type outside 1..4 would index past byType, so such a piece adds no main value.
            if (!pieceRow || pieceRow->type < 1 || pieceRow->type > 4) continue;
            base[byType[pieceRow->type - 1]] += static_cast<float>(piece->MainValue());
        }
        if (!GameManager::isInTryOut) {
            const auto sums = ArtifactManager::GetAllArtifactEffect(3);
            // Relies on at most four sums, one for each entry of byType.
            for (size_t i = 0; i < sums.size(); ++i) base[byType[i]] += static_cast<float>(sums[i]);
            // Codex effects go through AddInfo and become modifiers or deferred skills, whereas
            // the artifact sums raise the base that percentages work on.
            for (const auto& list : EquipManager::GetAllCollectEquipAttributes()) AddInfo(list);
        }
    }

    // The star's effect list is filed before the fold and counts in challenge runs too; its flat
    // and percentage parts wait until after the fold.
    const auto star = GetRoleStarLvInfo(profession, GetRoleStarLv(profession));
    if (star) AddInfo(star->effect);

    // Modifiers filed after this point would not show until the next recompute, and that one
    // empties the stores first.
    RefreshAllAttributes();

    if (!challenge && star) {
        // The flat part is added first and then scaled along with the rest. With effect1 = 10 and
        // effect2 = 0.1, attack 100 becomes 1.1 x 110 = 121 and max HP 1000 becomes 1.1 x 1045 =
        // 1149.5.
        const float l = static_cast<float>(star->effect1);
        const float p = 1.0f + star->effect2;
        final[A::Attack] = p * (final[A::Attack] + l);
        final[A::MaxHp] = p * (final[A::MaxHp] + 4.5f * l);
        final[A::PhysicalDefense] = p * (final[A::PhysicalDefense] + 0.5f * l);
        final[A::MagicDefense] = p * (final[A::MagicDefense] + 0.5f * l);
    }

    // Only the first recompute sets the shown values itself. Later ones leave them alone, so
    // RolePanel can compare old with new and show the difference.
    if (!isAlreadyInit) {
        GetCurAttributeVal();
        isAlreadyInit = true;
    }
    return hasRow;
}

int32_t RoleManager::GetFight() const {
    const AttributeValues& f = *finalCharacterAttributes;
    const float a = f[A::Attack], h = f[A::MaxHp], c = f[A::CritRate], m = f[A::CritMultiplier];
    const float pd = f[A::PhysicalDefense], md = f[A::MagicDefense], b = f[A::Block], d = f[A::Dexterity];
    // The crit term is the average factor per hit: a rate of 0.2 and a multiplier of 1.5 give 0.3
    // + 1 - 0.2 = 1.1. Block or dexterity of 100 each doubles the HP part. Attack 100 with that
    // crit, both defences 10, HP 300 and no block or dexterity gives 330 + 30 + 30 + 200, about
    // 590.
    const float power = (a * ((c * m + 1.0f) - c) * 3.0f + pd * 3.0f + md * 3.0f) +
                        (h * 0.6666667f / (100.0f / (b + 100.0f))) / (100.0f / (d + 100.0f));
    return static_cast<int32_t>(power);
}

std::vector<int> RoleManager::GetNewAttributeVal() const {
    const AttributeValues& f = *finalCharacterAttributes;
    // Power has to stay first: RolePanel compares the front entries to decide whether a tip is
    // due.
    return {GetFight(),
            static_cast<int>(f[A::Attack]),
            static_cast<int>(f[A::MaxHp]),
            static_cast<int>(f[A::PhysicalDefense]),
            static_cast<int>(f[A::MagicDefense]),
            static_cast<int>(f[A::Dodge])};
}

void RoleManager::GetCurAttributeVal() {
    const auto now = GetNewAttributeVal();
    // The first call takes the whole list; later ones overwrite entry by entry up to the shorter
    // length, so the size stays as it was.
    if (curAttributeVal.empty())
        curAttributeVal = now;
    else
        for (size_t i = 0; i < now.size() && i < curAttributeVal.size(); ++i) curAttributeVal[i] = now[i];
}

std::shared_ptr<RoleStarUpDataInfo> RoleManager::GetRoleStarLvInfo(int32_t profession, int32_t level) {
    EnsureStarTable();
    // Profession 201 at level 3 is row 20103. Levels must stay below 100: level 100 of 201 would
    // give 20200, the id of level 0 of 202.
    return Vrel::StaticGroup<RoleStarUpDataInfo>::GetStaticInfoById(profession * 100 + level);
}

// A profession not listed here, 101 for example, gets index 0.
int32_t RoleManager::GetProfessionEnumIndex(int32_t profession) {
    switch (profession) {
    case 102: return 1;
    case 201: return 2;
    case 202: return 3;
    case 303: return 4;
    default: return 0;
    }
}

// Entries added outside a recompute last until the next one, which empties both places they can go
// to. Null entries are skipped.
void RoleManager::AddInfo(const SkillInfoList& infos) {
    for (const auto& info : infos) {
        if (!info) continue;
        if (info->type == SkillTriggerType::Immediate)
            TriggerSkill(*info);
        else
            roleSkillInfos.push_back(info);
    }
}

void RoleManager::TriggerSkill(const DataStruct::SkillInfo& info) {
    // The modifier always goes to the hero, whatever its target mark says.
    for (SkillAttribute a : info.infos.keys) {
        // Each attribute in `keys` needs its entry in `dic`; at() throws for a missing one instead
        // of adding an empty modifier.
        const AddAttributeInfo& m = info.infos.dic.at(a);
        AddCharacterAttribute(info.id, info.attributeSource, info.type, a, m.valueType, m.roomNum, m.hasAtkCountlimit,
                              m.value, m.atkCount);
    }
}

void RoleManager::AddCharacterAttribute(int32_t id, AttributeSource attributeSource, SkillTriggerType triggerType,
                                        SkillAttribute attribute, SkillAttributeType valueType, int32_t roomNum,
                                        bool hasAtkCountlimit, float value, int32_t atkCount) {
    // Searched with find, so an attribute that MakeAttributeStores gave no store is reported and
    // does not get one by accident.
    const auto it = changeCharacterAttributes.dic.find(attribute);
    if (it == changeCharacterAttributes.dic.end()) {
        engine::Log::Error("RoleManager: attribute " + std::to_string(static_cast<int32_t>(attribute)) +
                           " has no modifier store; the modifier of " + std::to_string(id) + " is dropped");
        return;
    }
    it->second.Add(id, attributeSource, triggerType, valueType, value, roomNum, hasAtkCountlimit, atkCount);
}

void RoleManager::RefreshAllAttributes() {
    for (SkillAttribute a : CharacterManager::allAttributes()) (*finalCharacterAttributes)[a] = RefreshAttribute(a, false);
}

float RoleManager::RefreshAttribute(SkillAttribute attribute, bool isSkill) {
    // totalValue is one scratch object shared by all attributes; without clearing it, the last
    // attribute's percentages would leak into this one.
    ClearTotalValue();
    const auto it = changeCharacterAttributes.dic.find(attribute);
    if (it != changeCharacterAttributes.dic.end()) it->second.GetTotalValue(totalValue, isSkill);
    // Base 100 with 20 percent of base, 5 fixed and 10 percent of total gives (1.2 x 100 + 5) x
    // 1.1 = 137.5.
    return GetValue(baseCharacterAttributes[attribute]);
}

// ---- star levels ----

void RoleManager::InitAllRoleStarLv() {
    auto& levels = StarLevels();
    auto dic = levels.Value();
    EnsureTable();
    for (RoleProfession p : RoleProfessions::All) {
        if (dic->count(p)) continue;
        const auto row = Vrel::StaticGroup<RoleInfo>::GetStaticInfoById(p);
        // The 0 is stored like a real level, so the next start-up finds the key and does not look
        // for the row again.
        if (!row)
            engine::Log::Error("RoleManager: no role row " + std::to_string(p) + " for its starting star level; 0");
        (*dic)[p] = row ? row->starLevel : 0;
    }
    // Saved once after the loop, not for each profession.
    levels.Save();
}

int32_t RoleManager::GetRoleStarLv(int32_t profession) {
    const auto& dic = *StarLevels().Value();
    // Searched with find so that asking adds no key: a stray 0 would make InitAllRoleStarLv skip
    // the profession's starting level.
    const auto it = dic.find(profession);
    return it == dic.end() ? 0 : it->second;
}

void RoleManager::SetRoleStarLv(int32_t profession, int32_t level) {
    auto& levels = StarLevels();
    (*levels.Value())[profession] = level;
    levels.Save();
}

bool RoleManager::PayAndStarUp(int32_t profession, const std::vector<ResourceItem>& cost, int32_t maxLevel) {
    auto* user = UserDataManager::instance();
    const int32_t lv = GetRoleStarLv(profession);
    // The checks are finished before anything is taken. Once one fails, `ok` stays false and the
    // remaining counts are not asked for.
    bool ok = user && lv < maxLevel;
    for (const auto& item : cost) ok = ok && UserDataManager::GetItemCount(item.itemType) >= item.num;
    if (!ok) return false;
    Vrel::DataCoder::Group together; // the items and the level land as one change
    // Amounts of zero or less are passed over, since negating a negative one would hand items out.
    for (const auto& item : cost)
        if (item.num > 0) user->AddUserItem(item.itemType, -item.num, false);
    SetRoleStarLv(profession, lv + 1);
    return true;
}

// Returned by value: changing the result does not touch the saved levels.
std::unordered_map<int32_t, int32_t> RoleManager::RoleProfessionStarLvDic() { return *StarLevels().Value(); }
