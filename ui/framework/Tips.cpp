/*
 * Runs the pooled tips and speech bubbles from their start to their return to the pool.
 * TipTxt::Init fills a tip and builds one tween sequence that ends by recycling the object.
 * BubbleItem's two entry points go through Setup and Place, and Close shrinks the frame before
 * recycling. ShowBubbleItem opens a bubble through UIManager on a press and closes it on release.
 * As the objects are reused, a new showing first kills the tweens of the last one, and the delayed
 * callbacks hold a Ref in case the object has been destroyed.
 */
#include "ui/framework/Tips.h"

#include "battle/skills/ObjectPool.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/events/EventListener.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/UIManager.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// Null is accepted, so a tween callback can pass on a Ref whose object has died.
void RecycleToPool(GameObject* go) {
    if (!go) return;
    if (auto* pool = ObjectPool::GetInstance())
        pool->RecycleObj(go);
    else
        go->SetActive(false);
}

// ---- TipTxt ----

void TipTxt::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("type", type);
}

void TipTxt::Awake() {
    instance.Claim(this);
    if (!animator.alive()) animator = Ref<engine::Animator>(GetComponent<engine::Animator>());
    Ref<TipTxt> self(this);
    clearListener_ = Vrel::VrelExtend::AddEventListener(
        this, kClearEvent,
        [self](Vrel::GameEvent&) {
            TipTxt* tip = self.get();
            // The listener stays through each reuse, so a tip that is already switched off must
            // ignore the event, or it would be recycled twice.
            if (!tip || tip->type != 1 || !tip->gameObject()->activeSelf()) return;
            // Killed first, so that the sequence's last callback cannot recycle the object again
            // later.
            if (tip->seq) tip->seq->Kill(false);
            RecycleToPool(tip->gameObject());
        },
        0);
}

void TipTxt::Init(const std::string& tip, int _type, bool showReplyHp) {
    if (GameObject* hp = replyHpGO.get()) hp->SetActive(showReplyHp);
    if (showReplyHp)
        if (auto* a = animator.get()) a->SetTrigger("replyHp");
    type = _type;
    engine::Text* text = tipTxt.get();
    if (text) {
        text->setText(tip);
        text->setFontSize(type == 1 ? 45 : 30);
        text->setColor(engine::Color::white());
    }
    if (auto* background = GetComponent<engine::Image>()) background->setEnabled(type == 1);

    // A reused tip may still have a sequence running, whose callback would recycle the object in
    // the middle of the new showing.
    if (seq) seq->Kill(false);
    engine::Transform* t = transform();
    if (text) text->gameObject()->SetActive(true);
    t->setLocalScale({0.5f, 0.5f, 0.5f});
    Ref<GameObject> self(gameObject());
    seq = engine::Tweens::NewSequence();
    // The rise takes 0.5 s with the growth to full size in its first 0.1 s, the wait lasts until
    // 1.3 s and the squash until 1.4 s, which equals kLifetime. Then the callback recycles the
    // tip.
    seq->Append(engine::Tweens::MoveY(t, t->position().y + kRise, 0.5f));
    seq->Join(engine::Tweens::Scale(t, 1.0f, 0.1f));
    seq->AppendInterval(0.8f);
    seq->Append(engine::Tweens::ScaleY(t, 0.3f, 0.1f));
    seq->AppendCallback([self] { RecycleToPool(self.get()); });
    // Real time is needed because UIManager sets the time scale to 0 while a pausing panel is
    // open.
    seq->SetUpdate(true).SetTarget(gameObject());
}

// ---- BubbleItem ----

void BubbleItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("bgSpr", bgSpr);
    v("arrawSpr", arrawSpr);
}

void BubbleItem::Update() {
    // The press that opened the bubble does not close it.
    if (engine::Input::GetMouseButtonDown(0) && isShow && engine::Time::frameCount() != shownFrame_) Close();
    engine::RectTransform* text = bubbleTxtRectTra.get();
    engine::RectTransform* frame = bubbleFrame.get();
    if (!text || !frame) return;
    const float height = text->rect().height + kTextMargin;
    // A text 70 high needs a frame of 120. The frame is resized and placed again only when the
    // height changes.
    if (height != lastHeight) {
        lastHeight = height;
        frame->setSizeDelta({frame->sizeDelta().x, lastHeight});
        curHeight = lastHeight;
        RefreshShow();
    }
}

bool BubbleItem::Setup(int type, GameObject* targetGo, BubbleDir _dir, float width, engine::TextAnchor textAlignment) {
    // Type 1 is index 0. For type 0 the cast wraps to a huge index, which the check below refuses
    // before anything is changed.
    const auto index = static_cast<size_t>(type - 1);
    if (type < 1 || index >= bgSpr.size() || index >= arrawSpr.size()) {
        engine::Log::Error("BubbleItem: no pictures for bubble type " + std::to_string(type));
        return false;
    }
    if (auto* bg = bgImg.get()) bg->setSprite(bgSpr[index]);
    if (auto* arrow = arrawImg.get()) arrow->setSprite(arrawSpr[index]);
    dir = _dir;
    if (auto* frame = bubbleFrame.get()) frame->setSizeDelta({width, frame->sizeDelta().y});
    curWidth = width;
    if (auto* text = bubbleTxt.get()) text->setAlignment(textAlignment);
    // A target without a RectTransform leaves this empty, and RefreshShow then does not move the
    // bubble.
    targetRectTransform =
        Ref<engine::RectTransform>(targetGo ? dynamic_cast<engine::RectTransform*>(targetGo->transform()) : nullptr);
    return true;
}

void BubbleItem::Init(int type, const std::string& key, GameObject* targetGo, BubbleDir _dir, float width,
                      engine::TextAnchor textAlignment) {
    // The newest bubble is the one shown: the one before closes and hands the place over.
    if (BubbleItem* shown = instance.get(); shown && shown != this) {
        if (shown->isShow) shown->Close();
        instance.Release(shown);
    }
    instance.Claim(this);
    if (!Setup(type, targetGo, _dir, width, textAlignment)) return;
    if (auto* text = bubbleTxt.get()) Vrel::ExTools::AutoToText(text, key);
    Place();
}

// Unlike Init it insists on a target with a RectTransform, shows the string as given and leaves
// instance and the bubble held there alone.
void BubbleItem::InitByStr(int type, const std::string& str, GameObject* targetGo, BubbleDir _dir, float width,
                           engine::TextAnchor textAlignment) {
    if (!targetGo || !dynamic_cast<engine::RectTransform*>(targetGo->transform())) return;
    if (!Setup(type, targetGo, _dir, width, textAlignment)) return;
    if (auto* text = bubbleTxt.get()) text->setText(str);
    Place();
}

// RefreshShow leaves the frame at full scale, so InitShow has to follow it to hide the bubble
// before Show grows it from zero.
void BubbleItem::Place() {
    RefreshShow();
    InitShow();
    Show();
}

void BubbleItem::RefreshShow() {
    engine::RectTransform* target = targetRectTransform.get();
    engine::RectTransform* frame = bubbleFrame.get();
    if (!target || !frame) return;
    const Vector3 p = target->position();
    const engine::Rect r = target->rect();
    const engine::Vector2 pivot = target->pivot();
    // The way from the pivot to the middle of the target: pivot (0, 0) on a 100 by 40 target gives
    // (50, 20).
    const Vector3 centre{(0.5f - pivot.x) * r.width, (0.5f - pivot.y) * r.height, 0};
    const bool up = dir == BubbleDir::Up;
    // A bubble below its target is the upper one mirrored in y; the text gets the same flip so
    // that it still reads upright.
    const Vector3 flip = up ? Vector3{1, 1, 1} : Vector3{1, -1, 1};
    frame->setLocalScale(flip);
    if (auto* text = bubbleTxtRectTra.get()) text->setLocalScale(flip);
    const float lift = 0.5f * r.height + 10.0f;
    const Vector3 base = p + Vector3{0, up ? lift : -lift, 0} + centre;
    const float half = curWidth * 0.5f;
    float x = base.x;
    // Width 350 centred at 200 would reach 375, past kEdge, so x becomes 300 - 175 = 125 and the
    // right edge lands on 300.
    if (x - half < -kEdge) x = half - kPullBack;
    if (x + half > kEdge) x = kPullBack - half;
    // The frame is positioned at the target's x, and its pivot shifts to keep the body in the
    // band, so it grows from the target. With p.x 200, x 125 and width 350 the pivot is 75 / 350 +
    // 0.5 = 0.714. A width of 0 falls back to the middle and avoids the division.
    frame->setPivot({curWidth > 0 ? (p.x - x) / curWidth + 0.5f : 0.5f, 0});
    frame->setPosition({p.x, base.y, base.z});
    if (auto* arrow = arraw.get()) {
        arrow->setLocalPosition({p.x - x, -4.2f, 0});
        Vector3 world = arrow->position();
        world.x = p.x;
        arrow->setPosition(world);
    }
}

void BubbleItem::InitShow() {
    if (auto* frame = bubbleFrame.get()) frame->setLocalScale({0, 0, 0});
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->setAlpha(0);
}

void BubbleItem::Show() {
    isShow = true;
    shownFrame_ = engine::Time::frameCount();
    // A Close still shrinking this object would recycle it on completion, just after it was shown
    // again.
    engine::Tweens::Kill(gameObject(), false);
    engine::RectTransform* frame = bubbleFrame.get();
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->setAlpha(1);
    if (!frame) return;
    frame->setLocalScale({0, 0, 0});
    const Vector3 to = dir == BubbleDir::Up ? Vector3{1, 1, 1} : Vector3{1, -1, 1};
    engine::Tweens::Scale(frame, to, kShowTime)->SetUpdate(true).SetTarget(gameObject());
}

// isShow drops at once, so Update ignores further presses during the shrink. Recycling waits for
// the end of the tween, or happens immediately if there is no frame to shrink.
void BubbleItem::Close() {
    isShow = false;
    engine::Tweens::Kill(gameObject(), false);
    Ref<GameObject> self(gameObject());
    auto done = [self] { RecycleToPool(self.get()); };
    engine::RectTransform* frame = bubbleFrame.get();
    if (!frame) {
        done();
        return;
    }
    auto shrink = engine::Tweens::Scale(frame, Vector3{0, 0, 0}, kShowTime);
    shrink->SetUpdate(true).SetTarget(gameObject());
    shrink->OnComplete(done);
}

// ---- ShowBubbleItem ----

void ShowBubbleItem::Fields(engine::FieldVisitor& v) {
    v("showBubble", showBubble);
    v("bubbleKey", bubbleKey);
}

void ShowBubbleItem::OnPointerDown(engine::PointerEventData&) {
    engine::Log::Info("按下");
    if (!showBubble) return;
    GameObject* bubble = UIManager::GetInstance()->ShowBubble(1, bubbleKey, gameObject(), BubbleDir::Up, 350,
                                                              engine::TextAnchor::MiddleCenter);
    // If no bubble came back, the Ref is empty and OnPointerUp has nothing to close.
    curBubble = Ref<BubbleItem>(bubble ? bubble->GetComponent<BubbleItem>() : nullptr);
}

void ShowBubbleItem::OnPointerUp(engine::PointerEventData&) {
    engine::Log::Info("抬起");
    if (!showBubble) return;
    if (BubbleItem* bubble = curBubble.get()) bubble->Close();
}
