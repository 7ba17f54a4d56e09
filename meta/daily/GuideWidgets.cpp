#include "meta/daily/GuideWidgets.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

namespace {

using UiSprite::kWhite;

const engine::Color kMaskColour{0, 0, 0, 125.0f / 255.0f};

engine::RectTransform* RectOf(engine::Component* c) {
    return c ? dynamic_cast<engine::RectTransform*>(c->transform()) : nullptr;
}

bool Gone(engine::RectTransform* t) { return !t || t->IsDestroyed() || t->gameObject()->IsDestroyed(); }

} // namespace

// ---- touch filter ----

void GuidanceEventPenetrate::SetTarget(engine::RectTransform* target) { mTagrget = engine::Ref(target); }

bool GuidanceEventPenetrate::IsRaycastLocationValid(const engine::Vector2& screenPoint) const {
    engine::RectTransform* target = mTagrget.get();
    if (!canTouch || Gone(target)) return true;
    return !target->ContainsWorldPoint(screenPoint);
}

// ---- highlight ----

void RectGuidanceController::Awake() {
    if (auto* image = gameObject()->GetComponent<engine::Image>()) {
        _material = std::make_shared<engine::Material>("GuideRectMask", "UI/GuideRectMask");
        image->setMaterial(_material);
    }
    _eventPenetrate = engine::Ref(gameObject()->GetComponent<GuidanceEventPenetrate>());
}

float RectGuidanceController::SliderX() const { return _material ? _material->GetFloat("_SliderX") : 0; }
float RectGuidanceController::SliderY() const { return _material ? _material->GetFloat("_SliderY") : 0; }

void RectGuidanceController::WriteSliders(float x, float y) {
    if (!_material) return;
    _material->SetFloat("_SliderX", x);
    _material->SetFloat("_SliderY", y);
}

bool RectGuidanceController::SetTarget(engine::RectTransform* target, bool pauseGame, GuideMaskType maskType,
                                       float timer, bool showHand, HandOrientation handOrientation) {
    if (Gone(target)) return false;
    ShowLongPress = false;
    isPauseGame = pauseGame;
    _shrinkTime = std::max(0.0f, timer);
    Target = engine::Ref(target);
    hasTarget_ = true;
    ShowHand = showHand;
    if (auto* filter = _eventPenetrate.get()) {
        filter->SetTarget(target);
        filter->SetCanTouch(false);
    }
    engine::Transform* space = transform();
    auto local = [space](const engine::Vector3& world) { return space->InverseTransformPoint(world); };
    const auto corners = target->worldCorners();
    const engine::Vector3 bl = local(corners[0]), tl = local(corners[1]), br = local(corners[3]);
    _targetOffsetX = std::abs(br.x - bl.x) / 2;
    _targetOffsetY = std::abs(tl.y - bl.y) / 2;
    const engine::Vector2 centre{bl.x + (br.x - bl.x) / 2, bl.y + (tl.y - bl.y) / 2};
    if (_material) _material->SetVector("_Center", engine::Vector4(centre.x, centre.y, 0, 0));

    auto* image = gameObject()->GetComponent<engine::Image>();
    if (image) {
        image->setRaycastTarget(maskType != GuideMaskType::NoMask);
        if (_material && maskType == GuideMaskType::Transparent) _material->SetFloat("_ColorMask", 0);
        if (_material && maskType == GuideMaskType::Translucent) _material->SetFloat("_ColorMask", 15);
    }
    if (auto* hint = LongPressTra.get()) hint->gameObject()->SetActive(false);
    if (auto* hand = HandTra.get()) hand->gameObject()->SetActive(false);

    // The hole starts at least as large as the screen around the new centre.
    if (auto* own = RectOf(this)) {
        const auto screen = own->worldCorners();
        for (int i = 0; i < 4; ++i) {
            const engine::Vector3 p = local(screen[i]);
            const float d = std::hypot(p.x - centre.x, p.y - centre.y);
            float& offset = i % 2 == 0 ? _currentOffsetX : _currentOffsetY;
            offset = std::max(offset, d);
        }
    }
    WriteSliders(_currentOffsetX, _currentOffsetY);
    shrinking_ = isPauseGame;
    shrinkElapsed_ = 0;

    engine::Ref<RectGuidanceController> self(this);
    const float turn = static_cast<float>(handOrientation) * 90.0f;
    Vrel::VrelExtend::DelayCall(
        this, _shrinkTime,
        [self, turn] {
            RectGuidanceController* c = self.get();
            if (!c) return;
            engine::RectTransform* now = c->Target.get();
            if (c->ShowHand && !Gone(now))
                if (auto* hand = c->HandTra.get()) {
                    hand->gameObject()->SetActive(true);
                    hand->setPosition(now->position());
                    hand->setLocalEulerAngles(engine::Vector3(0, 0, turn));
                }
            if (auto* filter = c->_eventPenetrate.get()) filter->SetCanTouch(true);
        },
        false);
    return true;
}

void RectGuidanceController::ShowLongPressTip() {
    engine::Ref<RectGuidanceController> self(this);
    Vrel::VrelExtend::DelayCall(
        this, _shrinkTime,
        [self] {
            RectGuidanceController* c = self.get();
            engine::RectTransform* now = c ? c->Target.get() : nullptr;
            if (!c || Gone(now)) return;
            c->ShowLongPress = true;
            if (auto* hint = c->LongPressTra.get()) {
                hint->gameObject()->SetActive(true);
                hint->setPosition(now->position() + engine::Vector3(0, now->rect().height / 2, 0));
            }
        },
        false);
}

void RectGuidanceController::Update() {
    engine::RectTransform* target = Target.get();
    if (hasTarget_ && Gone(target)) {
        // A hole over nothing would leave the screen dark and untouchable.
        engine::Log::Error("GuideManager: the highlighted control is gone; the guide layer closes");
        ClearTaget();
        if (GuideLayer* layer = GuideLayer::instance.get()) layer->CloseAll();
        return;
    }
    if (isPauseGame) {
        if (!shrinking_) return;
        shrinkElapsed_ += engine::Time::unscaledDeltaTime();
        const float t = _shrinkTime > 0 ? std::min(1.0f, shrinkElapsed_ / _shrinkTime) : 1.0f;
        WriteSliders(_currentOffsetX + (_targetOffsetX - _currentOffsetX) * t,
                     _currentOffsetY + (_targetOffsetY - _currentOffsetY) * t);
        if (t >= 1) shrinking_ = false;
        return;
    }
    if (!target) return;
    if (auto* hand = HandTra.get(); hand && hand->gameObject()->activeSelf()) hand->setPosition(target->position());
    if (auto* hint = LongPressTra.get(); hint && ShowLongPress)
        hint->setPosition(target->position() + engine::Vector3(0, target->rect().height, 0));
    const float dt = engine::Time::deltaTime();
    const float x = engine::Mathf::SmoothDamp(_currentOffsetX, _targetOffsetX, _shrinkVelocityX, _shrinkTime, dt);
    const float y = engine::Mathf::SmoothDamp(_currentOffsetY, _targetOffsetY, _shrinkVelocityY, _shrinkTime, dt);
    const bool moved =
        !engine::Mathf::Approximately(x, _currentOffsetX) || !engine::Mathf::Approximately(y, _currentOffsetY);
    _currentOffsetX = x;
    _currentOffsetY = y;
    if (moved) WriteSliders(x, y);
}

// ---- bubble ----

void GuideBubble::Init(int type, const std::string& key) {
    if (type >= 1 && type <= static_cast<int>(iconSprList.size()))
        if (auto* icon = iconImg.get()) icon->setSprite(iconSprList[static_cast<size_t>(type - 1)]);
    gameObject()->SetActive(true);
    Vrel::ExTools::AutoToText(bubbleTxt.get(), key);
    if (auto* frame = bubbleFrame.get()) curWidth = frame->rect().width;
    Show();
}

void GuideBubble::Show() {
    if (auto* frame = bubbleFrame.get()) frame->setLocalScale(engine::Vector3(1, 1, 1));
    if (auto* g = group.get()) g->setAlpha(1);
}

void GuideBubble::Update() {
    engine::RectTransform* text = bubbleTxtRectTra.get();
    engine::RectTransform* frame = bubbleFrame.get();
    if (!text || !frame) return;
    const float h = text->rect().height + kTextMargin;
    if (std::abs(h - lastHeight) <= 0.001f) return;
    lastHeight = std::max(kMinHeight, h);
    frame->setSizeDelta(engine::Vector2(frame->sizeDelta().x, lastHeight));
    curHeight = lastHeight;
}

// ---- the layer ----

void GuideLayer::Awake() { instance.Claim(this); }

void GuideLayer::OnDestroy() {
    CloseAll();
    instance.Release(this);
}

GuideLayer* GuideLayer::BuildOn(engine::GameObject* manager) {
    if (!manager) return nullptr;
    if (auto* existing = manager->GetComponent<GuideLayer>()) return existing;
    auto* layer = manager->AddComponent<GuideLayer>();
    engine::UiNode root = engine::UiNode::Canvas("GuidePanel", {1080, 1920}, 0.5f, kSortingOrder);
    root.go()->transform()->SetParent(manager->transform(), false);
    layer->guidePanel = engine::Ref(root.go());

    engine::UiNode curtain = root.Child("maskImg");
    curtain.Stretch().Image(kWhite, kMaskColour).Active(false);
    layer->maskImg = engine::Ref(curtain.Get<engine::Image>());

    engine::UiNode tip = root.Child("guideTip");
    tip.Stretch(80, 80, 0, 0).Text("", 40).NoRaycast().Group(1, false, false).Active(false);
    layer->guideTip = engine::Ref(tip.Get<engine::Text>());
    layer->guideTipCG = engine::Ref(tip.Get<engine::CanvasGroup>());

    engine::UiNode mask = root.Child("RectGuidance");
    mask.Stretch().Image(kWhite, kMaskColour);
    mask.Add<GuidanceEventPenetrate>();
    auto* rect = mask.Add<RectGuidanceController>();
    engine::UiNode hand = mask.Child("Hand");
    hand.Size(90, 90).Image(kWhite, engine::Color(1, 0.85f, 0.4f, 1)).NoRaycast().Active(false);
    engine::UiNode press = mask.Child("LongPress");
    press.Size(160, 60).Text("", 28).NoRaycast().Active(false);
    rect->HandTra = engine::Ref<engine::Transform>(hand.go()->transform());
    rect->LongPressTra = engine::Ref<engine::Transform>(press.go()->transform());
    mask.Active(false);
    layer->rectGuidanceController = engine::Ref(rect);

    engine::UiNode bubble = root.Child("GuideBubble");
    bubble.Anchors({0, 0.5f}, {1, 0.5f}).Size(0, GuideBubble::kMinHeight).Image(kWhite, engine::Color(1, 1, 1, 0.95f));
    bubble.Group();
    auto* speech = bubble.Add<GuideBubble>();
    engine::UiNode icon = bubble.Child("iconImg");
    icon.Corner(engine::TextAnchor::MiddleLeft, {100, 100}, {20, 0}).Image().NoRaycast();
    engine::UiNode line = bubble.Child("bubbleTxt");
    line.Anchors({0, 0.5f}, {1, 0.5f})
        .Size(-180, 0)
        .Pos(60, 0)
        .Text("", 30, engine::TextAnchor::MiddleLeft, engine::Color::black());
    line.NoRaycast().Fit(false, true);
    speech->bubbleFrame = engine::Ref(bubble.rect());
    speech->bubbleTxt = engine::Ref(line.Get<engine::Text>());
    speech->bubbleTxtRectTra = engine::Ref(line.rect());
    speech->iconImg = engine::Ref(icon.Get<engine::Image>());
    speech->iconSprList = {"UI/Guide/speaker1", "UI/Guide/speaker2"};
    speech->moveNode = engine::Ref(bubble.go());
    speech->group = engine::Ref(bubble.Get<engine::CanvasGroup>());
    bubble.Active(false);
    layer->guideBubble = engine::Ref(speech);

    engine::UiNode button = root.Child("customBtn");
    button.Corner(engine::TextAnchor::LowerCenter, {300, 100}, {0, 200}).Image(kWhite).Button([] {
        if (GuideLayer* l = GuideLayer::instance.get()) l->OnCustomClick();
    });
    engine::UiNode label = button.Child("customBtnTxt");
    label.Stretch().Text("", 32, engine::TextAnchor::MiddleCenter, engine::Color::black()).NoRaycast();
    layer->customBtn = engine::Ref(button.go());
    layer->customBtnTxt = engine::Ref(label.Get<engine::Text>());
    button.Active(false);
    return layer;
}

void GuideLayer::ResetLayer() {
    if (auto* panel = guidePanel.get()) panel->SetActive(true);
    if (auto* curtain = maskImg.get()) {
        curtain->gameObject()->SetActive(false);
        curtain->setColor(kMaskColour);
    }
    if (auto* tip = guideTip.get()) tip->gameObject()->SetActive(false);
    if (auto* g = guideTipCG.get()) g->setAlpha(1);
    CloseBubble();
    CloseRect();
    if (auto* button = customBtn.get()) button->SetActive(false);
}

void GuideLayer::ShowRect(engine::RectTransform* target, bool pauseGame, GuideMaskType maskType, float timer,
                          bool showHand, HandOrientation orientation) {
    RectGuidanceController* rect = rectGuidanceController.get();
    if (!rect) return;
    rect->gameObject()->SetActive(true);
    if (!rect->SetTarget(target, pauseGame, maskType, timer, showHand, orientation)) {
        engine::Log::Error("GuideManager: the highlight's target is missing or gone; the guide layer closes");
        CloseAll();
    }
}

void GuideLayer::CloseRect() {
    if (RectGuidanceController* rect = rectGuidanceController.get()) {
        rect->ClearTaget();
        rect->gameObject()->SetActive(false);
    }
}

void GuideLayer::ShowBubble(int type, const std::string& key, float anchorValue, float offsetY, float delay) {
    TakeInputLock();
    const int request = ++bubbleRequest_;
    engine::Ref<GuideLayer> self(this);
    auto show = [self, request, type, key, anchorValue, offsetY] {
        GuideLayer* l = self.get();
        if (!l || request != l->bubbleRequest_) return;
        l->ReleaseInputLock();
        GuideBubble* bubble = l->guideBubble.get();
        if (!bubble) return;
        if (auto* frame = bubble->bubbleFrame.get()) {
            frame->setAnchors(engine::Vector2(0, anchorValue), engine::Vector2(1, anchorValue));
            frame->setAnchoredPosition(engine::Vector2(0, offsetY));
        }
        bubble->Init(type, key);
        Vrel::MusicManager::PlaySoundA("Sound/se_对话出现");
    };
    if (delay <= 0)
        show();
    else
        Vrel::VrelExtend::DelayCall(this, delay, show, false);
}

void GuideLayer::CloseBubble() {
    if (GuideBubble* bubble = guideBubble.get()) bubble->gameObject()->SetActive(false);
}

void GuideLayer::CloseAll() {
    ++bubbleRequest_; // a bubble still waiting for its delay shows no more
    while (heldInputLocks > 0) ReleaseInputLock();
    CloseRect();
    CloseBubble();
}

void GuideLayer::SetGuiTip(const std::string& key) {
    if (auto* tip = guideTip.get()) {
        tip->gameObject()->SetActive(true);
        Vrel::ExTools::AutoToText(tip, key);
    }
}

void GuideLayer::ShowCustomBtn(const std::string& key, std::function<void()> action) {
    customClickAct = std::move(action);
    if (auto* button = customBtn.get()) button->SetActive(true);
    Vrel::ExTools::AutoToText(customBtnTxt.get(), key);
}

void GuideLayer::OnCustomClick() {
    if (customClickAct) customClickAct();
}

void GuideLayer::TakeInputLock() {
    if (auto* ui = UIManager::GetInstance()) ui->ChangeCurrentCanvasGroupBlocksRaycasts(false);
    ++heldInputLocks;
}

void GuideLayer::ReleaseInputLock() {
    if (heldInputLocks <= 0) return;
    --heldInputLocks;
    if (auto* ui = UIManager::GetInstance()) ui->ChangeCurrentCanvasGroupBlocksRaycasts(true);
}
