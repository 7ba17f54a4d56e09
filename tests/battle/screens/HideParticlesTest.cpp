/*
 * Checks, one frame at a time, that the component shows its listed effects while no panel is open
 * and hides them while the UI manager's list has an entry.
 */
#include "battle/screens/HideParticles.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/UIManager.h"

using engine::GameObject;

namespace {
constexpr float kDt = 0.01f;

TEST(HideParticlesTest, HidesItsEffectsWhileAPanelIsOpen) {
    engine::Engine::Reset();
    auto* hide = GameObject::Create("Hide")->AddComponent<HideParticles>();
    GameObject* fx = GameObject::Create("Fx");
    // Starts inactive, so the first frame has to switch it on.
    fx->SetActive(false);
    hide->particles = {engine::Ref<GameObject>(fx)};
    arpg::test::RunFrames(1, kDt);
    EXPECT_TRUE(fx->activeSelf()) << "no panel manager: nothing is open";
    UIManager* ui = UIManager::GetInstance();
    // An empty entry is enough here to count as an open panel.
    ui->_staCurrentUIForms.push_back({});
    arpg::test::RunFrames(1, kDt);
    EXPECT_FALSE(fx->activeSelf());
    ui->_staCurrentUIForms.clear();
    arpg::test::RunFrames(1, kDt);
    EXPECT_TRUE(fx->activeSelf());
}

} // namespace
