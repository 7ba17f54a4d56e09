// The card keeper's resume of a run, the hero's card lists, the offers drawn for the hero and the
// granting effects that open a reward panel.
#include <algorithm>
#include <map>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/cards/SkillManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StateRegistry.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"

namespace {

// Null when there is no character manager or no controlled unit, so callers must test the result
// before using it.
CharacterBase* Hero() {
    CharacterManager* registry = CharacterManager::instance.get();
    return registry ? registry->CurrentControllerPalyer.get() : nullptr;
}

// Null either without a hero or when the hero has no skill controller; the card lists below turn
// both cases into an empty result.
const SkillController* HeroCards() {
    CharacterBase* hero = Hero();
    return hero ? CardManager::GetSkillController(hero) : nullptr;
}

// The run's reward libraries, as the run set them up.
const FightSetup* RewardLibraries() {
    // The returned pointer refers to the run's shared setup, not to a copy, so callers must copy a
    // library before passing it to something that may change it.
    const FightSetup& setup = BattleDataManager::setup;
    if (!setup.hasRewardLibraries) {
        engine::Log::Error("CardManager: the run gave no reward libraries (\"table/table_role\" row 1)");
        return nullptr;
    }
    return &setup;
}

} // namespace

void CardManager::AfreshSkillPropAndInfo() {
    // Replays the saved run on the hero in a fixed order: cards, then props, then the saved
    // attribute changes, and a refresh at the end. Without a hero nothing is read or changed.
    CharacterBase* hero = Hero();
    if (!hero) {
        engine::Log::Error("CardManager: no controlled hero to resume the run's cards and props on");
        return;
    }
    // Read everything first: replaying the cards and props must not overwrite what it replays.
    const auto cards = curSkillList.Value();
    // A real copy of the list, because AddSkill below works on the same stored value. A save
    // without the list becomes an empty vector, and the loop simply does not run.
    const std::vector<SavedHolding> savedCards = cards ? *cards : std::vector<SavedHolding>{};
    const auto props = curPropLists.Value();
    const std::vector<SavedHolding> savedProps = props ? *props : std::vector<SavedHolding>{};
    using SavedOthers = std::map<SkillAttribute, SaveBaseAttributeInfo>;
    const auto others = Vrel::DataCoder::LoadDict<SkillAttribute, SaveBaseAttributeInfo, SavedOthers>("OtherInfos");

    // Until every card is back the saved list stays whole, so a run stopped during the replay
    // still resumes with all of its cards.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::Keep(
        engine::StateLayer::Game, "CardManager restoring cards", CardManager::restoringCards);
    // Raised just for the card loop. It has to be down again before SaveSkillList, which writes
    // the finished list once.
    restoringCards = true;
    for (const SavedHolding& card : savedCards) {
        const auto type = static_cast<SkillType>(card.type);
        // Kept, as it was when gained: a card without a row has no effects, but stays the hero's.
        if (!SkillManager::GetSkillInfo(type))
            engine::Log::Warning("CardManager: saved \"curSkillList\" holds card " + std::to_string(card.type) +
                                 ", which is not in \"table/table_skill\"; it is restored without effects");
        // Levels outside 1 to 2 are pulled to the nearest bound: a saved 0 comes back as 1 and a
        // saved 5 as 2. Since the level is also the number of AddSkill calls below, a 0 would
        // otherwise lose the card.
        const int lv = std::clamp(card.lv, 1, 2);
        if (lv != card.lv)
            engine::Log::Error("CardManager: saved \"curSkillList\" holds card " + std::to_string(card.type) +
                               " at level " + std::to_string(card.lv) + "; it is restored at level " +
                               std::to_string(lv));
        // A level-2 card is gained, then raised.
        for (int i = 0; i < lv; ++i) AddSkill(type, card.source);
    }
    restoringCards = false;
    SaveSkillList(hero);

    // The true is breakEffect. It keeps a saved curse from being blocked by the hero's curse
    // resistance, which would drop a curse the run already had and use up a charge.
    for (const SavedHolding& prop : savedProps) AddProp(static_cast<PropType>(prop.type), prop.source, true);

    if (others)
        for (const auto& [attribute, saved] : *others) {
            // Builds new shared records from the saved ones, so the hero's list does not point
            // into the loaded data, which goes away when this method returns.
            auto list = std::make_shared<BaseAttributeList>();
            for (const BaseAttributeInfo& info : saved.baseAttributeInfos)
                list->push_back(std::make_shared<BaseAttributeInfo>(info));
            hero->SetChangeCharacterAttributes(attribute, std::move(list));
        }
    // Runs after cards, props and saved changes are in place, and also when no attributes were
    // saved, so the final values take in everything replayed above.
    hero->RefreshAllAttributes();
}

// Returns a copy, so changing the result does not change the hero's cards.
Vrel::ExTools::DicPlus<SkillType, SkillInfoData> CardManager::GetSkill() {
    const SkillController* controller = HeroCards();
    return controller ? controller->curSkillInfos : Vrel::ExTools::DicPlus<SkillType, SkillInfoData>{};
}

// A card qualifies at level 1; level 2 is the highest a card is restored at. The result follows
// the order of the controller's keys, and dic.at relies on keys and dic holding the same cards.
std::vector<SkillType> CardManager::GetCanUpgradeSkill() {
    std::vector<SkillType> out;
    if (const SkillController* controller = HeroCards())
        for (SkillType t : controller->curSkillInfos.keys)
            if (controller->curSkillInfos.dic.at(t).lv == 1) out.push_back(t);
    return out;
}

// Cards from another source, such as equipment, are left out, so a caller offering this list
// cannot take them from the hero.
std::vector<SkillType> CardManager::GetCanRemoveSkill() {
    std::vector<SkillType> out;
    if (const SkillController* controller = HeroCards())
        for (SkillType t : controller->curSkillInfos.keys)
            if (controller->curSkillInfos.dic.at(t).source == CardSource::SelfChosen) out.push_back(t);
    return out;
}

int CardManager::WeaponProfession() { return BattleDataManager::setup.weaponProfession; }

// Passes the hero's current cards and the weapon profession along with the library, so the draw
// can take both into account. Without a hero the held cards are empty.
std::vector<SkillType> CardManager::RandomSkill(const std::vector<WeightSkillLibUnit>& weightSkillLibUnits,
                                                int skillcount, bool isAllDifferentSKill) {
    return SkillManager::RandomSkill(GetSkill(), WeaponProfession(), weightSkillLibUnits, skillcount,
                                     isAllDifferentSKill);
}

// Starts from the card row's value and applies the run's discount. A card without a row costs 0.
int CardManager::GetCurrentPrice(SkillType skillType) {
    const auto row = SkillManager::GetSkillInfo(skillType);
    return row ? BattleDataManager::DiscountedPrice(row->value) : 0;
}

std::vector<PropType> CardManager::RandomProp(std::vector<WeightItemLibUnit>& weightPropLibUnits, int count) {
    return PropManager::RandomProp(GetCharacterProp(), weightPropLibUnits, count);
}

std::vector<PropType> CardManager::RandomPropCards(std::vector<WeightItemLibUnit>& weightPropLibUnits, int count) {
    int total = count;
    // Endless runs roll once per requested slot, and each success asks for one more prop. With
    // count 3 the request ends between 3 and 6; the extra props come from the same library as the
    // rest.
    if (BattleDataManager::setup.schema == GameSchemaType::EndlessDeepSchema) {
        const float chance = BattleDataManager::setup.endlessCurseChance;
        for (int slot = 0; slot < count; ++slot)
            if (engine::Random::Gameplay().Range(0.0f, 1.0f) <= chance) ++total;
    }
    return RandomProp(weightPropLibUnits, total);
}

float CardManager::AddAttribute(CharacterBase* character, SkillAttribute skillAttribute,
                                SkillAttributeType skillAttributeType, float value) {
    // A null unit and a unit without a controller end the same way: a warning, nothing added and 0
    // returned.
    SkillController* controller = character ? GetSkillController(character) : nullptr;
    if (!controller) {
        engine::Log::Warning("CardManager: no skill controller for a unit gaining attribute " +
                             std::string(SkillAttributeName(skillAttribute)) + "; nothing added");
        return 0;
    }
    return controller->AddAttribute(skillAttribute, skillAttributeType, value);
}

// The hundreds of the job number pick the suit: 100 to 199 melee, 200 to 299 ranged, 300 to 399
// spell. Job 250 gives RangedSuit, while 50 and 400 both fall through to General.
EquipSuit CardManager::FormJobGetType(int job) {
    if (job >= 100 && job < 200) return EquipSuit::MeleeSuit;
    if (job >= 200 && job < 300) return EquipSuit::RangedSuit;
    if (job >= 300 && job < 400) return EquipSuit::SpellSuit;
    return EquipSuit::General;
}

void CardManager::GetRandomSelectSkill(int num) {
    CharacterBase* hero = Hero();
    const FightSetup* row = RewardLibraries();
    if (!hero || !row || num < 1) return;
    // The attribute is a float and the cast drops its fraction, so 2.9 gives 2 cards per choice
    // and anything below 1 is refused below.
    const int perChoice = static_cast<int>(hero->Final(SkillAttribute::SkillChoiceCardCount));
    if (perChoice < 1) {
        engine::Log::Error("CardManager: the hero's cards per choice is " + std::to_string(perChoice) +
                           "; no card choice is offered");
        return;
    }
    const std::vector<SkillType> drawn = RandomSkill(row->rewardCards, num * perChoice, true);
    // num groups of perChoice; a short draw leaves the last groups short or empty.
    std::vector<ItemInfo> groups;
    for (int g = 0; g < num; ++g) {
        // Both bounds are capped at the number drawn, which keeps the iterators inside the vector.
        // With num 3, perChoice 3 and 4 cards drawn, the groups take 0 to 3, 3 to 4 and 4 to 4, so
        // they hold 3, 1 and 0 cards.
        const size_t from = std::min(drawn.size(), static_cast<size_t>(g * perChoice));
        const size_t to = std::min(drawn.size(), from + static_cast<size_t>(perChoice));
        groups.push_back(ItemInfo::Skills(
            {drawn.begin() + static_cast<std::ptrdiff_t>(from), drawn.begin() + static_cast<std::ptrdiff_t>(to)}));
    }
    // Stored before the event is pushed, because CardChoicesDrawn carries no cards itself.
    pendingReward.boxItems = std::move(groups);
    FightEvents::Current().Push(fight::CardChoicesDrawn{});
}

void CardManager::GetRandomProps(int gainNum, int cursedNum) {
    const FightSetup* row = RewardLibraries();
    if (!row) return;
    std::vector<PropType> drawn;
    // RandomProp takes its library by non-const reference. Drawing from copies leaves the run's
    // own libraries as they were for the next offer.
    std::vector<WeightItemLibUnit> props = row->rewardProps;
    std::vector<WeightItemLibUnit> curses = row->rewardCurses;
    if (gainNum > 0) drawn = RandomProp(props, gainNum);
    if (cursedNum > 0) {
        const std::vector<PropType> cursed = RandomProp(curses, cursedNum);
        // Curses go after the gained props, so the list keeps gains first.
        drawn.insert(drawn.end(), cursed.begin(), cursed.end());
    }
    // An empty draw leaves the pending reward as it was and pushes no event.
    if (drawn.empty()) return;
    pendingReward.gainedProps = std::move(drawn);
    FightEvents::Current().Push(fight::PropsDrawn{});
}

void CardManager::UpdateRandomSkillCards(int num) {
    // The count is kept in the pending reward and also sent with the event, so the two must stay
    // equal.
    pendingReward.upgradeCount = num;
    FightEvents::Current().Push(fight::CardUpgradesOffered{num});
}
