/*
 * Checks that the chosen control layout and the heroes already looked at are stored, read back and
 * shown on the control panel. Tests act through the manager or the panel, then call Restart to
 * prove that a value came from the disk and not from memory.
 */
#include "battle/ai/ControlManager.h"
#include "battle/screens/ControlPanel.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "tests/ui/framework/PanelTestSupport.h"

namespace {

class ControlManagerTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        Create();
        // The listener belongs to the fixture, not to the manager, and is registered once.
        Vrel::VrelExtend::AddEventListener(nullptr, ControlManager::kRefreshEvent,
                                           [this](Vrel::GameEvent&) { ++refreshes; });
    }
    void Create() {
        go = engine::GameObject::Create("ControlManager");
        manager = go->AddComponent<ControlManager>();
    }
    // Drops the manager and the store's memory: what is read next comes from the disk.
    void Restart() {
        engine::Object::DestroyImmediate(go);
        // Pending values must be written before the store's memory is dropped, or the new manager
        // would not find them. Restart also replaces `go` and `manager`, so pointers copied
        // earlier are no longer valid.
        Vrel::DataCoder::CheckDirtyToSaveKeys();
        Vrel::DataCoder::ResetForTests();
        Create();
    }
    ControlPanel* Open() {
        auto* panel = ui->OpenUIForms<ControlPanel>(UIPanelType::ControlPanel);
        if (panel) panel->Init();
        return panel;
    }
    // One flag per button in panel order: index 0 is Left and index 2 is Right. Reads the mark's
    // own active flag, so a hidden parent does not change the result.
    static std::vector<bool> Marks(ControlPanel* panel) {
        std::vector<bool> marks;
        for (auto& b : panel->btns)
            marks.push_back(b->transform()->Find(ControlPanel::kSelectMark)->gameObject()->activeSelf());
        return marks;
    }

    engine::GameObject* go = nullptr;
    ControlManager* manager = nullptr;
    int refreshes = 0;
};

TEST_F(ControlManagerTest, NewPlayerSeesTheRightLayoutMarked) {
    EXPECT_EQ(ControlManager::instance.get(), manager);
    EXPECT_EQ(manager->CurControlType(), ControlType::Right);
    auto* panel = Open();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->curControlType, ControlType::Right);
    EXPECT_EQ(Marks(panel), (std::vector<bool>{false, false, true}));
}

TEST_F(ControlManagerTest, ChoiceIsSavedAndAnnouncedEvenWhenUnchanged) {
    auto* panel = Open();
    ASSERT_TRUE(panel);
    panel->OnClickSelect(0);
    EXPECT_EQ(Marks(panel), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(panel->curControlType, ControlType::Right); // what was shown on opening
    EXPECT_EQ(refreshes, 1);
    panel->OnClickSelect(0); // the same layout again still saves and announces
    EXPECT_EQ(refreshes, 2);
    Restart();
    EXPECT_EQ(manager->CurControlType(), ControlType::Left);
}

TEST_F(ControlManagerTest, DamagedSavedLayoutMarksNoButton) {
    // 7 matches none of the three buttons, so every mark must stay off and opening the panel must
    // still work.
    Vrel::DataCoder::SaveValue("controlType", 7);
    Restart();
    auto* panel = Open();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Marks(panel), (std::vector<bool>{false, false, false}));
}

TEST_F(ControlManagerTest, LookedHeroesAreRecordedOnceAndSurviveARestart) {
    EXPECT_FALSE(manager->HasLookedHero(2));
    manager->AddLookedHero(2);
    manager->AddLookedHero(2);
    manager->AddLookedHero(5);
    Restart();
    EXPECT_TRUE(manager->HasLookedHero(2));
    // Adding 2 twice leaves one entry, and the order of first adding is kept.
    EXPECT_EQ(*manager->LookedHeros.Value(), (std::vector<RoleProfession>{2, 5}));
}

} // namespace
