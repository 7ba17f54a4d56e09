/*
 * Moves, scales, fades and swaps interface pieces, either by building tween sequences or by
 * stepping values in Update. Components that animate from a base scale record it when they wake or
 * start and compute from that record, so repeated effects do not drift. Sequences are tagged with
 * a target (the object, the component or the image), and that tag is what a later kill finds. The
 * card flight is a chain: FirstGetCard locks input during the battle tutorial, the pooled object
 * reports its end to firstCardGetAniOver, and that call gives input back and starts the next
 * tutorial step.
 */
#include "ui/framework/UiAnimWidgets.h"

#include <cmath>

#include "battle/cards/RunPickups.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/CardViews.h"
#include "battle/skills/ObjectPool.h"
#include "engine/anim/Animation.h"
#include "engine/anim/LineRenderer.h"
#include "engine/anim/Material.h"
#include "engine/anim/Renderer.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "player/UserDataManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/UIManager.h"

using engine::Tweens;
using engine::UiTweens;
using engine::Vector3;

namespace {
// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0x2f71aa gives 47/255, 113/255 and
// 170/255, about 0.18, 0.44 and 0.67.
engine::Color Rgb(int hex) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, 1};
}
} // namespace

// ---- AutoScroll ----

void AutoScroll::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("count", count);
}

// Turns the content's x into a page, with a threshold that depends on the drag direction.
// OnEndDrag passes toNext as true when the pointer ended at or to the right of its start, which is
// a drag back towards lower pages.
int AutoScroll::GetPageIndex(bool toNext) const {
    engine::RectTransform* c = content.get();
    if (!c) return 0;
    const float x = c->anchoredPosition().x;
    if (x > 180) return 0;
    // Past the last page the answer is fixed, so the p + 1 below cannot run beyond count - 1 on
    // this side.
    if (x < -kPageWidth * (count - 1)) return count - 1;
    const float r = std::fabs(std::fmod(x, kPageWidth));
    const int p = std::abs(static_cast<int>(c->transform()->localPosition().x) / static_cast<int>(kPageWidth));
    // About 40 units of travel turn the page either way. Dragging left from page 1 to x = -770
    // leaves r = 50, not below 40, so the result is page 2. Dragging right from page 2 (x = -1440)
    // to x = -1390 leaves r = 670, below 680, so the result is page 1.
    const float threshold = toNext ? 680.0f : 40.0f;
    return r < threshold ? p : p + 1;
}

void AutoScroll::ScrollToPage(int index) {
    if (index < 0 || index > count - 1 || isMoving) return;
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // The carousel panels follow these to update their arrows, pop-up look and page dots.
    Vrel::VrelExtend::SendEvent(this, "ShowTanChuAnim");
    // Set before the tween exists and cleared from its kill callback, so a second drag in between
    // is dropped by the check at the top.
    isMoving = true;
    // The scroll view takes a position from 0 to 1, so the pages are spread over count - 1 steps:
    // page 2 of 4 pages goes to 2/3. A single page has no steps and stays at 0, which also avoids
    // dividing by zero.
    const float target = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
    if (engine::ScrollRect* s = scrollRect.get()) {
        engine::Ref<AutoScroll> self(this);
        UiTweens::HorizontalNormalizedPos(s, target, 0.3f)->SetUpdate(true).OnKill([self] {
            if (AutoScroll* a = self.get()) a->isMoving = false;
        });
    } else {
        // Without a scroll view no tween will clear the flag, so it is cleared here; otherwise
        // later requests would be refused.
        isMoving = false;
    }
    // Sent as the move begins, not when it ends, so listeners switch to the new page while the
    // content is still sliding.
    Vrel::VrelExtend::SendEvent(this, "SelectPointPage", Vrel::MakeEventArgs(index));
}

void AutoScroll::OnBeginDrag(engine::PointerEventData& e) { startPos = e.position; }

void AutoScroll::OnEndDrag(engine::PointerEventData& e) { ScrollToPage(GetPageIndex(e.position.x >= startPos.x)); }

// ---- BtnImageClick ----

namespace {
// Set while an event is being passed on: another pass-through under the pointer must not pass it
// again (it would hand the event back and forth without end).
bool g_passingOn = false;
} // namespace

// Walks the raycast hits at the event's position and hands each remaining object to fn. The flag
// is shared by all instances, so a second pass-through reached from within fn returns at once and
// the outer loop alone does the delivery.
void BtnImageClick::PassOn(engine::PointerEventData& e, const std::function<void(engine::GameObject*)>& fn) {
    if (g_passingOn) return;
    g_passingOn = true;
    for (const engine::RaycastResult& hit : engine::EventSystem::RaycastAll(e.position)) {
        engine::GameObject* go = hit.go();
        // A hit holds a weak handle, so an object destroyed by an earlier handler in this loop
        // comes back null and is skipped. Skipping this object keeps the event from returning to
        // its sender.
        if (!go || go == gameObject()) continue;
        fn(go);
    }
    g_passingOn = false;
}

void BtnImageClick::OnPointerDown(engine::PointerEventData& e) {
    PassOn(e, [&e](engine::GameObject* go) {
        engine::ExecuteEvents::Execute<engine::IPointerDownHandler>(
            go, [&e](engine::IPointerDownHandler& h) { h.OnPointerDown(e); });
    });
}

void BtnImageClick::OnPointerUp(engine::PointerEventData& e) {
    PassOn(e, [&e](engine::GameObject* go) {
        engine::ExecuteEvents::Execute<engine::IPointerUpHandler>(
            go, [&e](engine::IPointerUpHandler& h) { h.OnPointerUp(e); });
    });
}

void BtnImageClick::OnPointerClick(engine::PointerEventData& e) {
    // A button answers both submit and click with its action; one tap must press it once, so
    // submit goes only to objects without a click handler.
    PassOn(e, [&e](engine::GameObject* go) {
        const bool clicked = engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(
            go, [&e](engine::IPointerClickHandler& h) { h.OnPointerClick(e); });
        if (!clicked)
            engine::ExecuteEvents::Execute<engine::ISubmitHandler>(go,
                                                                   [&e](engine::ISubmitHandler& h) { h.OnSubmit(e); });
    });
}

// ---- AnimationUV ----

void AnimationUV::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("offx", offx);
    v("offy", offy);
    v("moveX", moveX);
    v("moveY", moveY);
    v("speedX", speedX);
    v("speedY", speedY);
}

// Takes the starting offset from the material, replacing the values held in offx and offy, so
// scrolling continues from where the texture already sits.
void AnimationUV::Start() {
    renderer = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
    if (engine::Renderer* r = renderer.get()) {
        if (auto m = r->material()) {
            offx = m->mainTextureOffset().x;
            offy = m->mainTextureOffset().y;
        }
    }
}

void AnimationUV::Update() {
    const float dt = engine::Time::deltaTime();
    if (moveX) offx += speedX * dt;
    if (moveY) offy += speedY * dt;
    engine::Renderer* r = renderer.get();
    if (!r) return;
    // Both axes are written even if one is not moving; the still axis keeps the offset it had in
    // Start.
    if (auto m = r->material()) m->setMainTextureOffset({offx, offy});
}

// ---- ButtonListener ----

void ButtonListener::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("buttonDownEffect", buttonDownEffect);
}

void ButtonListener::Awake() {
    button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    // One number stands for the whole scale: x is read here and later written to all three axes,
    // so the button is expected to be scaled uniformly.
    startScale = transform()->localScale().x;
}

bool ButtonListener::Pressable() const {
    const engine::Button* b = button.get();
    if (!b || !b->enabled()) return false;
    const engine::Graphic* g = b->targetGraphic();
    return g && g->raycastTarget();
}

// Scales from BaseScale() and not from the current scale, so repeated presses do not add up. With
// a start scale of 0.8, Big gives 0.84 and Small gives 0.76.
void ButtonListener::OnPointerDown(engine::PointerEventData&) {
    if (!Pressable() || buttonDownEffect == ButtonDownEffect::Null) return;
    const float k = buttonDownEffect == ButtonDownEffect::Big ? 1.05f : 0.95f;
    const float s = BaseScale() * k;
    transform()->setLocalScale({s, s, s});
}

void ButtonListener::OnPointerUp(engine::PointerEventData&) {
    if (!Pressable()) return;
    const float s = BaseScale();
    transform()->setLocalScale({s, s, s});
}

// ---- ChangeImageShow ----

void ChangeImageShow::SetShow(ShowImageType showImageType) {
    const int shown = static_cast<int>(showImageType);
    // Position in the list matches the enum value, so counting starts at 1 and goes on past an
    // empty slot. None is 0, matches no slot and hides all three.
    int i = 1;
    for (engine::GameObject* go : {one.get(), two.get(), three.get()}) {
        if (go) go->SetActive(i == shown);
        ++i;
    }
}

// ---- FadeAniLoop ----

void FadeAniLoop::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("minAlpha", minAlpha);
    v("maxAlpha", maxAlpha);
    v("singleAniTime", singleAniTime);
    v("delayTime", delayTime);
    v("ease", ease);
}

void FadeAniLoop::Start() {
    image = engine::Ref<engine::Image>(GetComponent<engine::Image>());
    AlphaFadeAni();
}

void FadeAniLoop::AlphaFadeAni() {
    engine::Image* img = image.get();
    if (!img) return;
    engine::Color c = img->color();
    // The fades below name only their end value, so the image is put at maxAlpha first to give the
    // opening fade its full range.
    c.a = maxAlpha;
    img->setColor(c);
    auto seq = Tweens::NewSequence();
    // singleAniTime covers the way down and back up together: a value of 1 means 0.5 s to minAlpha
    // and 0.5 s back, followed by the delayTime pause.
    seq->Append(UiTweens::Fade(img, minAlpha, singleAniTime / 2))
        .Append(UiTweens::Fade(img, maxAlpha, singleAniTime / 2))
        .AppendInterval(delayTime)
        .SetEase(ease)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true)
        .SetTarget(gameObject());
}

// ---- ScaleAni / ScaleAniLoop / OnEnableAni ----

void ScaleAni::Fields(engine::FieldVisitor& v) { v("initScale", initScale); }

void ScaleAni::Awake() { initScale = transform()->localScale(); }

void ScaleAni::ShowScaleAni() {
    engine::Transform* t = transform();
    // Starts from the recorded scale, so a pop requested while the object is at another size still
    // peaks at 1.3 times its own scale.
    t->setLocalScale(initScale);
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::Scale(t, initScale * 1.3f, 0.2f))
        .Append(Tweens::Scale(t, initScale, 0.8f))
        .SetUpdate(true)
        .SetTarget(gameObject());
}

void ScaleAniLoop::Fields(engine::FieldVisitor& v) { v("initScale", initScale); }

// The scale must be recorded before the pulse is built, since each step of the sequence is
// computed from initScale.
void ScaleAniLoop::Start() {
    initScale = transform()->localScale();
    ShowScaleAni();
}

void ScaleAniLoop::ShowScaleAni() {
    engine::Transform* t = transform();
    t->setLocalScale(initScale);
    auto seq = Tweens::NewSequence();
    // A loop lasts 1.5 s and ends on initScale, the value it began with, so restarting it shows no
    // jump.
    seq->AppendInterval(0.5f)
        .Append(Tweens::Scale(t, initScale * 1.1f, 0.5f))
        .Append(Tweens::Scale(t, initScale, 0.5f))
        .SetLoops(-1, engine::LoopType::Restart)
        .SetUpdate(true)
        .SetTarget(gameObject());
}

void OnEnableAni::Fields(engine::FieldVisitor& v) { v("startScale", startScale); }

void OnEnableAni::Awake() { startScale = transform()->localScale(); }

void OnEnableAni::OnEnable() {
    // The pop is targeted at this component, not at the game object, so this kill leaves tweens
    // tagged with the object alone.
    Tweens::Kill(this);
    engine::Transform* t = transform();
    t->setLocalScale(startScale * 0.9f);
    auto pop = Tweens::Scale(t, startScale, 0.5f);
    // The elastic ease belongs to the scale tween itself: it swings past startScale and settles on
    // it, beginning from 0.9 of that scale.
    pop->SetEase(engine::Ease::OutElastic);
    auto seq = Tweens::NewSequence();
    seq->Append(pop).SetUpdate(true).SetTarget(this);
}

// The kill comes first so that no running pop can write the scale again after it is restored.
void OnEnableAni::OnDisable() {
    Tweens::Kill(this);
    transform()->setLocalScale(startScale);
}

// ---- OffsetY ----

void OffsetY::Fields(engine::FieldVisitor& v) { v("speed", speed); }

// Moves by real time and wraps by subtracting the full span, which keeps the overshoot: y = 1565
// becomes -1555, not exactly -1560. The wrap also sets x and z to 0, so the object is expected to
// sit on its parent's centre line.
void OffsetY::Update() {
    engine::Transform* t = transform();
    t->Translate(Vector3::up() * (-speed * Vrel::ExTools::GetUnScaledDeltaTime()), engine::Space::Self);
    const float y = t->localPosition().y;
    if (y >= 1560) t->setLocalPosition({0, y - 3120, 0});
}

// ---- OpenCloseItem ----

void OpenCloseItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("sprites", sprites);
    v("openClose", openClose_);
}

void OpenCloseItem::SetState() {
    engine::Image* b = bg.get();
    engine::Text* t = text.get();
    // Picture and font size are applied separately: if the sprite list is too short the old
    // picture stays, yet the font size still changes. The native size is set after the sprite
    // because it is taken from the new picture.
    auto look = [&](size_t sprite, int fontSize) {
        if (b && sprite < sprites.size()) {
            b->setSprite(sprites[sprite]);
            b->SetNativeSize();
        }
        if (t) t->setFontSize(fontSize);
    };
    auto colours = [&](int textRgb, int outlineRgb) {
        if (!t) return;
        t->setColor(Rgb(textRgb));
        // The outline is optional; a label without one just changes its text colour.
        if (auto* o = t->GetComponent<engine::Outline>()) o->effectColor = Rgb(outlineRgb);
    };
    switch (openClose_) {
    case OpenClose::Open:
        look(1, 28);
        colours(0xffffff, 0x2f71aa);
        break;
    case OpenClose::Close:
        look(0, 25);
        colours(0xdbeaff, 0x0d3f8d);
        break;
    default:
        // Reached for None or an unknown value: the closed picture and size are used, the colours
        // stay as they were, and the error is logged.
        look(0, 25);
        engine::Log::Error("OpenCloseItem is error...");
        break;
    }
}

// ---- Star ----

void Star::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("delayTime", delayTime);
    v("timer", timer);
}

void Star::Start() {
    img = engine::Ref<engine::Image>(GetComponent<engine::Image>());
    timer = 0;
    // Drawn once per star and not again after a cycle, so a star keeps its own rhythm while
    // neighbours fall out of step with it.
    delayTime = engine::Random::Cosmetic().Range(0.5f, 1.0f);
}

// One timer selects the phase. With delayTime = 0.6 the star waits until 0.6 s, grows until 0.9 s,
// fades until 1.1 s, then resets to scale 0 and opaque white for the next round.
void Star::Update() {
    const float dt = Vrel::ExTools::GetUnScaledDeltaTime();
    timer += dt;
    if (timer < delayTime - dt) return;
    engine::Transform* t = transform();
    if (timer > delayTime && timer <= delayTime + 0.3f) {
        // The steps of dt / 0.3 add up to about 1 over the 0.3 s phase, which takes the scale from
        // 0 to roughly 1. The fade below likewise removes about 1 of alpha in 0.2 s.
        t->setLocalScale(t->localScale() + Vector3{1, 1, 1} * (dt / 0.3f));
    } else if (timer > delayTime + 0.3f && timer <= delayTime + 0.5f) {
        if (engine::Image* i = img.get()) {
            engine::Color c = i->color();
            c.a -= dt / 0.2f;
            i->setColor(c);
        }
    } else if (timer > delayTime + 0.5f) {
        timer = 0;
        t->setLocalScale({0, 0, 0});
        if (engine::Image* i = img.get()) i->setColor({1, 1, 1, 1});
    }
}

// ---- YellowTitleItem ----

void YellowTitleItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("yellowTitleType", yellowTitleType);
    v("titleSprites", titleSprites);
}

void YellowTitleItem::RefreshTitleBg() {
    engine::Image* img = img_title.get();
    if (!img) return;
    const auto type = static_cast<size_t>(yellowTitleType);
    // A type without an entry in the list keeps the current picture; a negative value becomes a
    // huge index in the cast and is turned away here too.
    if (type < titleSprites.size()) img->setSprite(titleSprites[type]);
    const int textWidth = EngineHelper::CalculateLengthOfText(txt_title.get());
    if (auto* rt = img->GetComponent<engine::RectTransform>()) {
        // There are two widths and no values between: text up to 270 wide gets a 410 plate, and
        // 271 or more gets 536. The height is left alone.
        rt->setSizeDelta({textWidth > 270 ? 536.0f : 410.0f, rt->sizeDelta().y});
    }
}

// ---- JumpAni ----

void JumpAni::Awake() { Instance.Claim(this); }

void JumpAni::OnDestroy() { Instance.Release(this); }

void JumpAni::ShowBlankAni(std::function<void()> callBack, float time, float waitTime) {
    engine::Image* img = Image.get();
    if (!img) {
        // Without the screen image there is nothing to cover; the caller's step still runs.
        if (callBack) Vrel::VrelExtend::DelayCall(this, time / 2, std::move(callBack), false);
        return;
    }
    // Must come before the image is set up: the old sequence's kill callback turns touches off and
    // clears the colour, which would undo the new blackout if it ran later.
    Tweens::Kill(img);
    // The callback runs on its own delay and not as a step of the sequence, so killing the
    // blackout does not cancel it. With time = 1 and waitTime = 0.5 it runs at 0.5 s, as the
    // screen becomes covered; clearing starts at 1 s and ends at 1.5 s.
    if (callBack) Vrel::VrelExtend::DelayCall(this, time / 2, std::move(callBack), false);
    img->setRaycastTarget(true);
    engine::Ref<engine::Image> ref(img);
    auto in = UiTweens::Fade(img, 1, time / 2);
    in->SetEase(engine::Ease::Linear);
    auto out = UiTweens::Fade(img, 0, time / 2);
    out->SetEase(engine::Ease::Linear);
    auto seq = Tweens::NewSequence();
    // The cleanup hangs on the kill, so a blackout cut short also gives touches back and leaves
    // the image transparent. The image is looked up again because it may be gone by then.
    seq->Append(in).AppendInterval(waitTime).Append(out).SetUpdate(true).SetTarget(img).OnKill([ref] {
        if (engine::Image* i = ref.get()) {
            i->setRaycastTarget(false);
            i->setColor({0, 0, 0, 0});
        }
    });
}

namespace {
// Without user data the answer is no, so the tutorial steps are skipped.
bool InBattleGuide() {
    UserDataManager* data = UserDataManager::instance();
    return data && data->InBattleGuide();
}
} // namespace

// Takes a flight object from the pool, resets it, fills in its card and starts the clip. The
// pooled object needs a FirstGetCardAniScript, since its callback is what ends the flight and
// leads to the input being unlocked.
void JumpAni::FirstGetCard(int skillType) {
    if (InBattleGuide())
        if (UIManager* ui = UIManager::GetInstance()) ui->ChangeCurrentCanvasGroupBlocksRaycasts(false);
    cardFly = true;
    ObjectPool* pool = ObjectPool::GetInstance();
    engine::GameObject* fly = pool ? pool->GetObj(kCardGetAni) : nullptr;
    if (!fly) {
        // No flight to wait for: finish at once so the tutorial's input lock is released.
        engine::Log::Error(std::string("JumpAni: no pooled \"") + kCardGetAni +
                           "\" object; the first card does not fly");
        firstCardGetAniOver();
        return;
    }
    engine::Transform* t = fly->transform();
    // A pooled object can come back with the placement of its last use, so position and rotation
    // are reset under the new parent.
    t->SetParent(transform(), false);
    t->setLocalPosition({0, 0, 0});
    t->setLocalRotation(engine::Quaternion::identity());
    fly->SetActive(true);
    if (engine::Transform* node = t->Find("Node")) node->gameObject()->SetActive(false);
    if (engine::Transform* card = t->Find("Node/CardItem"))
        if (auto* view = card->gameObject()->GetComponent<CardItem>()) view->Init(nullptr, skillType, false, false);
    // Cleared after the object has been moved, so that no streak is drawn from the place where its
    // last flight ended.
    if (engine::Transform* trail = t->Find("Trail"))
        if (auto* r = trail->gameObject()->GetComponent<engine::TrailRenderer>()) r->Clear();
    // The end callback is set before the clip starts, and it looks the driver up again because
    // this component may be destroyed during the flight.
    if (auto* end = fly->GetComponent<FirstGetCardAniScript>())
        end->Init([self = engine::Ref<JumpAni>(this)] {
            if (JumpAni* driver = self.get()) driver->firstCardGetAniOver();
        });
    if (auto* anim = fly->GetComponent<engine::Animation>()) {
        // Stopping first makes a reused object play the clip from its beginning.
        anim->Stop();
        anim->Play(kFlightClip);
    }
}

// Ends the flight, whether it was played or could not start. The sound and the cardFly reset
// happen in either mode; the rest belongs to the battle tutorial.
void JumpAni::firstCardGetAniOver() {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/equipment");
    cardFly = false;
    if (!InBattleGuide()) return;
    engine::Ref<engine::GameObject> backpack;
    if (BattleGamePanel* panel = BattleGamePanel::instance.get()) backpack = panel->backpackGO;
    if (engine::GameObject* b = backpack.get()) b->SetActive(true);
    // The backpack is shown 0.2 s before input returns and the step begins. Its handle is checked
    // again inside the call, and if it is gone the step starts with a null target.
    Vrel::VrelExtend::DelayCall(
        this, 0.2f,
        [backpack] {
            if (UIManager* ui = UIManager::GetInstance()) ui->ChangeCurrentCanvasGroupBlocksRaycasts(true);
            engine::GameObject* b = backpack.get();
            if (startGuideStep) startGuideStep(100, b ? b->GetComponent<engine::RectTransform>() : nullptr);
        },
        false);
}

void PopTitle(engine::GameObject* title) {
    if (!title) return;
    // Must run before the scale is read: ending the old pop puts the title back to its own scale.
    // Otherwise s could be a size from mid-pop, and the title would settle on that.
    engine::Tweens::Kill(title, true);
    engine::Transform* t = title->transform();
    const engine::Vector3 s = t->localScale();
    t->setLocalScale(s * 1.2f);
    auto shrink = engine::Tweens::Scale(t, s * 0.98f, 0.2f);
    shrink->SetEase(engine::Ease::InCubic);
    auto settle = engine::Tweens::Scale(t, s, 0.1f);
    settle->SetEase(engine::Ease::Linear);
    auto seq = engine::Tweens::NewSequence();
    // For a title of scale 1: held at 1.2 for 0.15 s, down to 0.98 in 0.2 s, then back to 1 in 0.1
    // s, 0.45 s in all.
    seq->AppendInterval(0.15f).Append(shrink).Append(settle).SetUpdate(true).SetTarget(title);
    const engine::Ref<engine::GameObject> held(title);
    seq->OnKill([held, s] {
        if (engine::GameObject* g = held.get()) g->transform()->setLocalScale(s);
    });
}

// ---- AutoReleaseCanvas ----

void AutoReleaseCanvas::OnDestroy() {
    // Not owned by this component: the call must outlive it.
    Vrel::VrelExtend::DelayCall(
        nullptr, 0,
        [] {
            lastReleased = engine::Resources::UnloadUnusedAssets();
            engine::Log::Info("AutoReleaseCanvas: " + std::to_string(lastReleased) + " unused assets given back");
        },
        false);
}

namespace {
// The tutorial's seam and the last unload's count start over.
[[maybe_unused]] const bool kWidgetStateKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "UiAnimWidgets statics", [] {
        // After this reset the tutorial's function has to be installed again; until then
        // firstCardGetAniOver unlocks input but starts no step.
        JumpAni::startGuideStep = nullptr;
        AutoReleaseCanvas::lastReleased = 0;
    });
} // namespace

KIT_WIDGET_TYPE_OPS(ChangeImageShow)

KIT_WIDGET_TYPE_OPS(OpenCloseItem)

KIT_WIDGET_TYPE_OPS(AutoScroll)
