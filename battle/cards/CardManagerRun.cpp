// The card keeper's run operations on the hero's props and cards: gaining and removing props and
// curses, the run's gained-card record, the list the replacement panel shows, and prop prices.
#include <algorithm>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/Log.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"

namespace {

// Null when there is no character manager or no controlled unit; the operations below then do
// nothing or return an empty result.
CharacterBase* Hero() {
    CharacterManager* registry = CharacterManager::instance.get();
    return registry ? registry->CurrentControllerPalyer.get() : nullptr;
}

// After the panel that granted the curse is up.
void ShowTipNextFrame(const std::string& key) {
    FightEvents::Current().Push(fight::TipShown{Vrel::VrelExtend::ToText(key), true});
}

} // namespace

// ---- props ----

bool CardManager::AddProp(PropType type, CardSource skillSource, bool breakEffect) {
    // The hero's way to gain a prop: check the row, let resistance block a curse, hand over to the
    // unit overload, then do the hero's own events, save and curse bonus. True means the prop was
    // added.
    CharacterBase* hero = Hero();
    const auto row = PropManager::GetPropInfo(type);
    // Both are needed. If both are missing, the message names the missing hero.
    if (!hero || !row) {
        engine::Log::Error(
            "CardManager: prop " + std::to_string(static_cast<int>(type)) +
            (hero ? " has no row in \"table/table_props\"; not added" : " has no controlled hero to go to; not added"));
        return false;
    }
    const bool curse = row->property == PropProperty::Curse;
    if (curse && !breakEffect)
        if (BattleDataManager* run = BattleDataManager::instance.get())
            if (run->ResistCursedNum.Value() > 0) {
                // One charge blocks one curse: 2 charges become 1, the tip is shown, and the
                // method returns false before the prop reaches the controller.
                run->ResistCursedNum.SetValue(run->ResistCursedNum.Value() - 1);
                ShowTipNextFrame("抵挡诅咒_飘分文本");
                return false;
            }
    // A prop already held is refused by the controller with its tip; nothing else follows then.
    if (!AddProp(hero, type, skillSource)) return false;
    FightEvents::Current().Push(fight::CodexGained{fight::CodexGained::Prop, static_cast<int>(type)});
    // The HUD strip shows every held prop, also those a resumed run gives back; the icon is asked
    // for before any moment of the prop, so the queue brings it first.
    FightEvents::Current().Push(fight::HudPropAdded{static_cast<int>(type)});
    // A resumed run: no save, no curse bonus, no gain animation, and the daily tasks counted the
    // gain when it happened.
    if (breakEffect) return true;
    FightEvents::Current().Push(fight::DailyTask{curse ? 9 : 10, 1});
    // Comes after the controller has taken the prop, because the saved list is rebuilt from what
    // the controller holds.
    SavePropList(*hero);
    if (curse) {
        const float perCurse = hero->Final(SkillAttribute::HpPerCurseGained);
        if (perCurse > 0)
            if (SkillController* controller = GetSkillController(hero)) {
                // The bonus is added once per newly gained curse, so it stacks: with perCurse at
                // 5, two curses add 5 twice as a percentage of total MaxHp. CurseBladeHpMark goes
                // up by 1 each time and so counts how often this happened.
                controller->AddAttribute(SkillAttribute::MaxHp, SkillAttributeType::PercentOfTotal, perCurse);
                controller->AddAttribute(SkillAttribute::CurseBladeHpMark, SkillAttributeType::Fixed, 1);
            }
    }
    FightEvents::Current().Push(fight::HudPropGained{static_cast<int>(type)});
    return true;
}

bool CardManager::AddProp(CharacterBase* unit, PropType type, CardSource source) {
    // Works for any unit and leaves the save, the HUD icons and the curse bonus to the hero
    // overload above. False means no controller or a prop already held, and then no tracking event
    // is sent.
    SkillController* controller = unit ? AddCharacterSkillController(unit) : nullptr;
    if (!controller || !controller->AddProp(type, source)) return false;
    const bool curse = PropManager::GetPropProperty(type) == PropProperty::Curse;
    FightEvents::Current().Push(
        fight::Tracked{curse ? "GetBadItems" : "GetGoodItems", std::to_string(static_cast<int>(type))});
    Vrel::VrelExtend::SendEvent(nullptr, curse ? "GetCurseProp" : "GetGainProp");
    return true;
}

void CardManager::RemoveProp(PropType type) {
    if (CharacterBase* hero = Hero()) RemoveProp(hero, type);
}

void CardManager::RemoveProp(CharacterBase* unit, PropType type) {
    SkillController* controller = unit ? GetSkillController(unit) : nullptr;
    // A prop the unit does not hold ends here, before tracking and saving, so removing it twice
    // does no harm.
    if (!controller || !controller->curPropInfos.ContainsKey(type)) return;
    if (PropManager::GetPropProperty(type) == PropProperty::Curse)
        FightEvents::Current().Push(fight::Tracked{"DeleteBadItems", std::to_string(static_cast<int>(type))});
    controller->RemoveProp(static_cast<int>(type));
    // The saved list belongs to the hero. Without this test, removing a monster's prop would set
    // off a needless rewrite of it.
    if (unit == Hero()) SavePropList(*unit);
}

void CardManager::SavePropList(CharacterBase& hero) {
    const SkillController* controller = GetSkillController(&hero);
    // Writes the whole list anew from the controller instead of editing the stored one. A hero
    // without a controller saves an empty list.
    curPropLists.SetValue(controller ? SavedHolding::List(controller->curPropInfos) : std::vector<SavedHolding>{});
}

bool CardManager::GetPlayerIsHaveProp(PropType propType) {
    CharacterBase* hero = Hero();
    const SkillController* controller = hero ? GetSkillController(hero) : nullptr;
    // False also when there is no hero or no controller.
    return controller && controller->curPropInfos.ContainsKey(propType);
}

std::vector<PropType> CardManager::GetCharacterProp() { return GetCharacterProp(Hero()); }

std::vector<PropType> CardManager::GetCharacterProp(PropProperty property) {
    return GetCharacterProp(Hero(), property);
}

std::vector<PropType> CardManager::GetCharacterProp(const CharacterBase* unit) {
    const SkillController* controller = unit ? GetSkillController(unit) : nullptr;
    // The keys are copied out, so a caller may remove props while going through the result.
    return controller ? controller->curPropInfos.keys : std::vector<PropType>{};
}

std::vector<PropType> CardManager::GetCharacterProp(const CharacterBase* unit, PropProperty property) {
    std::vector<PropType> out;
    // A prop without a row counts as Gain in GetPropProperty, so it is listed among the gains and
    // not among the curses.
    for (PropType t : GetCharacterProp(unit))
        if (PropManager::GetPropProperty(t) == property) out.push_back(t);
    return out;
}

int CardManager::GetCurrentPrice(PropType propType) {
    // The price is the row's value after the run's discount, or 0 without a row.
    // PropManager::CanBuyProp compares the medals with this same figure.
    const auto row = PropManager::GetPropInfo(propType);
    return row ? BattleDataManager::DiscountedPrice(row->value) : 0;
}

// ---- the run's cards ----

void CardManager::Init() {
    // Sets empty lists for a fresh run. AfreshSkillPropAndInfo reads the first two, so calling
    // this ahead of a resume would leave no cards or props to replay.
    curSkillList.SetValue(std::vector<SavedHolding>{});
    curPropLists.SetValue(std::vector<SavedHolding>{});
    havedSkillList.SetValue(std::vector<int32_t>{});
}

// Keeps one entry per card type however often it is gained. The list may not exist yet, and then
// it is created with this card.
void CardManager::RecordGainedSkill(SkillType type) {
    const int32_t t = static_cast<int32_t>(type);
    const auto& list = havedSkillList.Value();
    if (!list) {
        havedSkillList.SetValue(std::vector<int32_t>{t});
        return;
    }
    if (std::find(list->begin(), list->end(), t) != list->end()) return;
    list->push_back(t);
    // The push above changes the stored list in place without going through SetValue, so it has to
    // be saved explicitly.
    havedSkillList.Save();
}

bool CardManager::HavedSkill(SkillType type) {
    // Answers from the run's gained record, not from the cards the hero holds now. No record yet
    // means false.
    const auto& list = havedSkillList.Value();
    return list && std::find(list->begin(), list->end(), static_cast<int32_t>(type)) != list->end();
}

Vrel::ExTools::DicPlus<SkillType, SkillInfoData> CardManager::GetSkillRemoveEquipSkill() {
    Vrel::ExTools::DicPlus<SkillType, SkillInfoData> out;
    CharacterBase* hero = Hero();
    const SkillController* controller = hero ? GetSkillController(hero) : nullptr;
    if (!controller) return out;
    const auto& keys = controller->curSkillInfos.keys;
    // Latest gain first.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        const SkillInfoData& data = controller->curSkillInfos.dic.at(*it);
        if (data.source != CardSource::Equipment) out.Add(*it, data);
    }
    return out;
}

void CardManager::RemoveSkill(SkillType type, bool showRemoveTxt) {
    CharacterBase* hero = Hero();
    if (!hero) return;
    // The unit overload does the removal and the save; this one adds the hero lookup and the
    // optional tip.
    RemoveSkill(hero, type);
    if (!showRemoveTxt) return;
    const auto row = SkillTableInfo::Find(static_cast<int32_t>(type));
    // A card without a table row is shown by its type name, so the tip still says what was lost.
    const std::string name = row ? Vrel::VrelExtend::ToText(row->Name()) : SkillTypeName(type);
    FightEvents::Current().Push(
        fight::TipShown{Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("飘分提示_失去了"), name)});
}

void CardManager::RemoveSkill(CharacterBase* unit, SkillType type) {
    SkillController* controller = unit ? GetSkillController(unit) : nullptr;
    if (!controller) return;
    // Removal comes before the save, so that the save sees the cards without this one.
    controller->RemoveSkill(static_cast<int>(type));
    SaveSkillList(unit);
}
