#pragma once
// A UI canvas, a pool and test panels for the panel framework's tests, driven by fixed ticks.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/skills/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiBuilder.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/UIManager.h"

namespace panels::test {

constexpr float kDt = 0.05f;

// Tests fill this by position, as in `{Normal, Normal, false}`, so the field order is part of its
// use. The defaults describe a pausing, stacked pop-up, which is what `{}` registers.
struct PanelSpec {
    UIFormsType layer = UIFormsType::PopUp;
    UIFormsShowMode mode = UIFormsShowMode::ReverseChange;
    bool pause = true;
    UIFormsLucenyType mask = UIFormsLucenyType::HighTransparency;
    bool closeDestroy = false;
    bool blankClose = false;
};

// Registers a plain panel template for `type` (the real panels' templates stay as built).
inline void RegisterTestPanel(UIPanelType type, PanelSpec spec) {
    // The builder runs later, when the template is needed, so it takes copies of `type` and `spec`
    // instead of references to the caller's arguments.
    engine::Resources::RegisterTemplate(UIPanelTypePath(type), [type, spec] {
        engine::UiNode root;
        auto tpl = engine::UiNode::Template(std::string(UIPanelTypeName(type)), &root);
        root.Stretch();
        auto* form = root.Add<BaseUIForm>();
        form->_UIForms_Type = spec.layer;
        form->_UIForms_ShowMode = spec.mode;
        form->isPauseGame = spec.pause;
        form->_UIForm_LucencyType = spec.mask;
        form->isPopPanelCloseDestroy = spec.closeDestroy;
        form->isBlankClose = spec.blankClose;
        // The mask child is what a blank-area touch lands on; panels built without it end up with
        // no mask button.
        if (spec.blankClose) root.Child(BaseUIForm::kMaskChild).Stretch().Image();
        engine::UiNode body = root.Child(BaseUIForm::kMainChild);
        body.Corner(engine::TextAnchor::MiddleCenter, {400, 300}).Image();
        body.Child("I18n_通用_确定").Stretch().Text("");
        root.go()->SetActive(false);
        return tpl;
    });
}

class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponentTypes();
        pool = engine::GameObject::Create("Pool")->AddComponent<ObjectPool>();
        ui = UIManager::GetInstance();
    }
    static void Tick(int frames = 1) { arpg::test::RunFrames(frames, kDt); }
    // Ticks for `seconds` of real time, whatever the time scale.
    static void Wait(float seconds) { Tick(static_cast<int>(seconds / kDt + 0.5f)); }
    static engine::GameObject* Layer(const char* name) {
        return engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS)->transform()->Find(name)->gameObject();
    }
    static engine::GameObject* Mask() {
        // The mask lives under the pop-up node beside the panels, so its sibling index can be
        // compared with theirs.
        return engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS)
            ->transform()
            ->Find(std::string(SystemDefine::SYS_POPUP_NODE) + "/" + SystemDefine::SYS_MASK_NODE)
            ->gameObject();
    }

    ObjectPool* pool = nullptr;
    UIManager* ui = nullptr;
};

} // namespace panels::test
