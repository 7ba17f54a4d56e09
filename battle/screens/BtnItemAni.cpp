/*
 * Builds a sliding button and drives its looks: the slide-in from the left, the grey material and
 * the outline colours of its labels. Awake records the moving node's place and the first label's
 * outline colour. ShowNode later brings the node to that place and SetBtnTextList restores that
 * colour, so both rely on Awake having run with the widgets bound.
 */
#include "battle/screens/BtnItemAni.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"

namespace {
engine::Outline* OutlineOf(const engine::Ref<engine::Text>& text) {
    engine::Text* t = text.get();
    return t ? t->gameObject()->GetComponent<engine::Outline>() : nullptr;
}
} // namespace

void BtnItemAni::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("oldPos", oldPos);
    v("sprList", sprList);
    v("startOutLineColor", startOutLineColor);
}

void BtnItemAni::Awake() {
    if (engine::GameObject* node = moveNode.get()) oldPos = node->transform()->localPosition();
    if (!btnTextList.empty())
        if (engine::Outline* o = OutlineOf(btnTextList.front())) startOutLineColor = o->effectColor;
}

void BtnItemAni::SetBtnTextList(bool isTranslucence) {
    for (const auto& text : btnTextList) {
        engine::Outline* o = OutlineOf(text);
        if (!o) continue;
        engine::Color c = isTranslucence ? engine::Color{0, 0, 0, 0.5f} : startOutLineColor;
        if (!isTranslucence) c.a = 1;
        o->effectColor = c;
    }
}

// This colour is not remembered: startOutLineColor stays as it was, so a later SetBtnTextList
// replaces it. Call this after SetBtnTextList, not before.
void BtnItemAni::SetFirstOutlineColor(const std::string& hex) {
    if (btnTextList.empty()) return;
    if (engine::Outline* o = OutlineOf(btnTextList.front())) o->effectColor = Vrel::ExTools::GetColor(hex);
}

void BtnItemAni::SetImagesGrey(bool grey) {
    const auto material = grey ? EngineHelper::GetImageGreyShader() : nullptr;
    for (const auto* img : {&raybtnImg, &showbtnImg, &btnImgDown})
        if (engine::Image* i = img->get()) i->setMaterial(material);
}

void SlideNodeIn(engine::GameObject* node, const engine::Vector3& home, float toX, float delayTime) {
    if (!node) return;
    engine::Transform* t = node->transform();
    // A slide still running puts the node home as it is killed: kill it before placing the node.
    engine::Tweens::Kill(node);
    t->setLocalPosition({BtnItemAni::kSlideFrom, home.y, home.z});
    node->SetActive(true);
    // The kill callback can run once the node is gone, so it holds a Ref and checks it instead of
    // keeping a raw pointer.
    const engine::Ref<engine::GameObject> held(node);
    auto back = [held, home] {
        if (engine::GameObject* g = held.get()) g->transform()->setLocalPosition(home);
    };
    auto seq = engine::Tweens::NewSequence();
    // The node waits at x = -720, already active, while the interval runs: with a delay of 0.1 the
    // move lasts from 0.1 to 0.3 s. The target is what lets Tweens::Kill(node) find this sequence
    // on the next call.
    seq->AppendInterval(delayTime)
        .Append(engine::Tweens::LocalMoveX(t, toX, BtnItemAni::kSlideTime))
        .SetUpdate(true)
        .SetTarget(node)
        .OnKill(back);
}

// The move aims at local x 0, while y, z and the final resting place come from oldPos.
void BtnItemAni::ShowNode(float delayTime) { SlideNodeIn(moveNode.get(), oldPos, 0.0f, delayTime); }

BtnItemAni* BuildBtnItemAni(engine::UiNode& parent, const std::string& labelKey, std::function<void()> onClick) {
    using engine::UiNode;
    UiNode move = parent.Child("moveNode").Stretch();
    UiNode down = move.Child("btnImgDown").Stretch().Image("UI/Common/btn_down", engine::Color{0.2f, 0.35f, 0.25f, 1});
    UiNode show =
        move.Child("showbtnImg").Stretch(4, 4, 4, 8).Image("UI/Common/btn_green", engine::Color{0.3f, 0.7f, 0.4f, 1});
    show.NoRaycast();
    // Fully transparent, this image is there to take the tap. The label is drawn over it and
    // beside it in the tree, so the label must ignore raycasts or it would keep taps from the
    // button.
    UiNode ray = move.Child("raybtnImg").Stretch().Image("", engine::Color{1, 1, 1, 0}).Button(std::move(onClick));
    UiNode label = move.Child("I18n_" + labelKey).Stretch().Text(labelKey, 34);
    label.NoRaycast().Outline(Vrel::ExTools::GetColor("125932"), {2, -2});
    auto* ani = parent.Ensure<BtnItemAni>();
    kit::Bind(ani->moveNode, move);
    kit::Bind(ani->raybtnImg, ray);
    kit::Bind(ani->showbtnImg, show);
    kit::Bind(ani->btnImgDown, down);
    kit::Bind(ani->button, ray);
    ani->btnTextList = {engine::Ref<engine::Text>(label.Get<engine::Text>())};
    return ani;
}

KIT_WIDGET_TYPE_OPS(BtnItemAni)
