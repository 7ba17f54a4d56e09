// HP, charges, revive and death of a battle unit.
#include <algorithm>
#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/MoveBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/RunMode.h"
#include "battle/units/UnitHealth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/MusicManager.h"
#include "map/arena/MapManager.h"

using A = SkillAttribute;

namespace {

// Nearest integer, halves to the even one.
int Nearest(float v) { return static_cast<int>(std::lrint(v)); }

BattleDataManager* Run() { return BattleDataManager::instance.get(); }

// Null when the unit has no character collider, so callers test the result.
engine::Collider* Body(CharacterBase& u) {
    auto it = u.colliders.dic.find(ColliderType::Character);
    return it == u.colliders.dic.end() ? nullptr : it->second.get();
}

// HUD prop items that show the hero's counters.
constexpr int kRevivePropId = 124;
constexpr int kEliteAttackPropId = 128;
constexpr int kEliteReductionPropId = 129;
constexpr int kSaveLifePropId = 133;

void HudValue(int propId, const std::string& text, const std::string& format, bool autoFail, bool playAnim) {
    FightEvents::Current().Push(fight::HudItemValue{propId, text, format, autoFail, playAnim});
}

} // namespace

// Zeroes the counters without a report to the run, so the run's saved counts stay as they are for
// RestoreRunCharges(). Clearing the trigger flags lets each HP trigger fire again.
void UnitHealth::ResetCharges() {
    shields_ = passes_ = raids_ = waitForWorkAtk_ = saveLife_ = revives_ = 0;
    atkByPassRoom_ = reduceByPassRoom_ = 0;
    hpEventsTriggered_.clear();
}

// Needs the final MaxHp already computed. It sets HP directly, so no event, refresh or death check
// runs.
void UnitHealth::StartFull(int savedRunHp) {
    savedRunHp_ = savedRunHp;
    hp_ = unit_.Final(A::MaxHp);
}

bool UnitHealth::IsHero() const { return unit_.characterCamp == Camp::Player; }

// Every later HP change in this class comes through here. The order is lethal guards, clamp,
// refresh, display, then death and HP triggers. It can re-enter itself through Dead() when a
// revive charge is spent.
void UnitHealth::SetCurHp(int hp, bool onlyHpChanged) {
    CharacterBase& u = unit_;
    if (hp <= 0) {
        // The guards change modifiers and buffs: everything is refreshed after them.
        onlyHpChanged = false;
        // The unit's own guard goes first and leaves 1 HP; a save-life charge is touched only when
        // there is none, so one lethal hit never uses both.
        if (u.Final(A::OwnLethalGuards) > 0) {
            u.AddOtherInfos(A::OwnLethalGuards, SkillAttributeType::Fixed, -1);
            hp = 1;
        } else if (saveLife_ > 0) {
            AddSaveLifeCount(-1);
            // hp_ still holds the value before the hit, so the hit is cancelled: at 40 HP, a
            // change to -10 leaves 40.
            hp = Nearest(hp_);
            u.AddBuff(Nearest(u.Final(A::LethalGuardBuffId)), &u, u.gameObject(), false);
        }
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    hp_ = std::clamp(static_cast<float>(hp), 0.0f, std::max(0.0f, u.Final(A::MaxHp)));
    if (onlyHpChanged)
        u.RefreshHpAttributes();
    else
        u.RefreshAllAttributes();
    u.UpdateHealthBar();
    if (u.characterCamp == Camp::Enemy && u.enemyData && u.enemyData->type == EnemyType::Boss) {
        FightEvents::Current().Push(fight::BossHpChanged{});
    } else if (IsHero()) {
        FightEvents::Current().Push(fight::HeroHpChanged{Nearest(hp_), u.Final(A::MaxHp)});
    }
    // The clamp yields exactly 0 for lethal values, so the equality test is enough. Dead() may
    // have revived the unit, hence the separate check of dead_ afterwards.
    if (hp_ == 0) Dead(true, false);
    if (!dead_) CheckHpEvent();
}

// The remainder is rounded, not the loss: 50 - 12.4 = 37.6 becomes 38, and halves go to the even
// number, so 8.5 becomes 8.
void UnitHealth::LoseHp(float value, bool onlyHpChanged) { SetCurHp(Nearest(hp_ - value), onlyHpChanged); }

// True means one charge was used up.
bool UnitHealth::SpendShield() {
    if (shields_ < 1) return false;
    AddShieldNum(-1);
    return true;
}

// Shows the current HP again without changing it.
void UnitHealth::RefreshHp() {
    unit_.UpdateHealthBar();
    if (unit_.characterTag == CharacterTag::Player)
        FightEvents::Current().Push(fight::HeroHpChanged{Nearest(hp_), unit_.Final(A::MaxHp)});
}

void UnitHealth::ReplyHp(int replyValue, ReplyType replyType) {
    CharacterBase& u = unit_;
    // Brings HealBonus and MaxHp up to date before they are read below.
    u.RefreshAllAttributes();
    // Zero or negative values change HP directly, with no heal bonus, sound or number.
    if (replyValue <= 0) {
        SetCurHp(Nearest(hp_ + replyValue), false);
        return;
    }
    if (IsHero()) Vrel::MusicManager::PlaySoundMustPlay("Sound/Character/hero_heal");
    float mult = u.Final(A::HealBonus);
    if (replyType == ReplyType::Normal) {
        if (auto* fx = ParticleManager::PlayParticle("ReplyHp", u.transform())) u.SetParticleSizeByBase(fx, 4, 100);
    } else {
        // Added to the bonus, not multiplied: 1.5 + 0.25 = 1.75, so a reply of 20 heals 35.
        mult += u.Final(A::CampHealBonus);
    }
    // A negative multiplier gives no healing instead of taking HP away.
    const int heal = std::max(0, Nearest(mult * static_cast<float>(replyValue)));
    SetCurHp(Nearest(std::min(hp_ + static_cast<float>(heal), u.Final(A::MaxHp))), false);
    // Shows the full heal even when HP was capped: 35 at 90 of 100 HP displays 35, though only 10
    // was gained.
    u.ShowHpTxt(DamageTxtInfo{HpDamageType::Heal, 0, {}, heal});
}

void UnitHealth::CheckHpEvent() {
    CharacterBase& u = unit_;
    if (!u.enemyData) return;
    const float maxHp = u.Final(A::MaxHp);
    // Avoids dividing by zero in the share below.
    if (maxHp <= 0) return;
    const auto& triggers = u.enemyData->hpTriggers;
    if (hpEventsTriggered_.size() < triggers.size()) hpEventsTriggered_.resize(triggers.size(), 0);
    for (size_t i = 0; i < triggers.size(); ++i) {
        // Fires at or below the threshold: a value of 0.5 waits at 60 of 100 HP and fires at 50.
        // One large drop can fire several triggers, in row order.
        if (hpEventsTriggered_[i] || triggers[i].value < hp_ / maxHp) continue;
        // Set before the skill runs, so an HP change caused by that skill can't fire the same
        // trigger again.
        hpEventsTriggered_[i] = 1;
        u.UseSkill(triggers[i].id);
    }
}

void UnitHealth::Dead(bool triggerDeadEvent, bool immediatelyDead) {
    CharacterBase& u = unit_;
    if (dead_) return;
    // A revive charge stops the death before any of its steps: dead_ stays false and no kill is
    // reported. A heal share of 0.3 with 200 maximum HP returns the unit with 60.
    if (revives_ > 0) {
        // At least 1: a share of 0 would set 0 HP, die again and burn every charge.
        SetCurHp(std::max(1, Nearest(u.Final(A::PhilosopherStoneReviveHeal) * u.Final(A::MaxHp))), false);
        AddResurgenceCount(-1);
        ParticleManager::PlayParticle("FuHuo_Yellow", u.transform());
        u.PlaySoundOnce("Sound/hero_revive");
        return;
    }
    auto* registry = CharacterManager::instance.get();
    // Checked after the revive, so a last enemy that comes back does not make the hero invincible.
    if (u.characterCamp == Camp::Enemy && MapManager::instance && MapManager::instance->isLastMonster()) {
        engine::Log::Info("怪物死完，玩家无敌");
        if (registry) registry->roleInvincible = true;
    }
    u.nextSkillids.clear();
    u.ClearMoveFixedEvent();
    u.BreakEvent();
    // Set before the pets and the death skill run, so a nested Dead() call returns at the top.
    dead_ = true;
    u.DeadPets();
    // Removes and destroys the unit within this call, skipping the death skill and the registry's
    // death check.
    if (immediatelyDead) {
        u.DeleteEnemy();
        ReportKill(true);
        DeadAfter();
        return;
    }
    // The body stops colliding while the death plays out; Resurgence() turns it on again.
    if (auto* body = Body(u)) body->setEnabled(false);
    if (!triggerDeadEvent) u.canFission = false;
    // This path returns without calling DeadAfter(), so the unit's object still exists when the
    // kill is reported.
    u.UseSkill(u.deadEventId);
    if (registry) registry->CheckOnCharacterDead(&u);

    if (u.characterTag == CharacterTag::Player) {
        engine::Log::Info("Player Dead");
        FightEvents::Current().Push(fight::HeroDied{Nearest(u.Final(A::MaxHp))});
    }
    ReportKill(false);
}

// Only enemies are reported. Without a row the classification is 0, and SpecialArgs is passed on
// only for the Special class; removed tells whether DeleteEnemy() has already run.
void UnitHealth::ReportKill(bool removed) const {
    const CharacterBase& u = unit_;
    if (u.characterCamp != Camp::Enemy) return;
    const auto* row = u.enemyData.get();
    FightEvents::Current().Push(
        fight::EnemyKilled{u.id, row ? static_cast<int>(row->classification) : 0,
                           row && row->classification == EnemyClassification::Special ? row->SpecialArgs : 0, removed});
}

void UnitHealth::DeadAfter() {
    CharacterBase& u = unit_;
    // The hero's object is kept, so Resurgence() can still bring it back; the event carries the
    // revives left, or 0 without a run.
    if (u.characterTag == CharacterTag::Player) {
        auto* run = Run();
        FightEvents::Current().Push(fight::HeroFell{run ? run->CanReviveNum.Value() : 0});
        return;
    }
    // Adds the difference to normal size: a target scale of 1.5 gives -0.5, so a pooled model is
    // not handed on enlarged.
    u.AddModelSize(1 - u.modelInfo.targetScale, 0, "");
    // A unit whose death script ended without leaving the registry leaves it now (a second call
    // changes nothing).
    u.DeleteEnemy();
    // The model goes back to the pool before the unit's object is destroyed; trap models are not
    // pooled.
    if (!u.isTrap && u.model)
        if (auto* pool = ObjectPool::GetInstance()) pool->RecycleObj(u.model->gameObject());
    engine::Object::Destroy(u.gameObject());
}

void UnitHealth::Resurgence() {
    CharacterBase& u = unit_;
    u.SetCurModelHeight(u.useModelHeight);
    // Cleared before HP is set, because SetCurHp() skips the HP triggers of a dead unit.
    dead_ = false;
    if (auto* body = Body(u)) body->setEnabled(true);
    SetCurHp(Nearest(u.Final(A::MaxHp)), false);
    if (u.FSM) u.FSM->ChangeStatusImmediately(FSMStatus::Idle);
    u.SetCanSelect(true);
    u.AddBuff(kReviveBuffId, &u, u.gameObject(), false);
    ParticleManager::PlayParticle("FuHuo_Green", u.transform());
    u.PlaySoundOnce("Sound/hero_revive");
}

// ---- charges: the fight keeps them; the run saves the hero's from its reports ----

namespace {
// The hero's charges as they now stand, reported for the run to save.
void Report(const UnitHealth& h) {
    FightEvents::Current().Push(fight::HeroChargesChanged{h.Shields(), h.Passes(), h.Raids(), h.WaitForWorkAtk(),
                                                          h.SaveLifeCharges(), h.Revives(), h.AtkByPassRoom(),
                                                          h.ReduceByPassRoom()});
}
} // namespace

// Negative numbers spend charges, here and in the methods below. Other units' counters change too,
// but only the hero's are reported.
void UnitHealth::AddShieldNum(int num) {
    shields_ += num;
    if (IsHero()) Report(*this);
}
void UnitHealth::AddPass(int num) {
    passes_ += num;
    if (IsHero()) Report(*this);
}
void UnitHealth::AddRaid(int num) {
    raids_ += num;
    if (IsHero()) Report(*this);
}
void UnitHealth::AddWaitForWorkAddAtk(int num) {
    waitForWorkAtk_ += num;
    if (IsHero()) Report(*this);
}

void UnitHealth::AddAtkByPassRoom(float value) {
    atkByPassRoom_ += value;
    if (!IsHero()) return;
    Report(*this);
    // The counter keeps the uncapped sum; only the display is capped: 0.25 under a cap of 0.2
    // shows 20.
    const int shown = Nearest(std::min(atkByPassRoom_, unit_.Final(A::AttackPerEliteRoomCap)) * 100);
    HudValue(kEliteAttackPropId, std::to_string(shown), "%", false, false);
}

void UnitHealth::AddReduceByPassRoom(float value) {
    reduceByPassRoom_ += value;
    if (!IsHero()) return;
    Report(*this);
    const int shown = Nearest(std::min(reduceByPassRoom_, unit_.Final(A::BlockPerEliteRoomCap)) * 100);
    HudValue(kEliteReductionPropId, std::to_string(shown), "", false, false);
}

void UnitHealth::AddSaveLifeCount(int value) {
    saveLife_ += value;
    if (!IsHero()) return;
    Report(*this);
    HudValue(kSaveLifePropId, std::to_string(saveLife_), "", true, true);
}

void UnitHealth::AddResurgenceCount(int value) {
    revives_ += value;
    if (!IsHero()) return;
    Report(*this);
    HudValue(kRevivePropId, std::to_string(revives_), "", true, true);
}

void UnitHealth::RestoreRunCharges() {
    auto* run = Run();
    if (!run) return;
    // The saved counts of a resumed run; the counters start at 0.
    const int shield = run->ShieldNum.Value(), pass = run->PassNum.Value(), raid = run->RaidNum.Value(),
              wfwa = run->WaitForWorkAddAtk.Value(), saveLife = run->SaveLifeCount.Value(),
              revives = run->ResurgenceCount.Value();
    const float atk = run->AddAtkByPassRoom.Value(), reduce = run->AddReduceByPassRoom.Value();
    // Each call reports all counters, with later ones still 0. Reading every saved value into
    // locals first keeps a save made from an early report from wiping those not yet restored.
    AddShieldNum(shield);
    AddPass(pass);
    AddRaid(raid);
    AddWaitForWorkAddAtk(wfwa);
    AddAtkByPassRoom(atk);
    AddReduceByPassRoom(reduce);
    AddSaveLifeCount(saveLife);
    AddResurgenceCount(revives);
}
