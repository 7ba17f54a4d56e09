/*
 * Runs the small verbs that skill scripts use to tune a unit: cooldowns, weights, bullet extras,
 * loop sounds, the screen flash, particles and buffs on the player. Some tests call a verb
 * directly on the unit, others load a script text, start it with UseSkill and step frames until
 * its timed lines have run. The effects are then read from the unit, its audio sources, the HUD
 * overlay or the log. One frame is 0.02 s, and the frame counts are chosen to land just before or
 * after a time limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "battle/ai/EventTriggerBase.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/BattleRunSeams.h"
#include "battle/skills/PickUp.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/SkillSystem.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerSettings.h"
#include "engine/ui/Image.h"
#include "framework/tools/MusicManager.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using engine::AudioSource;
using engine::Vector3;
using SkillScript::VerbError;

namespace {

class UnitTuneVerbsTest : public SkillVolumeFixture {
protected:
    void SetUp() override { SkillVolumeFixture::SetUp(); }
    // The id must match the number in the script's header line. Nothing is stepped here, so a test
    // calls Frames before it looks at the result.
    void Play(CharacterBase& unit, const std::string& text, int id) {
        SkillSystem::instance->LoadSkillConfigText(text, "test scripts");
        unit.UseSkill(id);
    }
    // The recording backend is installed and stored player settings are wiped before the music
    // manager is created, so it starts with both in place.
    void StartAudio() {
        engine::Audio::SetBackend(std::make_unique<engine::RecordingAudioBackend>());
        engine::PlayerSettings::DeleteAll();
        engine::GameObject::Create("MusicManager")->AddComponent<Vrel::MusicManager>();
    }
};

// A unit without a buff system counts as having no buffs.
bool HasBuff(const CharacterBase& u, int id) {
    if (!u.buffSystem) return false;
    return std::any_of(u.buffSystem->buffs.begin(), u.buffSystem->buffs.end(),
                       [id](const auto& b) { return b->id == id; });
}

// A paused source is both silent and disabled. That tells it apart from a stopped one handed back
// to the sound manager, which is silent but enabled.
bool Paused(AudioSource* s) { return s && !s->isPlaying() && !s->enabled(); }
bool Sounding(AudioSource* s) { return s && s->isPlaying() && s->enabled(); }

} // namespace

TEST_F(UnitTuneVerbsTest, ANewGroupCooldownIsReadyAtOnceThenWaitsAfterEachUse) {
    CharacterBase* wolf = Enemy({0, 0, 3});
    ASSERT_TRUE(wolf);
    wolf->target = engine::Ref<CharacterBase>(hero);
    // Gives every group a range of 0 to 100 so that distance never rules one out at 3 units; only
    // the cooldown decides.
    wolf->skillDistance.assign(wolf->skillCDs.size(), engine::Vector2(0, 100));
    ASSERT_FALSE(wolf->skillCDs.empty());
    Frames(5);
    const float cdBefore = wolf->skillCDs[0];
    wolf->lastSkillTime[0] = CharacterBase::Now(); // just used under the old cooldown
    wolf->SetSkillCD(0, 8);
    auto* trigger = wolf->gameObject()->AddComponent<EventTriggerBase>();
    // Asks the trigger for the groups it would allow now and looks for group 0 among them.
    auto ready = [&] {
        std::vector<int> list;
        trigger->GetSkillGroupByDisAndCD(list);
        return std::find(list.begin(), list.end(), 0) != list.end();
    };
    EXPECT_TRUE(ready()) << "was " << cdBefore << " s, now ready at once";
    wolf->lastSkillTime[0] = CharacterBase::Now();
    // 390 frames are 7.8 s, short of the new 8 s; the 15 that follow bring it to 8.1 s.
    Frames(390); // 7.8 s
    EXPECT_FALSE(ready());
    Frames(15);
    EXPECT_TRUE(ready());
}

TEST_F(UnitTuneVerbsTest, IndexesOutsideTheListsAreScriptErrors) {
    CharacterBase* wolf = Enemy({0, 0, 3});
    ASSERT_TRUE(wolf);
    // A size is the first index past the end, so these calls probe the exact border as well as -1.
    const int groups = static_cast<int>(wolf->skillWeights.size());
    const std::vector<std::function<void()>> calls = {
        [&] { wolf->SetSkillWeight(groups, 1); },
        [&] { wolf->SetSkillWeight(-1, 1); },
        [&] { wolf->SetSkillCD(static_cast<int>(wolf->skillCDs.size()), 1); },
        [&] { wolf->OpenParticleBoneByIndex(static_cast<int>(wolf->particleBones.size())); },
        [&] { hero->SetStutasWeight(0, 1); }, // the hero's machine does not choose at random
    };
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_THROW(calls[i](), VerbError) << "call " << i;
    // The same mistake made from a script does not escape to the caller: stepping the frame goes
    // on and the message lands in the log.
    Play(*wolf, "Skill7205:0:0:false:CharacterBase\n{\n0,SetSkillWeight(99,1)\n}\n", 7205);
    Frames(1);
    EXPECT_TRUE(Logged("index 99 outside skillWeights"));
}

TEST_F(UnitTuneVerbsTest, ARandomMachineTakesANewStateWeight) {
    auto* random = hero->gameObject()->AddComponent<FSMAIRandom>();
    // The weight verb works on the unit's current machine, so the random one has to replace the
    // hero's own first.
    hero->FSM = engine::Ref<FSMCharacterBase>(random);
    hero->SetStutasWeight(2, 7);
    EXPECT_FLOAT_EQ(random->weights[2], 7);
    EXPECT_THROW(hero->SetStutasWeight(4, 1), VerbError);
}

TEST_F(UnitTuneVerbsTest, AScriptArmsTheNextBulletsAndTheTouchEndUntilTheAttackReset) {
    // The four lines at time 0 run in the first frame and AtkEnd waits until 0.2 s. The first
    // checks therefore see everything armed, and 15 more frames, 0.3 s, carry the script past the
    // reset.
    Play(*hero,
         "Skill7201:0:0:false:CharacterBase\n{\n0,SetAtkEndWhenTouch(true)\n0,AddBulletBounceInfo(3,-30,30)\n"
         "0,AddBulletBackInfo(1,0.5,0.8)\n0,SetNormalSkillCD(2.5)\n0.2,AtkEnd()\n}\n",
         7201);
    Frames(1);
    EXPECT_TRUE(hero->atkEndWhenTouch);
    EXPECT_TRUE(hero->tempBulletBounceInfo.enable);
    EXPECT_EQ(hero->tempBulletBounceInfo.spawnNum, 3);
    // The bounce verb's arguments end up as the spawn count 3 and the end angle 30; of the return
    // verb's, 1 is the type and 0.8 the damage scale.
    EXPECT_FLOAT_EQ(hero->tempBulletBounceInfo.endEuler, 30);
    EXPECT_TRUE(hero->tempBulletBackInfo.enable);
    EXPECT_FALSE(hero->tempBulletBackInfo.isBacking);
    EXPECT_EQ(hero->tempBulletBackInfo.backType, 1);
    EXPECT_FLOAT_EQ(hero->tempBulletBackInfo.backDamageScale, 0.8f);
    EXPECT_FLOAT_EQ(hero->atkStatusCD, 2.5f);
    Frames(15);
    EXPECT_FALSE(hero->atkEndWhenTouch);
    EXPECT_FALSE(hero->tempBulletBounceInfo.enable);
    EXPECT_FALSE(hero->tempBulletBackInfo.enable);
    EXPECT_FLOAT_EQ(hero->atkStatusCD, 2.5f) << "lasts until changed again";
}

TEST_F(UnitTuneVerbsTest, LoopSoundsPauseWithTheGameAndTheMapAndStopByTheirList) {
    StartAudio();
    // The open map flag is read from this run object, so it has to exist before the map part of
    // the test.
    BattleDataManager* run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
    ASSERT_EQ(BattleDataManager::instance.get(), run);
    // The second argument picks the list that owns the loop: false keeps it for the unit's life,
    // true ties it to the current attack.
    AudioSource* life = hero->PlayLoopSound("Sound/box_light", false);
    AudioSource* attack = hero->PlayLoopSound("Sound/battle_start", true);
    ASSERT_TRUE(Sounding(life));
    ASSERT_TRUE(Sounding(attack));
    ASSERT_NE(life, attack);

    // Pausing takes effect when a frame is stepped, not at the moment the time scale or the map
    // flag changes.
    engine::Time::setTimeScale(0);
    Frames(1);
    EXPECT_TRUE(Paused(life));
    EXPECT_TRUE(Paused(attack));
    engine::Time::setTimeScale(1);
    Frames(1);
    EXPECT_TRUE(Sounding(life));
    run->isGameMapOpen = true;
    Frames(1);
    EXPECT_TRUE(Paused(life)) << "the chapter map is open";
    run->isGameMapOpen = false;
    Frames(1);
    EXPECT_TRUE(Sounding(life));
    EXPECT_TRUE(Sounding(attack));

    hero->AtkEnd();
    EXPECT_FALSE(attack->isPlaying()) << "the attack reset stops the attack's loop";
    EXPECT_TRUE(Sounding(life)) << "a life-long loop outlasts the attack";
    EXPECT_EQ(hero->deadStopLoopAudio.size(), 1u);
    EXPECT_TRUE(hero->atkEndStopLoopAudio.empty());

    // An unknown clip name stops nothing. The real one is given without its "Sound/" folder, and
    // stopping it also removes the source from the list.
    hero->StopLoopSound("no_such_clip");
    EXPECT_TRUE(Sounding(life));
    hero->StopLoopSound("box_light");
    EXPECT_FALSE(life->isPlaying());
    EXPECT_TRUE(hero->deadStopLoopAudio.empty());
}

TEST_F(UnitTuneVerbsTest, ALifeLongLoopStopsWhenTheUnitIsDestroyed) {
    StartAudio();
    AudioSource* life = hero->PlayLoopSound("Sound/box_light", false);
    ASSERT_TRUE(Sounding(life));
    hero->health.SetDeadForSetUp(true);
    Frames(1);
    EXPECT_TRUE(Paused(life)) << "a dead unit's loops wait";
    engine::Object::DestroyImmediate(hero->gameObject());
    // The unit is gone, so the fixture's pointer must not be used again. The audio source can
    // still be read because it does not belong to the unit's object.
    hero = nullptr;
    EXPECT_FALSE(life->isPlaying());
    EXPECT_TRUE(life->enabled()) << "given back to the sound manager";
}

TEST_F(UnitTuneVerbsTest, TheBlindOverlayTakesItsColourOutOf255) {
    engine::GameObject* go = engine::GameObject::Create("Hud");
    auto* overlay = go->AddComponent<engine::Image>();
    auto* hud = go->AddComponent<BattleGamePanel>();
    hud->blind = engine::Ref<engine::Image>(overlay);
    ASSERT_EQ(BattleGamePanel::instance.get(), hud);
    Play(*hero, "Skill7202:0:0:false:CharacterBase\n{\n0,ScreenBlind(255,0,0,128,1)\n}\n", 7202);
    // Half the duration: the full colour. The HUD hears the flash through the room's drain.
    for (int i = 0; i < 25; ++i) {
        // 25 frames are 0.5 s of the 1 s flash. Without the drain in the loop the event would stay
        // queued and the overlay would not change.
        Frames(1);
        DrainFightEvents();
    }
    EXPECT_NEAR(overlay->color().r, 1, 0.02f);
    EXPECT_NEAR(overlay->color().g, 0, 0.02f);
    // An alpha of 128 out of 255 is about 0.502, within the tolerance around 0.5.
    EXPECT_NEAR(overlay->color().a, 0.5f, 0.02f);
}

TEST_F(UnitTuneVerbsTest, AModelCentreEffectCanSitOnTheGround) {
    RegisterUpanishadTemplates();
    // The hero stands at height 1, so an effect found at 0 was really put on the ground and not at
    // the unit's own height.
    hero->transform()->setPosition(Vector3(2, 1, 3));
    Play(*hero,
         "Skill7203:0:0:false:CharacterBase\n{\n0,PlayParticleByModelCenter(Release_Fire,2,false,false,1,true)\n}\n",
         7203);
    Frames(1);
    engine::GameObject* fx = nullptr;
    for (auto* t : engine::GameObject::FindObjectsOfType<engine::ParticleSystem>())
        if (t->gameObject()->name().find("Release_Fire") != std::string::npos) fx = t->gameObject();
    ASSERT_TRUE(fx);
    const Vector3 p = fx->transform()->position();
    EXPECT_FLOAT_EQ(p.y, 0) << "on the ground under the model point";
    EXPECT_NEAR(p.x, 2 + hero->modelInfo.modelCenter.x, 0.01f);
}

TEST_F(UnitTuneVerbsTest, AMonsterScriptActsOnTheControlledHero) {
    CharacterBase* wolf = Enemy({0, 0, 3});
    ASSERT_TRUE(wolf);
    // The player verbs look up their unit here, not through the caster, which is why the wolf's
    // script changes the hero.
    manager->CurrentControllerPalyer = engine::Ref<CharacterBase>(hero);
    hero->attributes.Base()[SkillAttribute::WeaponSkillCd] = 10;
    hero->RefreshAllAttributes();
    // Start values that the reset has to change: the timer goes from 3 to 0 and the skill becomes
    // unavailable until it has charged again.
    hero->weaponSkillTimer = 3;
    hero->canUseWeaponSkill = true;
    Play(*wolf, "Skill7204:0:0:false:CharacterBase\n{\n0,AddBuffToPlayerById(27)\n0,ResetPlayerWeaponSkillTimer()\n}\n",
         7204);
    Frames(1);
    EXPECT_TRUE(HasBuff(*hero, 27));
    EXPECT_FALSE(HasBuff(*wolf, 27));
    EXPECT_FALSE(hero->canUseWeaponSkill);
    EXPECT_FLOAT_EQ(hero->weaponSkillTimer, 0);
    wolf->StopBuffToPlayerById(27);
    EXPECT_FALSE(HasBuff(*hero, 27));
    // With no controlled hero the verb is a quiet no-op, so not even a log line is expected.
    manager->CurrentControllerPalyer = {};
    wolf->AddBuffToPlayerById(27); // no hero: nothing, no crash
    EXPECT_FALSE(Logged("AddBuffToPlayerById"));
}
