/*
 * Plays a complete battle room: arena, hero, monsters, camera, HUD and prop strip, built by
 * BattleScene and advanced in fixed frames. Game code queues fight events and the room drains them
 * when its frame runs, so most checks follow the pattern of causing something, running a frame and
 * reading the HUD. One fixture builds the room directly; the other loads it through the scene
 * manager to follow reward icons across the screen. Each test starts from an engine reset, and
 * tests that need equipment or artifacts in place reset and build the room again.
 */
#include "battle/screens/BattleScene.h"
#include "battle/units/RoomTally.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/WeaponSystem.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/BattleRunSeams.h"
#include "battle/screens/ItemShowLayout.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/view/BattleCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "heroes/ArtifactManager.h"
#include "map/arena/MapManager.h"
#include "player/ItemType.h"
#include "player/RewardDisplay.h"
#include "run/RoomEventManager.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/UIManager.h"

namespace {

// The fixed frame length, 30 frames a second; frame counts below are worked out from it.
constexpr float kDt = 1.0f / 30.0f;

class BattleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
        // A fixed seed makes the fight take the same course on each run, which the long combat
        // test depends on.
        engine::Random::InitState(3);
        // Component types are registered before the room is built from them.
        RegisterGameComponentTypes();
        BattleScene::Build(nullptr);
        room = BattleScene::instance.get();
        ASSERT_TRUE(room);
        ASSERT_TRUE(room->hero);
        Seconds(0.1f); // the arena builds and its first wave comes
    }
    void TearDown() override {
        // Key state is fed by hand, so a key still held at the end of a test is let go here.
        for (auto k : {engine::KeyCode::D, engine::KeyCode::W}) engine::Input::FeedKey(k, false);
        engine::Engine::Reset();
        // The manager is a plain singleton outside the scene; assigning a fresh one drops what the
        // room wrote to it.
        RoomEventManager::Instance() = RoomEventManager{};
    }
    // Adding 0.5 rounds to the nearest frame: 0.1 s is 3 frames, even if the division gives
    // slightly less than 3.
    static void Seconds(float s) { arpg::test::RunFrames(static_cast<int>(s / kDt + 0.5f), kDt); }
    // Whether any monster of the room has lost HP (or is gone: killed).
    bool AMonsterWasHit() const {
        // A dead monster's reference is empty, so it is tested before its HP is read.
        for (const auto& m : room->spawned)
            if (!m || m->CurHp() < m->Final(SkillAttribute::MaxHp)) return true;
        return false;
    }

    // Not owned. A test that resets the engine must fetch it again after the new Build.
    BattleScene* room = nullptr;
};

TEST_F(BattleSceneTest, TheRoomHoldsTheHeroMonstersCameraAndHudWiredTogether) {
    auto* map = MapManager::instance.get();
    ASSERT_TRUE(map && map->inBattle);
    EXPECT_EQ(map->curMapId, BattleScene::kDefaultStage);
    // Waves are keyed from 1, so at(1) is the first; the sizes match only if each of its monsters
    // was created.
    EXPECT_EQ(room->spawned.size(), map->monsterGroupInfo.at(1).size()) << "the first wave stands";
    for (const auto& m : room->spawned) {
        auto* agent = m ? m->GetComponent<engine::NavMeshAgent>() : nullptr;
        EXPECT_TRUE(agent && agent->isOnNavMesh()) << "every monster stands on the arena's navigation mesh";
    }
    const engine::Vector3 start = room->hero->transform()->position();
    EXPECT_FLOAT_EQ(start.x, 10);
    EXPECT_FLOAT_EQ(start.z, 4) << "the hero starts where the map file puts it";
    EXPECT_EQ(CharacterManager::instance->CurrentControllerPalyer.get(), room->hero.get());
    ASSERT_TRUE(CameraFollow::instance);
    EXPECT_EQ(CameraFollow::instance->target.get(), room->hero->transform());
    ASSERT_TRUE(BattleGamePanel::instance);
    // The hero steers by the room's stick.
    auto* fsm = dynamic_cast<FSMPlayer*>(room->hero->FSM.get());
    ASSERT_TRUE(fsm);
    EXPECT_EQ(fsm->joyInfo.joy.get(), room->joystick.get());
    // The HUD reads the run's medals through the room's hooks.
    BattleDataManager::instance->BattleMedal.SetValue(7);
    // The hook is checked before it is called, since calling an empty function would throw.
    ASSERT_TRUE(BattleGamePanel::calls.runMedals);
    EXPECT_EQ(BattleGamePanel::calls.runMedals(), 7);
}

TEST_F(BattleSceneTest, TheHeroFightsWithTheWeaponOfHisProfession) {
    auto* weapons = room->hero->GetComponent<WeaponSystem>();
    ASSERT_TRUE(weapons);
    const WeaponSystem::WeaponInfo* worn = nullptr;
    // Picks the entry of the weapon in hand; worn stays null if the template lacks it.
    for (const auto& info : weapons->weaponInfos)
        if (info.weapon == weapons->curWeapon) worn = &info;
    ASSERT_TRUE(worn) << "the template carries the profession's weapon";
    std::vector<std::vector<int>> groups;
    // Each skill id becomes a group of its own, so ids {a, b} are expected as {{a}, {b}}.
    for (int id : worn->skillIds) groups.push_back({id});
    EXPECT_EQ(room->hero->skillGroup, groups);
    EXPECT_EQ(room->hero->skillDistance, worn->skillDistance) << "and its reach";
    // Each weapon strikes with an attack of its own: a sword is not a bow.
    std::set<std::vector<int>> attacks;
    // insert reports false for a list already in the set, which names the weapon that shares its
    // attack with an earlier one.
    for (const auto& info : weapons->weaponInfos)
        EXPECT_TRUE(attacks.insert(info.skillIds).second) << "weapon " << static_cast<int>(info.weapon);
}

TEST_F(BattleSceneTest, TheHudShowsTheControlledHerosHpAsItStandsAtTheFramesEnd) {
    auto* hud = BattleGamePanel::instance.get();
    ASSERT_TRUE(hud && hud->hpTxt);
    CharacterBase* hero = room->hero.get();
    // Works out the expected text anew at each call, rounding both numbers to the nearest whole
    // one.
    const auto hp = [hero] {
        return std::to_string(static_cast<int>(hero->CurHp() + 0.5f)) + "/" +
               std::to_string(static_cast<int>(hero->Final(SkillAttribute::MaxHp) + 0.5f));
    };
    const std::string full = hp();
    EXPECT_EQ(hud->hpTxt->text(), full);
    // Only the hero's HP is changed and no HUD method is called, so the new text must come from
    // the room's own frame.
    hero->SetCurHp(static_cast<int>(hero->Final(SkillAttribute::MaxHp) / 2));
    arpg::test::RunFrames(1, kDt);
    EXPECT_NE(hud->hpTxt->text(), full);
    // Compared with HP read after the frame, so a hit or healing during that frame does not break
    // the check.
    EXPECT_EQ(hud->hpTxt->text(), hp());
}

TEST_F(BattleSceneTest, TheStickMovesTheHeroItsAttacksHurtMonstersAndTheRoomPassesOnce) {
    Seconds(1.5f); // the camera's drop
    const engine::Vector3 start = room->hero->transform()->position();
    // The room's stick is driven by the keyboard here; D pushes it right, towards larger x.
    engine::Input::FeedKey(engine::KeyCode::D, true);
    Seconds(1.0f);
    engine::Input::FeedKey(engine::KeyCode::D, false);
    EXPECT_GT(room->hero->transform()->position().x - start.x, 0.5f) << "the hero walked right";

    // Waits up to 6 s of game time in steps of 0.1 s, stopping at the first hit.
    for (int i = 0; i < 60 && !AMonsterWasHit(); ++i) Seconds(0.1f);
    EXPECT_TRUE(AMonsterWasHit()) << "standing, the hero attacks and a monster takes damage";

    // At most 120 s of game time for the hero to clear the room unaided; the loop ends as soon as
    // the room passes.
    for (int i = 0; i < 1200 && room->roomPasses == 0; ++i) Seconds(0.1f);
    // Equality catches both a missed kill and one counted twice.
    EXPECT_EQ(room->kills, static_cast<int>(room->spawned.size()));
    EXPECT_EQ(room->roomPasses, 1);
    EXPECT_TRUE(RoomPass::Current().passed);
    // Two more seconds of frames give a repeated pass the chance to show up.
    Seconds(2.0f);
    EXPECT_EQ(room->roomPasses, 1) << "the room passes once";
    EXPECT_FALSE(room->hero->IsDead());
    EXPECT_LT(room->hero->CurHp(), room->hero->Final(SkillAttribute::MaxHp)) << "the monsters fought back";
}

} // namespace

namespace {

// The battle scene loaded as the game loads it, with its HUD.
class BattleSceneRewardFlight : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
        RegisterGameComponentTypes();
        // The scene has to be registered under its name before it can be loaded by it.
        BattleScene::RegisterScene();
        ASSERT_TRUE(engine::SceneManager::LoadScene(BattleScene::kSceneName));
        // Lets the loaded room and HUD get through their first frames before positions are read.
        arpg::test::RunFrames(2, kDt);
    }
    void TearDown() override {
        engine::Engine::Reset(); // the room's hooks go with its component
    }
};

// A reward icon shown during a battle flies to the HUD's backpack.
TEST_F(BattleSceneRewardFlight, ARewardIconFliesToTheBackpack) {
    ASSERT_TRUE(BattleGamePanel::instance);
    engine::GameObject* bag = BattleGamePanel::instance->backpackGO.get();
    ASSERT_TRUE(bag);
    UIManager* ui = UIManager::GetInstance();
    ASSERT_TRUE(ui);
    engine::GameObject* icon = engine::GameObject::Create("icon");
    auto* rt = icon->AddComponent<engine::RectTransform>();
    rt->setSizeDelta({60, 60});
    // The icon starts 500 units from the backpack (300 across, 400 up), so ending within 100 shows
    // that it really travelled.
    rt->setPosition(bag->transform()->position() + engine::Vector3(300, 400, 0));
    ui->ShowGetEquip(icon);
    engine::Transform* tips = ui->_transCanvasTransfrom.get();
    ASSERT_TRUE(tips && tips->childCount() > 0);
    // The flying copy is the newest, and so last, child. A Ref is kept because the copy may be
    // destroyed, and alive() can then tell.
    engine::Ref<engine::GameObject> copy(tips->GetChild(tips->childCount() - 1)->gameObject());
    // 28 frames are about 0.93 s.
    arpg::test::RunFrames(28, kDt); // just before the 0.98 s flight ends
    ASSERT_TRUE(copy.alive());
    const engine::Vector3 gap = copy->transform()->position() - bag->transform()->position();
    EXPECT_LT(gap.magnitude(), 100.0f) << "the copy is at the backpack";
}

// Medal icons gained in a battle land on the HUD's medal counter, which shows the run's medals
// when they land.
TEST_F(BattleSceneRewardFlight, MedalIconsLandOnTheMedalCounterAndRefreshIt) {
    BattleGamePanel* hud = BattleGamePanel::instance.get();
    ASSERT_TRUE(hud && hud->MedalGo && BattleDataManager::instance);
    const engine::Vector3 counter = hud->MedalGo->transform()->position();
    // At the origin, a target that was never looked up could pass as the counter.
    EXPECT_NE(counter, engine::Vector3(0, 0, 0));
    EXPECT_EQ(GetItem::TargetOf(ItemType::Coin), counter) << "every item flies to the medals in a battle";
    BattleDataManager::instance->SetCurMedal(17);
    // The HUD is forced to 0 while the run holds 17, so the later 17 can only come from a refresh.
    hud->SetMedalNumTxt(0);
    UIManager::GetInstance()->ShowGetItem(ItemType::Medal, 2);
    engine::Transform* canvas = engine::GameObject::Find("Canvas")->transform();
    // The widget just opened is the canvas's last child; the next line confirms its type.
    engine::Transform* widget = canvas->GetChild(canvas->childCount() - 1);
    ASSERT_NE(widget->gameObject()->GetComponent<GetItem>(), nullptr);
    // 0.1 s in, the icons are still on their way and the old number must stand.
    arpg::test::RunFrames(3, kDt);
    EXPECT_EQ(hud->medalNumTxt->text(), "0") << "not before an icon lands";
    arpg::test::RunFrames(30, kDt); // 1 s: both have landed
    EXPECT_EQ(hud->medalNumTxt->text(), "17");
    // The widget's first two children are the two icons asked for, and both must rest on the
    // counter.
    for (int i = 0; i < 2; ++i)
        EXPECT_LT(engine::Vector3::Distance(widget->GetChild(i)->position(), counter), 0.5f) << i;
}

TEST_F(BattleSceneTest, TheHudShowsTheEquippedArtifactAndItsButtonSpendsAUse) {
    // The icon's sprite has to be known under its path for the HUD's image to be compared with it.
    engine::Sprite::Register("UI/Artifact/" + ArtifactManager::GetArtifactInfo(5)->icon, {64, 64});
    ASSERT_TRUE(ArtifactManager::GetArtifact(5, 1, 1));
    ArtifactManager::EquipArtifact(ArtifactManager::GetArtifactData(5));
    // The fixture's room was built before the artifact was equipped, so it is thrown away and a
    // new one built; the equipped artifact is held outside the scene and carries over.
    engine::Engine::Reset();
    BattleScene::Build(nullptr);
    room = BattleScene::instance.get();
    ASSERT_TRUE(room && room->hero);
    auto* hud = BattleGamePanel::instance.get();
    ASSERT_TRUE(hud);
    // Read before any click; at() throws if the artifact did not reach the hero's first slot.
    const int uses = room->hero->artifacts.at(0).remainCount;
    ASSERT_GE(uses, 1);
    arpg::test::RunFrames(1, kDt); // the room's frame drains the slots to the HUD
    EXPECT_TRUE(hud->artifactBtns[0]->gameObject()->activeSelf());
    EXPECT_FALSE(hud->artifactBtns[1]->gameObject()->activeSelf()) << "an empty slot shows no button";
    EXPECT_EQ(hud->artifactImages[0]->sprite(), ArtifactManager::GetArtifactInfo(5)->Icon());
    EXPECT_EQ(hud->artifactTexts[0]->text(), std::to_string(uses));

    // One click must lower the count by one in three places: the HUD's text, the run's data and
    // the hero's slot. The frame after it carries the change to the HUD.
    hud->OnClickArtifactBtn(0);
    arpg::test::RunFrames(1, kDt);
    EXPECT_EQ(hud->artifactTexts[0]->text(), std::to_string(uses - 1));
    EXPECT_EQ(BattleDataManager::instance->artifactsRemainCount[0].Value(), uses - 1);
    EXPECT_EQ(room->hero->artifacts[0].remainCount, uses - 1);
}

TEST_F(BattleSceneTest, TheRoomsHeroStartsARunWithItsEquipmentsDeputyEffects) {
    // Clears the fixture's room first, because a hero takes over equipment effects when his room
    // is built.
    engine::Engine::Reset();
    engine::GameObject::Create("Equipment")->AddComponent<EquipManager>();
    auto& owned = EquipManager::OwnedEquipment();
    // The new item is known by the unique id returned here, which is used to find the same record
    // again for its effects and for equipping.
    const int uuid = owned.AddDefaultInfo(100000).at(0);
    // Effect rows: 3 an upgrade of card 1003, 1 attack +5 % at level 2.
    owned.GetInfoByUuid(uuid)->equipDeputySkills = {{}, {3, 1, {}}, {1, 2, {}}};
    EquipManager::EquipEquipmentProfession(EquipManager::curProfession(), EquipPart::Weapon, owned.GetInfoByUuid(uuid));
    BattleScene::Build(nullptr);
    room = BattleScene::instance.get();
    ASSERT_TRUE(room && room->hero);
    SkillController* cards = CardManager::GetSkillController(room->hero.get());
    ASSERT_TRUE(cards);
    // Exactly one: neither the attack row nor the empty one may be taken for a card upgrade.
    ASSERT_EQ(cards->strengthenSkillInfos.size(), 1u);
    EXPECT_EQ(cards->strengthenSkillInfos[0]->id, 1003) << "an upgrade of card 1003";
    bool attack = false;
    // The attack effect is searched for by id and level, as other entries may stand in the list
    // too.
    for (const auto& r : cards->skillTriggerAttributeInfos) attack = attack || (r->id == 1 && r->lv == 2);
    EXPECT_TRUE(attack) << "the deputy effect acts in the room";
    // The effect must also reach the computed attribute, not merely be listed.
    EXPECT_GT(room->hero->Final(SkillAttribute::Attack), room->hero->GetBaseValue(SkillAttribute::Attack));
}

} // namespace

TEST_F(BattleSceneTest, TheHudsStripShowsTheHerosPropsAndHearsTheUnits) {
    ItemShowLayout* strip = ItemShowLayout::instance.get();
    ASSERT_TRUE(strip) << "the strip is part of the HUD";
    ASSERT_TRUE(BattleGamePanel::instance);
    EXPECT_TRUE(strip->transform()->IsChildOf(BattleGamePanel::instance->transform()));
    // Makes sure that the icon found later comes from the prop added below.
    EXPECT_TRUE(strip->items.empty()) << "a new run starts with cards only";

    ASSERT_TRUE(CardManager::AddProp(PropType::GemCoat));
    DrainFightEvents(); // as the room does at the end of the frame
    // The lookup takes both id and source, so an icon from another source with the same id would
    // not do.
    ItemBase* coat = strip->GetItemByIdAndSource(138, AttributeSource::Prop);
    ASSERT_TRUE(coat);
    EXPECT_EQ(coat->transform()->parent(), strip->propContent.get());
    EXPECT_TRUE(coat->gameObject()->activeInHierarchy());
    // The hero hurt: the room drains the moment to the icon.
    FightEvents::Current().Push(fight::GameTimePoint{static_cast<int>(GameTimePoint::HeroHurt)});
    // Three frames run but the icon plays once: a drained event is not applied again by the next
    // frame.
    Seconds(0.1f);
    EXPECT_EQ(coat->plays, 1);
    // Removal also travels as an event, so the icon leaves the strip only after the next drain.
    CardManager::RemoveProp(PropType::GemCoat);
    DrainFightEvents();
    EXPECT_TRUE(strip->items.empty());

    FightEvents::Current().Push(fight::GameTimePoint{static_cast<int>(GameTimePoint::HeroHurt)});
    // No frame runs between the push and this, so the event is still waiting. The fixture's room
    // pointer must not be used from here on.
    engine::Object::DestroyImmediate(room->gameObject());
    // An event left behind would otherwise be drained by the next room, whose units it has nothing
    // to do with.
    EXPECT_TRUE(FightEvents::Current().Empty()) << "what no frame applied leaves with the room";
}
