// HP, charges, revive and death of a battle unit.
#include <algorithm>
#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/MoveBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/RunMode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/MusicManager.h"
#include "map/MapManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"

using A = SkillAttribute;

namespace {

// Nearest integer, halves to the even one.
int Nearest(float v) { return static_cast<int>(std::lrint(v)); }

BattleDataManager* Run() { return BattleDataManager::instance.get(); }

// Returns null for a unit without a Character collider, so callers test the result before
// switching it.
engine::Collider* Body(CharacterBase& u) {
    auto it = u.colliders.dic.find(ColliderType::Character);
    return it == u.colliders.dic.end() ? nullptr : it->second.get();
}

// Does nothing when no HUD hook is set, so the counters work without a HUD.
void HudValue(int propId, const std::string& text, const std::string& format, bool autoFail, bool playAnim) {
    if (CharacterBase::battleCalls.hudItemValue)
        CharacterBase::battleCalls.hudItemValue(propId, text, format, autoFail, playAnim);
}

} // namespace

void CharacterBase::UpdateHealthBar() {
    if (hpController) hpController->UpdateHealthBar(curHp, Final(A::MaxHp));
    if (updateHealthBar) updateHealthBar(*this, curHp, Final(A::MaxHp));
}

void CharacterBase::ShowHpTxt(const DamageTxtInfo& info) {
    if (hpController) hpController->ShowHPTxt(info);
    if (showHpTxt) showHpTxt(*this, info);
}

// For callers that cannot tell whether modifiers are current: everything is refreshed after the
// change.
void CharacterBase::SetCurHp(int hp) { ApplyCurHp(hp, false); }

// A cheaper path for a caller that has just refreshed all attributes and run nothing since that
// could alter a modifier. TakeDamage tracks this with othersRan.
void CharacterBase::SetCurHpAfterRefresh(int hp) { ApplyCurHp(hp, true); }

// Every HP change passes through here: lethal guards, clamp, refresh, display and run data, then
// death or HP triggers. Guards come first so that a prevented death is not shown or stored as 0
// HP.
void CharacterBase::ApplyCurHp(int hp, bool onlyHpChanged) {
    if (hp <= 0) {
        // The guards change modifiers and buffs: everything is refreshed after them.
        onlyHpChanged = false;
        // Own guards are spent first and leave 1 HP; a save-life charge instead keeps the HP from
        // before the blow and adds a buff. At 40 HP, a blow down to -10 ends at 1 with the first
        // and at 40 with the second. One blow uses one guard at most.
        if (Final(A::OwnLethalGuards) > 0) {
            AddOtherInfos(A::OwnLethalGuards, SkillAttributeType::Fixed, -1);
            hp = 1;
        } else if (saveLifeCount > 0) {
            AddSaveLifeCount(-1);
            hp = Nearest(curHp);
            AddBuff(Nearest(Final(A::LethalGuardBuffId)), this, gameObject(), false);
        }
    }
    // MaxHp is read after the guards, which may have changed it. The inner max keeps the upper
    // bound from dropping below 0, since std::clamp requires ordered bounds.
    curHp = std::clamp(static_cast<float>(hp), 0.0f, std::max(0.0f, Final(A::MaxHp)));
    if (onlyHpChanged)
        RefreshHpAttributes();
    else
        RefreshAllAttributes();
    UpdateHealthBar();
    if (characterCamp == Camp::Enemy && enemyData && enemyData->type == EnemyType::Boss) {
        if (battleCalls.bossHpChanged) battleCalls.bossHpChanged();
    } else if (characterCamp == Camp::Player) {
        if (auto* run = Run()) run->SetBattleCurHp(Nearest(curHp), Final(A::MaxHp));
    }
    // The exact comparison works because the clamp yields exactly 0 for anything at or below it.
    // Dead may spend a revive charge and leave the unit alive, hence the separate isDead test that
    // follows.
    if (curHp == 0) Dead(true, false);
    if (!isDead) CheckHpEvent();
}

// Pushes the current HP to the bar and the run data without changing it or refreshing attributes.
void CharacterBase::RefreshHp() {
    UpdateHealthBar();
    if (characterTag == CharacterTag::Player)
        if (auto* run = Run()) run->SetBattleCurHp(Nearest(curHp), Final(A::MaxHp));
}

void CharacterBase::ReplyHp(int replyValue, ReplyType replyType) {
    RefreshAllAttributes();
    // A negative reply is a direct HP loss: it skips shield, dodge, defense and the healing bonus,
    // but lethal guards and death still apply through SetCurHp.
    if (replyValue <= 0) {
        SetCurHp(Nearest(curHp + replyValue));
        return;
    }
    if (characterCamp == Camp::Player) Vrel::MusicManager::PlaySoundMustPlay("Sound/Character/hero_heal");
    float mult = Final(A::HealBonus);
    if (replyType == ReplyType::Normal) {
        if (auto* fx = ParticleManager::PlayParticle("ReplyHp", transform())) SetParticleSizeByBase(fx, 4, 100);
    } else {
        // Replies other than Normal add the camp bonus and play no particle. A reply of 20 with
        // HealBonus 1.2 and a camp bonus of 0.3 heals 30.
        mult += Final(A::CampHealBonus);
    }
    // The floor at 0 stops a negative multiplier from turning healing into damage.
    const int heal = std::max(0, Nearest(mult * static_cast<float>(replyValue)));
    // HP stops at MaxHp, but the text shows the whole heal: 95 of 100 HP healed by 20 ends at 100
    // and displays 20.
    SetCurHp(Nearest(std::min(curHp + static_cast<float>(heal), Final(A::MaxHp))));
    ShowHpTxt(DamageTxtInfo{HpDamageType::Heal, 0, {}, heal});
}

void CharacterBase::CheckHpEvent() {
    if (!enemyData) return;
    const float maxHp = Final(A::MaxHp);
    if (maxHp <= 0) return;
    const auto& triggers = enemyData->hpTriggers;
    // Growing the list keeps flags that are already set, so earlier triggers stay used.
    if (hpEventsTriggered.size() < triggers.size()) hpEventsTriggered.resize(triggers.size(), 0);
    for (size_t i = 0; i < triggers.size(); ++i) {
        // A trigger fires once, when the HP share is at or below its value: 0.5 fires at 450 of
        // 1000 HP. A blow that crosses several thresholds fires them all in table order.
        if (hpEventsTriggered[i] || triggers[i].value < curHp / maxHp) continue;
        // Marked before the skill runs, because a skill that changes HP can lead back into this
        // method.
        hpEventsTriggered[i] = 1;
        UseSkill(triggers[i].id);
    }
}

// Handles a death in two ways. The immediate way cleans up at once and skips the death skill, the
// registry notification and the save; the normal way starts the death skill and leaves DeadAfter
// to be called later.
void CharacterBase::Dead(bool triggerDeadEvent, bool immediatelyDead) {
    if (isDead) return;
    // A revive charge ends the call before isDead is set, so pets, queued skills and the collider
    // are left as they were.
    if (resurgenceCount > 0) {
        // At least 1: a share of 0 would set 0 HP, die again and burn every charge.
        SetCurHp(std::max(1, Nearest(Final(A::PhilosopherStoneReviveHeal) * Final(A::MaxHp))));
        AddResurgenceCount(-1);
        ParticleManager::PlayParticle("FuHuo_Yellow", transform());
        PlaySoundOnce("Sound/hero_revive");
        return;
    }
    auto* registry = CharacterManager::instance.get();
    // Once the last monster falls, TakeDamage ignores hits on the Player camp, so projectiles
    // still in flight cannot kill the hero after the fight.
    if (characterCamp == Camp::Enemy && MapManager::instance && MapManager::instance->isLastMonster()) {
        engine::Log::Info("怪物死完，玩家无敌");
        if (registry) registry->roleInvincible = true;
    }
    // Pending skills and movement are cleared before UseSkill starts the death skill, so the
    // clean-up cannot cancel it.
    nextSkillids.clear();
    ClearMoveFixedEvent();
    BreakEvent();
    // Set before the pets and the death skill are handled, so a nested call to Dead returns at the
    // top.
    isDead = true;
    DeadPets();
    if (immediatelyDead) {
        DeleteEnemy();
        DeadAfter();
        return;
    }
    if (auto* body = Body(*this)) body->setEnabled(false);
    // The flag affects just canFission; the death skill below runs either way.
    if (!triggerDeadEvent) canFission = false;
    UseSkill(deadEventId);
    if (registry) registry->CheckOnCharacterDead(this);

    if (characterTag == CharacterTag::Player) {
        engine::Log::Info("Player Dead");
        const int step = battleCalls.guideStepNum ? battleCalls.guideStepNum() : 0;
        // A death in the guide before step 7 does not mark a new game. Full HP is written to the
        // run because ApplyCurHp has normally just reported 0 there.
        if (BattleRunMode::InBattleGuide() && step < 7) {
            GameManager::isNewGame = false;
            if (auto* run = Run()) run->BattleCurHp.SetValue(Nearest(Final(A::MaxHp)));
        } else {
            GameManager::isNewGame = true;
        }
        Vrel::DataCoder::SaveValue("IsNewGame", GameManager::isNewGame);
    }
    if (characterCamp == Camp::Enemy && GameManager::gameSchemaType == GameSchemaType::SpecialModeSchema &&
        GameManager::specialSubMode == 1 && enemyData &&
        (enemyData->classification == EnemyClassification::Normal ||
         enemyData->classification == EnemyClassification::Special) &&
        battleCalls.specialModeKill)
        battleCalls.specialModeKill(*this);
}

// Finishes a death. For the hero it opens one screen, chosen by the first matching case, and keeps
// the object so Resurgence can still use it; other units are removed from play and destroyed.
void CharacterBase::DeadAfter() {
    if (characterTag == CharacterTag::Player) {
        auto* user = UserDataManager::instance();
        const int maxStep = user ? static_cast<int>(user->GuideMaxLineStep.Value()) : 0;
        const int step = battleCalls.guideStepNum ? battleCalls.guideStepNum() : 0;
        if ((BattleRunMode::InBattleGuide() && maxStep < 6) || GameManager::isInTryOut) {
            if (battleCalls.showRetryTip)
                battleCalls.showRetryTip([] {
                    // The hero is looked up when the callback runs, not captured, so a hero that
                    // is gone by then is simply skipped.
                    if (auto* r = CharacterManager::instance.get())
                        if (auto* hero = r->CurrentControllerPalyer.get()) hero->Resurgence();
                });
        } else if (BattleRunMode::InBattleGuide() && step == 7) {
            if (battleCalls.guideShowDeadInBoss) battleCalls.guideShowDeadInBoss();
        } else if (GameManager::gameSchemaType == GameSchemaType::SpecialModeSchema) {
            if (battleCalls.openSpecialModeResult) battleCalls.openSpecialModeResult();
        } else if (auto* run = Run(); !run || run->CanReviveNum.Value() <= 0) {
            if (battleCalls.openGameOver) battleCalls.openGameOver();
        } else {
            // The revive is paid for when the screen is offered, not when it is accepted: 2 left
            // becomes 1 before the screen opens.
            run->SetCanReviveNum(run->CanReviveNum.Value() - 1);
            if (battleCalls.openRevive) battleCalls.openRevive();
        }
        return;
    }
    if (battleCalls.killPets) battleCalls.killPets(*this);
    // Brings the target scale back to 1 before the model returns to the pool: at 1.5 the change is
    // -0.5. Otherwise the next user of the model could inherit the size.
    AddModelSize(1 - modelInfo.targetScale, 0, "");
    // A unit whose death script ended without leaving the registry leaves it now (a second call
    // changes nothing).
    DeleteEnemy();
    // The model is handed to the pool before the unit's object is destroyed, so it can be reused.
    if (!isTrap && model)
        if (auto* pool = ObjectPool::GetInstance()) pool->RecycleObj(model->gameObject());
    engine::Object::Destroy(gameObject());
}

// Undoes a completed death, unlike the charge in Dead, which prevents one. It reverses the
// collider and isDead changes and restores full HP. isDead is cleared before SetCurHp because HP
// triggers are skipped while it is set.
void CharacterBase::Resurgence() {
    SetCurModelHeight(useModelHeight);
    isDead = false;
    if (auto* body = Body(*this)) body->setEnabled(true);
    SetCurHp(Nearest(Final(A::MaxHp)));
    if (FSM) FSM->ChangeStatusImmediately(FSMStatus::Idle);
    SetCanSelect(true);
    AddBuff(38, this, gameObject(), false);
    ParticleManager::PlayParticle("FuHuo_Green", transform());
    PlaySoundOnce("Sound/hero_revive");
}

// ---- charges: the hero mirrors every change into the run data ----

void CharacterBase::AddShieldNum(int num) {
    // Negative values spend charges and nothing stops the total at 0, so the caller checks first,
    // as TakeDamage does with curShieldNum >= 1.
    curShieldNum += num;
    if (characterCamp == Camp::Player)
        if (auto* run = Run()) run->ShieldNum.SetValue(curShieldNum);
}

void CharacterBase::AddPass(int num) {
    curPassNum += num;
    if (characterCamp == Camp::Player)
        if (auto* run = Run()) run->PassNum.SetValue(curPassNum);
}

void CharacterBase::AddRaid(int num) {
    curRaidNum += num;
    if (characterCamp == Camp::Player)
        if (auto* run = Run()) run->RaidNum.SetValue(curRaidNum);
}

void CharacterBase::AddWaitForWorkAddAtk(int num) {
    curWFWANum += num;
    if (characterCamp == Camp::Player)
        if (auto* run = Run()) run->WaitForWorkAddAtk.SetValue(curWFWANum);
}

void CharacterBase::AddAtkByPassRoom(float value) {
    curAddAtkByPassRoom += value;
    if (characterCamp != Camp::Player) return;
    if (auto* run = Run()) run->AddAtkByPassRoom.SetValue(curAddAtkByPassRoom);
    // Only the displayed figure is capped; the stored total keeps growing. A total of 0.35 with a
    // cap of 0.25 shows 25, and a higher cap later would reveal the rest.
    const int shown = Nearest(std::min(curAddAtkByPassRoom, Final(A::AttackPerEliteRoomCap)) * 100);
    HudValue(128, std::to_string(shown), "%", false, false);
}

void CharacterBase::AddReduceByPassRoom(float value) {
    curAddDamageReduceByPassRoom += value;
    if (characterCamp != Camp::Player) return;
    if (auto* run = Run()) run->AddReduceByPassRoom.SetValue(curAddDamageReduceByPassRoom);
    // Capped for display alone, like the attack bonus, but against the block cap.
    const int shown = Nearest(std::min(curAddDamageReduceByPassRoom, Final(A::BlockPerEliteRoomCap)) * 100);
    HudValue(129, std::to_string(shown), "", false, false);
}

void CharacterBase::AddSaveLifeCount(int value) {
    saveLifeCount += value;
    if (characterCamp != Camp::Player) return;
    if (auto* run = Run()) run->SaveLifeCount.SetValue(saveLifeCount);
    HudValue(133, std::to_string(saveLifeCount), "", true, true);
}

void CharacterBase::AddResurgenceCount(int value) {
    resurgenceCount += value;
    if (characterCamp != Camp::Player) return;
    if (auto* run = Run()) run->ResurgenceCount.SetValue(resurgenceCount);
    HudValue(124, std::to_string(resurgenceCount), "", true, true);
}

// Expects fresh counters, since the stored totals are added and not assigned. A stored shield
// count of 2 restores to 2 on the first call, but a second call on the hero would make it 4 and
// store that.
void CharacterBase::RestoreRunCharges() {
    auto* run = Run();
    if (!run) return;
    // Read first: each Add writes its own total back into the run data. The counters start at 0.
    const int shield = run->ShieldNum.Value(), pass = run->PassNum.Value(), raid = run->RaidNum.Value(),
              wfwa = run->WaitForWorkAddAtk.Value(), saveLife = run->SaveLifeCount.Value(),
              revives = run->ResurgenceCount.Value();
    const float atk = run->AddAtkByPassRoom.Value(), reduce = run->AddReduceByPassRoom.Value();
    AddShieldNum(shield);
    AddPass(pass);
    AddRaid(raid);
    AddWaitForWorkAddAtk(wfwa);
    AddAtkByPassRoom(atk);
    AddReduceByPassRoom(reduce);
    AddSaveLifeCount(saveLife);
    AddResurgenceCount(revives);
}
