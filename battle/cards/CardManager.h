#pragma once
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "battle/cards/SkillController.h"
#include "battle/cards/SkillInfo.h"
#include "battle/cards/WeightUnits.h"
#include "battle/units/AttributeInfo.h"
#include "battle/units/EquipTypes.h"
#include "engine/core/Ref.h"
#include "framework/save/AutoSaveHashSet.h"
#include "framework/save/AutoSaveList.h"

class CharacterBase;

// Prop properties: a relic or a curse.
enum class PropProperty : int32_t { Gain = 1, Curse = 2 };
enum class PropType : int32_t;

// A run reward as the reward reveal shows it: a count of one item, props, or cards to choose from.
enum class SettlementItemType : int32_t {
    None = 0,
    Object = 1,
    Prop = 2,
    Skill = 3,
    RemoveCurse = 4,
    AllSkillChooseOne = 5
};
struct ItemInfo {
    int32_t num = 1;
    int32_t itemType = 0;
    std::vector<PropType> propTypes;
    std::vector<SkillType> skillTypes;
    SettlementItemType settlementItemType = SettlementItemType::None;

    ItemInfo() = default;
    ItemInfo(int32_t count, int32_t item)
        : num(count), itemType(item), settlementItemType(SettlementItemType::Object) {}
    static ItemInfo Props(std::vector<PropType> props) {
        ItemInfo info;
        info.propTypes = std::move(props);
        info.settlementItemType = SettlementItemType::Prop;
        return info;
    }
    static ItemInfo Skills(std::vector<SkillType> skills) {
        ItemInfo info;
        info.skillTypes = std::move(skills);
        info.settlementItemType = SettlementItemType::Skill;
        return info;
    }
};

// One saved card or prop of the run: its number and its holding. The saved lists keep the order
// of gain, which a resumed run replays.
struct SavedHolding : SkillInfoData {
    int32_t type = 0;
    void Fields(engine::FieldVisitor& v) {
        v("type", type);
        SkillInfoData::Fields(v);
    }
    // The saved form of a card or prop map, in its order.
    template <class K> static std::vector<SavedHolding> List(const Vrel::ExTools::DicPlus<K, SkillInfoData>& held) {
        std::vector<SavedHolding> list;
        list.reserve(held.keys.size());
        for (K key : held.keys) {
            SavedHolding saved;
            static_cast<SkillInfoData&>(saved) = held.dic.at(key);
            saved.type = static_cast<int32_t>(key);
            list.push_back(saved);
        }
        return list;
    }
};

// What the last granting effect asked a reward panel to show.
struct PendingReward {
    std::vector<ItemInfo> boxItems;    // the reveal's card choices
    std::vector<PropType> gainedProps; // the prop panel's gained list
    int upgradeCount = 0;              // cards the upgrade panel raises
};

// The run's cards and props per unit. Main thread only.
class CardManager {
public:
    // Each registered unit's skill controller (a component on the unit's object).
    static inline std::unordered_map<const CharacterBase*, engine::Ref<SkillController>> CharacterSkillList;

    // The unit's controller, reusing one already on its object, registered for the unit.
    static SkillController* AddCharacterSkillController(CharacterBase* unit);
    static SkillController* GetSkillController(const CharacterBase* unit);
    static void RemoveCharacterSkillController(const CharacterBase* unit);
    static void ClearCharacterSkillController() { CharacterSkillList.clear(); }
    // Adds the card to the controlled hero and sends "GetSkill"; false (logged) without a
    // controlled hero, for a skill type of 0 or less, or for a card already at level 2.
    static bool AddSkill(SkillType skillType, CardSource source = CardSource::SelfChosen);
    // The unit's controller gains the card; for the hero the run records it as gained and saves
    // the hero's cards.
    static bool AddSkill(CharacterBase* unit, SkillType skillType, CardSource source = CardSource::SelfChosen);
    // The controlled hero's level of the card; 0 when not held or without a hero.
    static int GetSkillLv(SkillType type);
    // ---- the hero's props and the run's cards (CardManagerRun.cpp) ----
    // The run's saved props in order of gain.
    static inline Vrel::AutoSaveList<SavedHolding> curPropLists{"curPropLists"};
    // Every card the hero gained in this run, removed ones included.
    static inline Vrel::AutoSaveList<int32_t> havedSkillList{"havedSkillList"};
    // Gains a prop for the hero: a curse is resisted by a curse shield unless the run resumes
    // (breakEffect); saved, with the curse bonus and the gain animation unless breakEffect. False
    // when nothing was gained (resisted, held already, no row or no hero).
    static bool AddProp(PropType type, CardSource skillSource = CardSource::SelfChosen, bool breakEffect = false);
    static bool AddProp(CharacterBase* unit, PropType type, CardSource source = CardSource::SelfChosen);
    static void RemoveProp(PropType type);
    static void RemoveProp(CharacterBase* unit, PropType type);
    static bool GetPlayerIsHaveProp(PropType propType);
    // The hero's (or the unit's) props in order of gain, all or of one property.
    static std::vector<PropType> GetCharacterProp();
    static std::vector<PropType> GetCharacterProp(PropProperty property);
    static std::vector<PropType> GetCharacterProp(const CharacterBase* unit);
    static std::vector<PropType> GetCharacterProp(const CharacterBase* unit, PropProperty property);
    // The prop's price after the hero's shop discount.
    static int GetCurrentPrice(PropType propType);
    // A new run: the saved props and the gained-card record start empty (each saved).
    static void Init();
    // Records a card as gained in this run (once).
    static void RecordGainedSkill(SkillType type);
    static bool HavedSkill(SkillType type);
    // The hero's cards without the equipment ones, latest gain first.
    static Vrel::ExTools::DicPlus<SkillType, SkillInfoData> GetSkillRemoveEquipSkill();
    // Removes the card from the hero, with the lost-card tip when asked.
    static void RemoveSkill(SkillType type, bool showRemoveTxt = true);
    static void RemoveSkill(CharacterBase* unit, SkillType type);

    // ---- the run's card offers and resume (CardManagerResume.cpp) ----
    // The hero's cards in order of gain, as saved; every gain and removal writes it.
    static inline Vrel::AutoSaveList<SavedHolding> curSkillList{"curSkillList"};
    // A resumed run: the saved cards (each at its level), then the saved props without their gain
    // side effects, then the hero's saved extra modifiers, and one attribute refresh.
    static void AfreshSkillPropAndInfo();
    // The hero controller's own card map; empty without a hero.
    static Vrel::ExTools::DicPlus<SkillType, SkillInfoData> GetSkill();
    // The hero's cards at level 1 / of source SelfChosen, in order of gain.
    static std::vector<SkillType> GetCanUpgradeSkill();
    static std::vector<SkillType> GetCanRemoveSkill();
    // An offer for the hero and the equipped weapon's profession (201 without a weapon).
    static std::vector<SkillType> RandomSkill(const std::vector<WeightSkillLibUnit>& weightSkillLibUnits,
                                              int skillcount = 1, bool isAllDifferentSKill = true);
    static int GetCurrentPrice(SkillType skillType);
    // The equipped weapon's profession; 201 without a weapon.
    static int WeaponProfession();
    // Props drawn from the library, none the hero holds.
    static std::vector<PropType> RandomProp(std::vector<WeightItemLibUnit>& weightPropLibUnits, int count = 1);
    // The prop cards of an offer: in endless mode each of the count slots becomes two with the
    // mode's chance (one gameplay draw per slot), then one draw of props for the total.
    static std::vector<PropType> RandomPropCards(std::vector<WeightItemLibUnit>& weightPropLibUnits, int count = 1);
    // Granting effects on the hero: choices of random cards, random relics and curses, and card
    // upgrades, each shown by its panel (the content waits in `pendingReward` for it).
    static void GetRandomSelectSkill(int num);
    static void GetRandomProps(int gainNum, int cursedNum);
    static void UpdateRandomSkillCards(int num);
    // Granting a secret technique: nothing in a run.
    static void GetUpanishad() {}
    // A persistent extra modifier on the unit through its controller; the change of the final
    // value, 0 for a unit without one.
    static float AddAttribute(CharacterBase* character, SkillAttribute skillAttribute,
                              SkillAttributeType skillAttributeType, float value);
    // The suit of a profession: 0 general, 100-199 melee, 200-299 ranged, 300-399 spell, any other
    // number general.
    static EquipSuit FormJobGetType(int job);
    static inline PendingReward pendingReward;
    // Adds the type to one of the player's collected sets (saved) when it is missing.
    static void RecordCollected(Vrel::AutoSaveHashSet<int32_t>& collected, int32_t type);

private:
    static void SavePropList(CharacterBase& hero);
    static void SaveSkillList(const CharacterBase* unit);
    // While a resumed run replays its saved cards the saved list stays as loaded.
    static inline bool restoringCards = false;
};
