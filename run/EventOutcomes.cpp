// The outcomes of an event's end screen: their numbers, the lines' numbers and what leaving does.
#include <algorithm>
#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/screens/PropPanels.h"
#include "battle/units/AttributeInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "map/chapter/PlayerMapManager.h"
#include "run/EventCommonPanel.h"
#include "run/ForgePanel.h"
#include "run/RoomEventManager.h"
#include "run/RoomTables.h"
#include "ui/framework/UIManager.h"

using E = EventRewardType;

namespace {

// Handed to every medal cell together with the drawn number.
constexpr int32_t kMedalItem = 6;
constexpr int kChoosePropCount = 3;

CharacterBase* Hero() { return CharacterManager::ControlledHero(); }

float SkillValue(SkillAttribute a) {
    CharacterBase* hero = Hero();
    return hero ? hero->GetAttributesValue(a, false) : 0.0f;
}
float BaseValue(SkillAttribute a) {
    CharacterBase* hero = Hero();
    return hero ? hero->GetBaseValue(a) : 0.0f;
}
int RunMedals() {
    BattleDataManager* run = BattleDataManager::instance.get();
    return run ? run->BattleMedal.Value() : 0;
}
// Drawn numbers of share outcomes are in thousandths: 250 becomes 0.25.
float Share(int drawn) { return static_cast<float>(drawn) / 1000.0f; }

void Tip(const std::string& key, const std::string& number, bool heal = false) {
    if (UIManager* ui = UIManager::GetInstance())
        ui->ShowTip(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText(key), number), 1, 300, heal);
}
void Tip(const std::string& key, int number, bool heal = false) { Tip(key, std::to_string(number), heal); }

// A lasting change of max HP or attack by a share of its base; the truncated change.
int RaiseByShare(SkillAttribute attribute, float share) {
    CharacterBase* hero = Hero();
    if (!hero) return 0;
    // The cast cuts toward zero, so a change of 37.9 is reported as 37. A negative share lowers
    // the attribute, which is how LoseMaxHp uses this.
    return static_cast<int>(CardManager::AddAttribute(hero, attribute, SkillAttributeType::PercentOfBase, share));
}

// Removes and returns a uniformly picked element. The list must hold at least one, which both
// callers test first. With three elements the index is 0, 1 or 2.
template <class T> T TakeRandom(std::vector<T>& from) {
    const int i = engine::Random::Gameplay().Range(0, static_cast<int>(from.size()));
    T picked = from[static_cast<size_t>(i)];
    from.erase(from.begin() + i);
    return picked;
}

void OpenForge(UIPanelType type, int count) {
    // With nothing to upgrade the player gets a tip and no panel, and pendingReward keeps its old
    // count.
    if (CardManager::GetCanUpgradeSkill().empty()) {
        if (UIManager* ui = UIManager::GetInstance()) ui->ShowTip(EventCommonPanel::kNoUpgradeTip, 1, 300);
        return;
    }
    // The forge reads how many cards it raises from the pending reward.
    CardManager::pendingReward.upgradeCount = count;
    UIManager* ui = UIManager::GetInstance();
    if (!ui) return;
    if (type == UIPanelType::ForgePanel) {
        if (auto* forge = ui->OpenUIForms<ForgePanel>(type)) forge->Init(count, nullptr, false);
    } else if (auto* forge = ui->OpenUIForms<ForgeMorePanel>(type)) {
        forge->Init(count);
    }
}

int BossRow() {
    auto& map = PlayerMapManager::GetChapterMapInfo(
        ChapterFloorKey(RoomEventManager::curChapter(), RoomEventManager::curFloor()));
    // Rows count from 0, so the last one is XSize() - 1: a map of 12 rows gives 11.
    return map.Value().XSize() - 1;
}

} // namespace

std::vector<int32_t> EventCommonPanel::DrawOutcomeNumbers(const EventStaticInfo& event) {
    // One number per outcome, starting at 0. An outcome past the end of the medal list keeps that
    // 0, so the result lines up by index with rewardType even when medal is shorter.
    std::vector<int32_t> numbers(event.rewardType.size(), 0);
    for (size_t i = 0; i < event.rewardType.size(); ++i) {
        if (i >= event.medal.size()) continue;
        const Medal& m = event.medal[i];
        // The upper end is left out: 100 to 300 draws 100 to 299. A range that is empty or
        // reversed, such as 100 to 100, gives minValue without using a random number.
        if (EventStaticInfo::DrawsNumber(event.rewardType[i]))
            numbers[i] =
                m.maxValue > m.minValue ? engine::Random::Gameplay().Range(m.minValue, m.maxValue) : m.minValue;
        else
            numbers[i] = m.minValue;
    }
    return numbers;
}

std::optional<int> EventCommonPanel::ShownNumber(const EventStaticInfo& event, size_t index, int drawn) {
    if (index >= event.rewardType.size()) return std::nullopt;
    const float r = Share(drawn);
    // This just computes what the line displays; nothing on the hero or the run changes. Outcomes
    // that fall to the default have no number in their line.
    switch (event.rewardType[index]) {
    case E::RestoreHp:
    case E::RaiseMaxHp:
    // A drawn 250 with a max HP of 1200 shows 300.
    case E::LoseHpPercent: return engine::Mathf::RoundToInt(r * SkillValue(SkillAttribute::MaxHp));
    case E::RaiseAttack: return engine::Mathf::RoundToInt(r * SkillValue(SkillAttribute::Attack));
    case E::RandomUpgradeSkill:
    case E::ChooseUpgradeSkill:
    case E::SpendMedals: return drawn;
    case E::GivenSkillCard: return static_cast<int>(event.Fixed.size());
    // Max HP is lost as a share of the base value, so the line is worked out from the base too,
    // not from the current maximum.
    case E::LoseMaxHp: return engine::Mathf::RoundToInt(r * BaseValue(SkillAttribute::MaxHp));
    // Cut toward zero as in ApplyOutcomes: a drawn 300 with 55 medals gives 16.5, shown as 16.
    case E::SpendMedalPercent: return static_cast<int>(r * static_cast<float>(RunMedals()));
    case E::YouWin: return index < event.medal.size() ? event.medal[index].minValue : 0;
    default: return std::nullopt;
    }
}

EventCommonPanel::Outcome EventCommonPanel::ApplyOutcomes(const EventStaticInfo& event,
                                                          const std::vector<int32_t>& numbers) {
    Outcome out;
    CharacterBase* hero = Hero();
    BattleDataManager* run = BattleDataManager::instance.get();
    // Outcomes run in table order and read HP, medals or held cards when their turn comes, so an
    // earlier outcome can change what a later one works with.
    for (size_t i = 0; i < event.rewardType.size(); ++i) {
        const int r = i < numbers.size() ? numbers[i] : 0;
        const float share = Share(r);
        switch (event.rewardType[i]) {
        case E::Medal: out.cells.emplace_back(r, kMedalItem); break;
        case E::RandomSkill:
        case E::ChooseSkill: {
            const int count =
                event.rewardType[i] == E::RandomSkill
                    ? 1
                    : static_cast<int>(CharacterManager::ControlledHeroFinal(SkillAttribute::SkillChoiceCardCount));
            // An event without a skill pool, or a draw that yields nothing, adds no cell, so the
            // player isn't shown an empty reward.
            auto cards =
                event.skill.empty() ? std::vector<SkillType>{} : CardManager::RandomSkill(event.skill, count, true);
            if (!cards.empty()) out.cells.push_back(ItemInfo::Skills(std::move(cards)));
            break;
        }
        case E::RandomProp:
        case E::ChooseProp: {
            // The draw works on a copy, which leaves the event's own pool as it was.
            std::vector<WeightItemLibUnit> pool = event.item;
            auto props = CardManager::RandomProp(pool, event.rewardType[i] == E::RandomProp ? 1 : kChoosePropCount);
            if (!props.empty()) out.cells.push_back(ItemInfo::Props(std::move(props)));
            break;
        }
        case E::RestoreHp:
            if (hero) {
                const int h = static_cast<int>(share * hero->GetAttributesValue(SkillAttribute::MaxHp, false));
                hero->ReplyHp(h, ReplyType::Normal);
                Tip("飘分提示_回复血量", h, true);
            }
            break;
        case E::RaiseMaxHp: Tip("飘分提示_生命上限提高", RaiseByShare(SkillAttribute::MaxHp, share)); break;
        case E::RaiseAttack: Tip("飘分提示_攻击力提高", RaiseByShare(SkillAttribute::Attack, share)); break;
        case E::RemoveCurseChance: {
            ItemInfo cell;
            cell.settlementItemType = SettlementItemType::RemoveCurse;
            cell.propTypes = CardManager::GetCharacterProp(PropProperty::Curse);
            out.cells.push_back(std::move(cell));
            break;
        }
        case E::RandomUpgradeSkill: OpenForge(UIPanelType::ForgeMorePanel, r); break;
        case E::ChooseUpgradeSkill: OpenForge(UIPanelType::ForgePanel, r); break;
        case E::ChallengeBossDirectly: out.transferRow = BossRow(); break;
        case E::AddBuff:
            if (hero) hero->AddBuff(r, hero, hero->gameObject(), false);
            break;
        case E::GivenSkillCard:
            // One cell per card: three fixed cards make three cells, unlike ChooseSkill, which
            // puts its cards in one cell.
            for (SkillType card : event.Fixed) out.cells.push_back(ItemInfo::Skills({card}));
            break;
        case E::CustomSkillCardPool:
            if (const auto drawn = Vrel::WeightInfo::GetRandomInfo(event.FixedGroup))
                out.cells.push_back(ItemInfo::Skills({drawn->skillType}));
            break;
        case E::LoseHpPercent:
            if (hero) {
                // With 1000 max HP and a share of 0.3, n is 300. At 200 HP the check below cuts it
                // to 199, leaving 1.
                int n = static_cast<int>(share * hero->GetAttributesValue(SkillAttribute::MaxHp, false));
                const float hp = hero->CurHp();
                // Never kills: at most down to 1 HP.
                if (hp <= static_cast<float>(n)) n = static_cast<int>(hp) - 1;
                // At 0 HP the step above gives -1; without this floor the subtraction would raise
                // HP.
                n = std::max(n, 0);
                hero->SetCurHp(static_cast<int>(hp) - n);
                Tip("飘分提示_失去血量", n);
            }
            break;
        case E::DeleteSkill: {
            int removed = 0;
            for (int k = 0; k < r; ++k) {
                // Read again on each round, because the last removal changed what can be removed.
                // If the hero runs out early the loop stops, and the tip names the number really
                // removed: asked for 3 with 2 removable, it says 2.
                std::vector<SkillType> removable = CardManager::GetCanRemoveSkill();
                if (removable.empty()) break;
                CardManager::RemoveSkill(TakeRandom(removable), true);
                ++removed;
            }
            Tip("飘分提示_失去技能", std::to_string(removed) + "个技能");
            break;
        }
        case E::GainCurse: {
            std::vector<WeightItemLibUnit> pool = event.item;
            std::vector<PropType> curses = CardManager::RandomPropCards(pool, 1);
            if (curses.empty()) break;
            CardManager::pendingReward.gainedProps = curses;
            if (UIManager* ui = UIManager::GetInstance())
                if (auto* panel = ui->OpenUIForms<PropInfoPanel>(UIPanelType::PropInfoPanel))
                    panel->Init(curses, nullptr);
            break;
        }
        case E::LoseMaxHp: Tip("飘分提示_失去生命上限", RaiseByShare(SkillAttribute::MaxHp, -share)); break;
        case E::SpendMedals:
            Tip("飘分提示_失去奖牌", r);
            if (run) run->AddUserMedal(-r, false);
            break;
        case E::DeleteRandomProp: {
            int removed = 0;
            for (int k = 0; k < r; ++k) {
                // Picks among props of the Gain kind, so held curses are not touched.
                std::vector<PropType> held = CardManager::GetCharacterProp(PropProperty::Gain);
                if (held.empty()) break;
                CardManager::RemoveProp(TakeRandom(held));
                ++removed;
            }
            Tip("飘分提示_失去道具", removed);
            break;
        }
        case E::SpendMedalPercent: {
            const int n = static_cast<int>(share * static_cast<float>(RunMedals()));
            Tip("飘分提示_失去奖牌", n);
            if (run) run->AddUserMedal(-n, false);
            break;
        }
        case E::EnterNextMap:
            // The floor moves on at once, so a ChallengeBossDirectly later in the list would look
            // up the new floor's last row. The -2 is neither a row nor the -1 for the next row.
            RoomEventManager::SetCurChapterFloor(RoomEventManager::curChapter(), RoomEventManager::curFloor() + 1);
            out.transferRow = -2;
            break;
        default: break;
        }
    }
    return out;
}
