/*
 * Plays one pooled tip from Init until it goes back to the pool. Init stores both value lists,
 * RefreshShow fills in the texts and starts the power counter, and a sequence moves the tip for 1
 * second, then fades it for 0.5. The sequence belongs to the tip and the counter to the text, so
 * they are killed separately. A "ClearTip" event ends the show early through the same BackToPool.
 */
#include "battle/view/FightTip.h"

#include <string>

#include "battle/skills/ObjectPool.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/events/EventListener.h"

using engine::Tweens;

namespace {
// A list that is too short reads as 0 instead of running past its end.
int At(const std::vector<int>& v, size_t i) { return i < v.size() ? v[i] : 0; }
} // namespace

void FightTip::Fields(engine::FieldVisitor& v) {
    v("txt_fight", txt_fight);
    v("changeVals", changeVals);
    v("canvasGroup", canvasGroup);
}

void FightTip::Awake() {
    clearListener_ = Vrel::VrelExtend::AddEventListener(gameObject(), "ClearTip", [this](Vrel::GameEvent&) {
        // The sequence has to die first; left running, it would recycle the object again after the
        // pool had handed it out for another tip.
        Tweens::Kill(this);
        BackToPool();
    });
}

void FightTip::OnDestroy() {
    if (clearListener_) Vrel::VrelExtend::RemoveEventListener(gameObject(), clearListener_);
}

// A reused tip would otherwise start where its last drift ended, since Init moves it relative to
// its current height.
void FightTip::OnEnable() { transform()->setLocalPosition({0, 0, 0}); }

void FightTip::BackToPool() {
    if (!gameObject()->activeSelf()) return; // already back
    if (auto* pool = ObjectPool::GetInstance())
        pool->RecycleObj(gameObject());
    else
        gameObject()->SetActive(false);
}

void FightTip::Init(const std::vector<int>& oldVals, const std::vector<int>& newVals) {
    old_ = oldVals;
    new_ = newVals;
    RefreshShow(1);
    engine::CanvasGroup* group = canvasGroup.get();
    if (group) group->setAlpha(1);
    // Power 1200 to 1150 gives -50 and a drift of 100 down; an unchanged power drifts up.
    const float direction = At(new_, 0) - At(old_, 0) >= 0 ? 100.0f : -100.0f;
    // Stops this tip's earlier sequence. The counter started just above survives, because its
    // target is the text.
    Tweens::Kill(this);
    engine::Transform* t = transform();
    auto seq = Tweens::NewSequence();
    seq->Append(Tweens::LocalMoveY(t, t->localPosition().y + direction, 1));
    if (group)
        seq->Append(engine::UiTweens::Fade(group, 0, 0.5f));
    else
        seq->AppendInterval(0.5f);
    engine::Ref<FightTip> self(this);
    seq->SetUpdate(true).SetTarget(this).OnComplete([self] {
        if (FightTip* tip = self.get()) tip->BackToPool();
    });
}

void FightTip::WritePower(int counter, int change) {
    engine::Text* text = txt_fight.get();
    if (!text) return;
    std::string s = Vrel::VrelExtend::ToText(kPowerLabel) + "<color=#F4E032>" + std::to_string(counter) + "</color>";
    if (change > 0)
        s += "<color=#38DF48> +" + std::to_string(change) + "</color>";
    else if (change < 0)
        s += "<color=#FD3623> " + std::to_string(change) + "</color>";
    text->setText(s);
}

void FightTip::RefreshShow(float time) {
    const int from = At(old_, 0);
    const int to = At(new_, 0);
    const int change = to - from;
    if (engine::Text* text = txt_fight.get()) {
        text->setSupportRichText(true);
        auto counter = std::make_shared<int>(from);
        WritePower(from, change);
        engine::Ref<FightTip> self(this);
        Tweens::To<int>([counter] { return *counter; },
                        [counter, self, change](int v) {
                            *counter = v;
                            // The suffix keeps the full change while the counter runs: 1200 to
                            // 1250 passes "1225 +50" on its way.
                            if (FightTip* tip = self.get()) tip->WritePower(v, change);
                        },
                        to, time)
            ->SetUpdate(true)
            .SetTarget(text);
    }
    for (size_t k = 1; k < changeVals.size(); ++k) {
        engine::Text* line = changeVals[k].get();
        if (!line) continue;
        // A change from 10 to 7 shows a red "-3", from 7 to 10 a green "+3"; 0 hides the parent.
        const int d = At(new_, k) - At(old_, k);
        if (engine::Transform* parent = line->transform()->parent()) parent->gameObject()->SetActive(d != 0);
        line->setText(d > 0 ? "+" + std::to_string(d) : std::to_string(d));
        line->setColor(d > 0 ? engine::Color(0, 1, 0, 1) : engine::Color(1, 0, 0, 1));
    }
}
