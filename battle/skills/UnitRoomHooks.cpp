// The unit's room start and end hooks and its pets' frenzy.
#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/cards/SkillController.h"
#include "battle/skills/SkillPet.h"
#include "battle/skills/SkillSurround.h"
#include "battle/units/CharacterBase.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

using A = SkillAttribute;

namespace {

int Nearest(float v) { return static_cast<int>(std::lrint(v)); }

RoomType EnteredRoom() { return BattleDataManager::setup.roomType; }

void PlayTimePoint(GameTimePoint point) { FightEvents::Current().Push(fight::GameTimePoint{static_cast<int>(point)}); }

} // namespace

void CharacterBase::CallOnEnterMap() {
    movement.SetLegalHere();
    Begin();
    damageResolver.ForgetHeadshotRolls();
    float heal = Final(A::HealOnEnterRoom);
    const float boss = Final(A::HealOnEnterBossRoom);
    // The time points are pushed only for a unit with a boss-room heal. That heal joins the sum in
    // a boss room alone, while HealOnEnterRoom counts whatever the room type.
    if (boss > 0) {
        switch (EnteredRoom()) {
        case RoomType::NormalRoom: PlayTimePoint(GameTimePoint::EnterBattleNormal); break;
        case RoomType::EliteRoom: PlayTimePoint(GameTimePoint::EnterBattleElite); break;
        case RoomType::BossRoom:
            heal += boss;
            PlayTimePoint(GameTimePoint::EnterBattleBoss);
            break;
        default: break;
        }
    }
    // The marker keeps a second start in the same room from healing again.
    if (Final(A::RoomHealTriggered) <= 0) {
        // The heal is a share of MaxHp: 0.1 with a MaxHp of 250 restores 25. The marker is set
        // even when there was nothing to heal.
        if (heal != 0) ReplyHp(Nearest(heal * Final(A::MaxHp)), ReplyType::Normal);
        AddOtherInfos(A::RoomHealTriggered, SkillAttributeType::Fixed, 1);
    }
    SkillController* cards = CardManager::GetSkillController(this);
    if (cards) cards->CheckOnBattleBegin();
    const int upgrades = Nearest(Final(A::TempSkillUpgradesAtBattleStart));
    if (upgrades <= 0 || !cards) return;
    tempLevelUpSkills.Clear();
    std::vector<SkillType> candidates;
    for (SkillType type : cards->curSkillInfos.keys)
        if (cards->curSkillInfos.dic.at(type).lv <= 1) candidates.push_back(type);
    auto& random = engine::Random::Gameplay();
    // Draws without repeats, so 3 upgrades with 2 candidates raise 2 skills. The candidates are a
    // copy of the keys, so AddSkill can change curSkillInfos during the loop.
    for (int i = 0; i < upgrades && !candidates.empty(); ++i) {
        const auto pick = candidates.begin() + random.Range(0, static_cast<int>(candidates.size()));
        const SkillType type = *pick;
        candidates.erase(pick);
        const CardSource source = cards->curSkillInfos.dic.at(type).source;
        cards->AddSkill(type, source);
        tempLevelUpSkills.Add(type, source);
    }
}

void CharacterBase::CallOnFinishMap() {
    // Unscaled time keeps the idle clip moving even while the game's time scale is 0.
    SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    PlayClip(idleClip, 0, 0, 0);
    BreakEvent();
    if (FSM) FSM->ChangeStatusImmediately(FSMStatus::Idle);
    if (const float clear = Final(A::HealOnRoomClear); clear > 0)
        ReplyHp(Nearest(Final(A::MaxHp) * clear), ReplyType::Normal);
    if (EnteredRoom() == RoomType::EliteRoom) {
        AddReduceByPassRoom(Final(A::BlockPerEliteRoom));
        AddAtkByPassRoom(Final(A::AttackPerEliteRoom));
    }
    // Removes the marker set by CallOnEnterMap; if it stayed, the next room start would not heal.
    ClearOtherInfos(A::RoomHealTriggered);
    PetViolent(true);
    RoomCount();
}

// A reset passes a duration of 0, as CallOnFinishMap does at the end of a room; otherwise the
// length comes from PetFrenzyTimeOnKill. The lookup uses find, so a key without a pet adds no
// empty entry.
void CharacterBase::PetViolent(bool reset) {
    const float duration = reset ? 0.0f : Final(A::PetFrenzyTimeOnKill);
    for (ElementAttribute e : elementPets.keys)
        if (auto it = elementPets.dic.find(e); it != elementPets.dic.end() && it->second)
            it->second->PetViolent(duration, SkillPet::kFrenzy);
}
