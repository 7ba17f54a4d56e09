/*
 * Runs the battle HUD and builds its node tree. Awake claims the single instance and wires events
 * and buttons, Start sets the first state, and from then on HP, medals, boss health, countdowns
 * and tips arrive through the setters. The panel reaches the fight through the static `calls`
 * hooks, each tested before use, and through the managers' instances. Tween and event callbacks
 * look their object up again through a Ref and do nothing once it is gone. The builders at the end
 * fill the fields that the methods work on, so names, order and starting visibility there matter
 * to the code above.
 */
#include "battle/screens/BattleGamePanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "battle/BattleDataManager.h"
#include "battle/ai/ControlManager.h"
#include "battle/screens/ItemShowLayout.h"
#include "battle/skills/ObjectPool.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/TimestampFormator.h"
#include "framework/VrelExtend.h"
#include "framework/events/WeakHolder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ArtifactViews.h"
#include "map/arena/MapManager.h"
#include "map/arena/SpecialStage.h"
#include "run/GameManager.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Local x of the sliding panels: 37 is the resting place, which the template uses as well.
// HidePanel slides out from 37 to 600, and BattleLimitShow slides in from -600 to 37.
constexpr float kPanelRestX = 37.0f;
constexpr float kPanelAwayX = 600.0f;
constexpr float kPanelSlide = 0.3f;

// curSpecialMode alone is not enough: its value counts only while the special mode schema is
// running.
bool InSpecialMode(int subMode) {
    return GameManager::gameSchemaType == GameSchemaType::SpecialModeSchema && GameManager::curSpecialMode == subMode;
}

void SetLocalX(engine::Transform* t, float x) {
    engine::Vector3 p = t->localPosition();
    t->setLocalPosition({x, p.y, p.z});
}

} // namespace

// ---- life cycle ----

void BattleGamePanel::Awake() {
    if (!instance.Claim(this)) return; // the first HUD stays
    // Tells OnDestroy that this panel added the listeners and holds the instance. A second HUD
    // returns above, so its destruction leaves the first one's registration alone.
    registered_ = true;
    Ref<BattleGamePanel> self(this);
    Vrel::VrelExtend::AddEventListener(this, ControlManager::kRefreshEvent, [self](Vrel::GameEvent&) {
        if (auto* p = self.get()) p->RefreshArtifactGroup();
    });
    Vrel::VrelExtend::AddEventListener(this, "RefreshKillCount", [self](Vrel::GameEvent&) {
        if (auto* p = self.get()) p->RefreshKillCount();
    });
    // The counts get their size here, from the buttons the template has already filled in. A count
    // set before this finds no slot and is only logged.
    artifactRemainCount.assign(artifactBtns.size(), 0);
    for (size_t i = 0; i < artifactBtns.size(); ++i)
        if (auto* b = artifactBtns[i].get())
            b->onClick.AddListener([self, i] {
                if (auto* p = self.get()) p->OnClickArtifactBtn(static_cast<int>(i));
            });
    if (auto* pack = backpackGO ? backpackGO->GetComponent<engine::Button>() : nullptr)
        pack->onClick.AddListener([self] {
            if (auto* p = self.get()) p->OpenPackage();
        });
    if (auto* debug = debugBtn ? debugBtn->GetComponent<engine::Button>() : nullptr)
        debug->onClick.AddListener([self] {
            if (auto* p = self.get()) p->ShowDebug();
        });
}

void BattleGamePanel::Start() {
    kit::Show(debugBtn, calls.isDebugMode && calls.isDebugMode());
    // InitData has to come before RefreshSpecialIconShow, which hides the medals again in some
    // modes; the other way round they would reappear.
    InitData();
    RefreshArtifactGroup();
    RefreshSpecialIconShow();
    // Comes after RefreshSpecialIconShow because it does nothing until that call has made the
    // counter visible. It then replaces the starting 0 with the current count.
    RefreshKillCount();
}

void BattleGamePanel::OnDestroy() {
    if (!registered_) return;
    Vrel::VrelExtend::RemoveEventListener(this, std::string(ControlManager::kRefreshEvent));
    Vrel::VrelExtend::RemoveEventListener(this, std::string("RefreshKillCount"));
    instance.Release(this);
}

// ---- groups, medals, HP ----

void BattleGamePanel::InitData() {
    const bool shown = GameManager::gameSchemaType != GameSchemaType::SmallGameModeSchma;
    kit::Show(hpGO, shown);
    kit::Show(MedalGo, shown);
}

// Moves the artifact buttons to the place that fits the current control layout. The buttons
// themselves stay the same objects, so their listeners, counts and images survive a change of
// layout.
void BattleGamePanel::RefreshArtifactGroup() {
    ControlManager* control = ControlManager::instance.get();
    if (!control) return;
    Ref<engine::Transform>* parent = nullptr;
    std::vector<Ref<engine::Transform>>* anchors = nullptr;
    switch (control->CurControlType()) {
    case ControlType::Left: parent = &trans_l, anchors = &trans_artifact_l; break;
    case ControlType::Both: parent = &trans_m, anchors = &trans_artifact_m; break;
    case ControlType::Right: parent = &trans_r, anchors = &trans_artifact_r; break;
    default: return; // a damaged layout moves nothing
    }
    engine::Transform* to = parent->get();
    if (!to) return;
    for (size_t i = 0; i < artifactBtns.size() && i < anchors->size(); ++i) {
        auto* btn = artifactBtns[i].get();
        auto* anchor = (*anchors)[i].get();
        if (!btn || !anchor) continue;
        // The anchors are children of the same group, so once the button is parented there an
        // anchor's local position can be copied as it is. Copying before the change of parent
        // would place the button relative to the old one.
        btn->transform()->SetParent(to, false);
        btn->transform()->setLocalPosition(anchor->localPosition());
    }
}

bool BattleGamePanel::killCountShown() const {
    auto* t = txt_killCount.get();
    // The counter's own active flag doubles as the sign that this mode counts kills; no separate
    // field records it.
    return t && t->gameObject()->activeSelf();
}

void BattleGamePanel::RefreshSpecialIconShow() {
    if (InSpecialMode(1)) {
        kit::Show(MedalGo, false);
        kit::Show(txt_killCount, true);
        Vrel::ExTools::SetText(txt_killCount, Vrel::TextFormat::Format(Vrel::VrelExtend::ToText(kKillCountKey), 0));
    } else if (GameManager::isInTryOut) {
        kit::Show(MedalGo, false);
    }
}

void BattleGamePanel::RefreshKillCount() {
    if (!killCountShown()) return;
    auto* text = txt_killCount.get();
    text->setText(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText(kKillCountKey), SpecialStage::args[0]));
    engine::Transform* t = text->transform();
    // Kills arriving quickly would otherwise leave two sequences pulling on the same scale. A
    // pulse cut short at, say, 1.1 does no lasting harm, because the new one again ends at 1.0.
    engine::Tweens::Kill(t);
    auto seq = engine::Tweens::NewSequence();
    seq->Append(engine::Tweens::Scale(t, 1.2f, 0.25f)).Append(engine::Tweens::Scale(t, 1.0f, 0.25f));
    seq->SetUpdate(true).SetTarget(t);
}

void BattleGamePanel::RefrshMedalNumShow() {
    if (calls.runMedals) SetMedalNumTxt(calls.runMedals());
}

void BattleGamePanel::SetMedalNumTxt(int num) { Vrel::ExTools::SetText(medalNumTxt, std::to_string(num)); }

void BattleGamePanel::SetHpNumTxt(int curHp, int maxHp) {
    Vrel::ExTools::SetText(hpTxt, std::to_string(curHp) + "/" + std::to_string(maxHp));
}

// ---- artifacts ----

void BattleGamePanel::SetBtnImage(int index, std::shared_ptr<const engine::Sprite> sprite) {
    if (index < 0 || index >= static_cast<int>(artifactImages.size())) return;
    if (auto* image = artifactImages[static_cast<size_t>(index)].get()) image->setSprite(std::move(sprite));
}

void BattleGamePanel::SetArtifactRemainCount(int index, int remainCount) {
    if (index < 0 || index >= static_cast<int>(artifactRemainCount.size())) {
        engine::Log::Error("BattleGamePanel: no artifact slot " + std::to_string(index));
        return;
    }
    // Stored before the refresh below, which decides from this array whether the button shows.
    artifactRemainCount[static_cast<size_t>(index)] = remainCount;
    // Checked on its own because the list of texts may be shorter than the list of counts; the
    // button still follows the count then.
    if (static_cast<size_t>(index) < artifactTexts.size())
        Vrel::ExTools::SetText(artifactTexts[static_cast<size_t>(index)], std::to_string(remainCount));
    RefreshArtifactBtnStatus();
}

// A button shows only with at least one use left and the map closed. isGameMapOpen is read at the
// moment of the call, so a change of it becomes visible with the next refresh.
void BattleGamePanel::RefreshArtifactBtnStatus() {
    BattleDataManager* data = BattleDataManager::instance.get();
    const bool mapOpen = data && data->isGameMapOpen;
    for (size_t i = 0; i < artifactBtns.size(); ++i) {
        const int count = i < artifactRemainCount.size() ? artifactRemainCount[i] : 0;
        kit::Show(artifactBtns[i], count >= 1 && !mapOpen);
    }
}

void BattleGamePanel::OnClickArtifactBtn(int index) {
    if (!calls.useArtifact) return;
    // The hook performs the use and returns the ids of the artifacts used; the panel only displays
    // them and does not lower the count itself.
    ShowArtifactUseAnim(calls.useArtifact(index));
}

void BattleGamePanel::ShowArtifactUseAnim(const std::vector<int>& artifactIds) {
    std::vector<std::shared_ptr<ArtifactDynamicData>> used;
    for (int id : artifactIds) {
        if (auto data = ArtifactManager::GetArtifactData(id))
            used.push_back(std::move(data));
        else
            engine::Log::Error("BattleGamePanel: artifact " + std::to_string(id) + " has no record; not shown");
    }
    // A refused use (no uses left, empty slot) shows nothing.
    if (used.empty()) return;
    ArtifactTip::Open(used);
}

// ---- buttons ----

void BattleGamePanel::OpenPackage() {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/button_tag");
    if (auto* selected =
            engine::EventSystem::current() ? engine::EventSystem::current()->currentSelectedGameObject() : nullptr)
        Vrel::ExTools::ButtonAnimation(selected);
    UIManager::GetInstance()->OpenUIForms(UIPanelType::GamePackPanel);
}

void BattleGamePanel::ShowDebug() {
    // Asked again on each click, because Start checked debug mode just once when it decided
    // whether to show the button.
    if (!calls.isDebugMode || !calls.isDebugMode()) return;
    // Without an isFpsShown hook the display counts as hidden, so the click turns it on.
    if (calls.setFpsShow) calls.setFpsShow(!(calls.isFpsShown && calls.isFpsShown()));
}

void BattleGamePanel::OpenGameOver() {
    UIManager::GetInstance()->OpenUIForms(UIPanelType::GameOverPanel);
    if (calls.initGameOverAsDeath) calls.initGameOverAsDeath();
}

// ---- flash ----

void BattleGamePanel::Blind(const engine::Color& color, float duration) {
    engine::Image* image = blind.get();
    if (!image) return;
    // Has to happen before the colour is read. Killing a flash that is still running triggers its
    // OnKill, which restores the resting colour; read earlier, a half-blended colour would become
    // the new resting colour and stick.
    engine::Tweens::Kill(image);
    const engine::Color rest = image->color();
    const float half = duration * 0.5f;
    // Shared because the callback object may be copied; the copies must advance one clock.
    auto elapsed = std::make_shared<float>(0.0f);
    Ref<engine::Image> target(image);
    auto timer = engine::Tweens::Timer(duration);
    timer->SetUpdate(engine::UpdateType::Late).SetTarget(image);
    timer->OnUpdate([target, color, rest, half, elapsed] {
        engine::Image* img = target.get();
        if (!img) return;
        *elapsed += engine::Time::deltaTime();
        // Blends from the colour the image has now, not from the resting colour, so the steps
        // build on each other. With duration 0.4, half is 0.2: at 0.1 s the image moves 50% of its
        // remaining way towards the flash colour, at 0.3 s 50% of its remaining way back. The half
        // > 0 tests keep a zero duration from dividing by zero.
        const engine::Color now = img->color();
        if (*elapsed <= half)
            img->setColor(engine::Color::Lerp(now, color, half > 0 ? *elapsed / half : 1.0f));
        else
            img->setColor(engine::Color::Lerp(now, rest, half > 0 ? (*elapsed - half) / half : 1.0f));
    });
    // The last frame need not land exactly on the end of the flash, and a flash may be cut short;
    // this sets the exact resting colour.
    timer->OnKill([target, rest] {
        if (engine::Image* img = target.get()) img->setColor(rest);
    });
}

// ---- boss bar ----

void BattleGamePanel::ShowBossHp(bool isInit) {
    // Element 0 is the current health and element 1 the maximum; without the hook both are 0.
    const std::array<float, 2> hp = calls.bossHp ? calls.bossHp() : std::array<float, 2>{0, 0};
    kit::Show(bossHpGO, true);
    for (auto* s : {bossSlider.get(), bossBgSlider.get()}) {
        if (!s) continue;
        s->setRange(s->minValue(), hp[1]);
        // Only a first show jumps to the value. Otherwise the bars keep theirs, and UpateBossHp
        // moves them from there.
        if (isInit) s->SetValueWithoutNotify(hp[0]);
    }
}

void BattleGamePanel::UpateBossHp() {
    engine::Slider* front = bossSlider.get();
    engine::Slider* back = bossBgSlider.get();
    if (!front || !back) return;
    // The back bar takes over the old front value before the front changes, and this gives the
    // trailing effect. Going from 500 to 350, the front jumps to 350 while the back starts at 500
    // and slides to 350 in 0.3 seconds.
    back->SetValueWithoutNotify(front->value());
    const std::array<float, 2> hp = calls.bossHp ? calls.bossHp() : std::array<float, 2>{0, 0};
    // The maximum goes first: a value above the old maximum (a stronger boss joined) would be
    // clamped to it otherwise.
    front->setRange(front->minValue(), hp[1]);
    front->SetValueWithoutNotify(hp[0]);
    if (front->value() <= 0) HideBossHp();
    back->setRange(back->minValue(), hp[1]);
    engine::UiTweens::Value(back, hp[0], 0.3f);
}

void BattleGamePanel::HideBossHp() { kit::Show(bossHpGO, false); }

// ---- waves ----

void BattleGamePanel::EnemyGroupShow(int) {
    kit::Show(enemyGroupGO, false);
    kit::Show(enemyGroupTip, false);
    kit::Show(reminEnemyGroupTimeTip, false);
}

// Shared exit of the wave and battle limit panels. Two nodes are needed: `moving` slides, while
// `panel` around it is switched off.
void BattleGamePanel::HidePanel(GameObject* panel, GameObject* moving, bool haveAni) {
    if (!moving) return;
    engine::Transform* t = moving->transform();
    // Done before either branch, so that a slide still under way neither moves the panel further
    // nor competes with the new one.
    engine::Tweens::Kill(t);
    if (!haveAni) {
        Vrel::ExTools::MySetActive(panel, false);
        return;
    }
    // Starts from the resting place even when a killed slide had left the panel somewhere in
    // between.
    SetLocalX(t, kPanelRestX);
    Ref<GameObject> hide(panel);
    // The panel is switched off only when the slide has finished; doing it at once would hide the
    // movement.
    engine::Tweens::LocalMoveX(t, kPanelAwayX, kPanelSlide)->SetTarget(t).OnComplete([hide] {
        Vrel::ExTools::MySetActive(hide.get(), false);
    });
}

void BattleGamePanel::HideEnemyGroup(bool haveAni) { HidePanel(enemyGroupGO.get(), enemyGroupMoveGO.get(), haveAni); }

void BattleGamePanel::SetEnemyGroupTip(int nextGroup, int maxGroup) {
    engine::Text* text = enemyGroupTip.get();
    if (!text) return;
    Ref<engine::Text> target(text);
    // The callback captures the two numbers by value, so whenever it runs it shows the waves of
    // this call, while the label is looked up afresh.
    Vrel::ExTools::ToDynamicText(text, [target, nextGroup, maxGroup] {
        if (auto* t = target.get())
            t->setText(Vrel::VrelExtend::ToText("战斗模式_条件_波数") + std::to_string(nextGroup) + "/" +
                       std::to_string(maxGroup));
    });
}

std::string BattleGamePanel::CountdownText(int seconds, int* hours, int* minutes, int* secs) {
    // A clock that ran past its end shows 00:00, never negative parts.
    Vrel::TimestampFormator f(static_cast<int64_t>(std::max(seconds, 0)) * 1000, true, true, true, false, false);
    if (hours) *hours = f.H;
    if (minutes) *minutes = f.M;
    if (secs) *secs = f.S;
    auto two = [](int v) {
        std::string s = std::to_string(v);
        return s.size() < 2 ? std::string(2 - s.size(), '0') + s : s;
    };
    // The text holds minutes and seconds only: 125 seconds give "02:05". Callers that need the
    // hours, for example to recognise the last seconds, get them through the pointer.
    return two(f.M) + ":" + two(f.S);
}

void BattleGamePanel::SetEnemyGroupReminTime(int reminTim) {
    int h = 0, m = 0, s = 0;
    Vrel::ExTools::SetText(reminEnemyGroupTimeTip, CountdownText(reminTim, &h, &m, &s));
    // The setter may be called several times within a second; comparing with lastTimeSecondTip
    // lets each second act once. At 5 the tip opens, 4 to 1 only replace its text, and at 0 it
    // starts to shrink while the text still changes to 0.
    if (InSpecialMode(2) && h == 0 && m == 0 && s <= 5 && s != lastTimeSecondTip) {
        const std::string tip =
            Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("魔法庭院_限时存活_提示_次级信息"), s);
        if (s == 0) HideSpecialTipTxt();
        if (s == 5) ShowSpecialTipTxt(tip);
        SetSpecialTipTxt(tip);
    }
    // Recorded in every mode and outside the last five seconds too, so the comparison above always
    // refers to the previous call.
    lastTimeSecondTip = s;
}

// ---- battle limit ----

void BattleGamePanel::BattleLimitShow(int battleType) {
    const auto mode = GameManager::gameSchemaType;
    const bool limited = mode == GameSchemaType::EndlessDeepSchema || mode == GameSchemaType::ChallengeModeSchma;
    // Type 1 has no limit to show, so even in the two limited modes it hides the panel.
    const bool show = limited && battleType != 1;
    kit::Show(battleLimitTimeGO, show);
    kit::Show(battleLimitTimeTip, show);
    kit::Show(reminBttleLimitTimeTip, show);
    // Other modes stop only after the three nodes have been hidden, so nothing left over from an
    // earlier stage stays on screen.
    if (!limited) return;
    SetBattleLimitTip(battleType);
    if (battleType == 1) return;
    if (GameObject* moving = battleLimitMoveGO.get()) {
        engine::Transform* t = moving->transform();
        SetLocalX(t, -kPanelAwayX);
        engine::Tweens::Kill(t);
        engine::Tweens::LocalMoveX(t, kPanelRestX, kPanelSlide)->SetTarget(t);
    }
}

void BattleGamePanel::SetBattleLimitTip(int battleType) {
    const char* key = nullptr;
    engine::Color colour;
    if (battleType == 2) {
        key = "战斗模式_条件_限时击杀";
        // The divisors are floats on purpose: 228 / 255.0f is about 0.89, whereas integer division
        // would give 0.
        colour = {228 / 255.0f, 71 / 255.0f, 66 / 255.0f, 1.0f};
    } else if (battleType == 3) {
        key = "战斗模式_条件_存活";
        colour = {66 / 255.0f, 228 / 255.0f, 138 / 255.0f, 1.0f};
    } else {
        // Other types keep the label and colours that were set last.
        return;
    }
    if (auto* t = battleLimitTimeTip.get()) {
        Vrel::ExTools::AutoToText(t, key);
        t->setColor(colour);
    }
    // The countdown takes the colour of its label, so both lines read as one message.
    if (auto* t = reminBttleLimitTimeTip.get()) t->setColor(colour);
}

void BattleGamePanel::HideBattleLimit(bool haveAni) {
    HidePanel(battleLimitTimeGO.get(), battleLimitMoveGO.get(), haveAni);
}

void BattleGamePanel::SetBattleLimitReminTime(int reminTim) {
    int h = 0, m = 0, s = 0;
    Vrel::ExTools::SetText(reminBttleLimitTimeTip, CountdownText(reminTim, &h, &m, &s));
    if (InSpecialMode(1) && h == 0 && m == 0 && s <= 5) {
        kit::Show(reminTimeTxt, true);
        // The number stays visible on each call, but the animation and the sound run only when the
        // second changes; otherwise frequent calls would restart them within one second.
        if (s != lastTimeSecond) {
            Vrel::ExTools::SetText(reminTimeTxt, std::to_string(s));
            if (auto* a = reminTimeAnimator.get()) a->SetTrigger("ShowReminTime");
            Vrel::MusicManager::PlaySoundMustPlay("Sound/revive_count");
        }
    } else {
        // Also reached when the clock goes back above five seconds, so the large number disappears
        // again.
        kit::Show(reminTimeTxt, false);
    }
    if (s != lastTimeSecond) {
        // Updated after the block above, which still needs the previous second. Doing it earlier
        // would suppress the animation and the sound.
        lastTimeSecond = s;
        if (InSpecialMode(1) || InSpecialMode(2)) RefreshSpecialModeTxt();
    }
}

// ---- special mode ----

void BattleGamePanel::RefreshSpecialModeTxt() {
    const bool special = GameManager::gameSchemaType == GameSchemaType::SpecialModeSchema;
    kit::Show(specialModeGO, special);
    engine::Text* text = specialModeTxt.get();
    if (!special || !text) return;
    const int sub = GameManager::curSpecialMode;
    const char* key = sub == 1   ? "魔法庭院_限时击杀_提示"
                      : sub == 2 ? "魔法庭院_限时存活_提示"
                      : sub == 3 ? "魔法庭院_车轮战_提示"
                                 : nullptr;
    // An unknown sub mode leaves the text as it was.
    if (!key) return;
    Ref<engine::Text> target(text);
    // The value is worked out inside the callback, not captured, so each run shows the state of
    // that moment.
    Vrel::ExTools::ToDynamicText(text, [target, key, sub] {
        auto* t = target.get();
        if (!t) return;
        int value = 0;
        MapManager* map = MapManager::instance.get();
        if (sub == 3) {
            // Waves still to come: with maxWave 10 and curWave 7 it shows 3. Without a map it
            // shows 0.
            value = map ? map->maxWave - map->curWave : 0;
        } else {
            const float battleTime =
                BattleGamePanel::calls.stageBattleTime ? BattleGamePanel::calls.stageBattleTime() : 0;
            // Whole seconds, with the fraction cut off: a battle time of 95.8 and an enterMapTime
            // of 30.5 leave 65.3, shown as 65.
            value = static_cast<int>(std::trunc(battleTime - (map ? map->enterMapTime : 0.0f)));
        }
        t->setText(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText(key), value));
    });
}

float BattleGamePanel::ShowSpecialTipTxt(const std::string& tip) {
    GameObject* go = specialModeTipGO.get();
    if (!go) return 0.1f;
    engine::Transform* t = go->transform();
    // A hide still running has to be stopped first, or its completion would switch off the tip
    // that is being shown here.
    engine::Tweens::Kill(t);
    go->SetActive(true);
    Vrel::ExTools::SetText(specialModeTipTxt, tip);
    t->setLocalScale({0.2f, 0.2f, 0.2f});
    engine::Tweens::Scale(t, 1.0f, 0.1f)->SetTarget(t);
    // The length of the growing animation in seconds; callers can add it to their own waiting
    // time.
    return 0.1f;
}

void BattleGamePanel::HideSpecialTipTxt() {
    GameObject* go = specialModeTipGO.get();
    if (!go) return;
    engine::Transform* t = go->transform();
    engine::Tweens::Kill(t);
    Ref<GameObject> hide(go);
    // The node stays active until it has shrunk to nothing. ShowSpecialTipTxt can still rescue it
    // before then by killing this tween.
    engine::Tweens::Scale(t, 0.0f, 0.1f)->SetTarget(t).OnComplete([hide] {
        if (auto* g = hide.get()) g->SetActive(false);
    });
}

void BattleGamePanel::SetSpecialTipTxt(const std::string& tip) { Vrel::ExTools::SetText(specialModeTipTxt, tip); }

void BattleGamePanel::ShowSpecialTipTxtDelayHide(const std::string& tip, float delayTime) {
    ShowSpecialTipTxt(tip);
    Ref<BattleGamePanel> self(this);
    Vrel::VrelExtend::DelayCall(
        Vrel::WeakHolder(this), delayTime + 0.1f,
        [self] {
            if (auto* p = self.get()) p->HideSpecialTipTxt();
        },
        true);
}

// Lets a short text rise and fade next to the special mode display. Each call takes its own pooled
// item, so several tips can float at the same time.
void BattleGamePanel::ShowSpecialTip(const std::string& tip) {
    if (auto* a = animator.get()) a->SetTrigger("ShowAddTime");
    ObjectPool* pool = ObjectPool::GetInstance();
    GameObject* item = pool ? pool->GetObj(kSpecialTipItem) : nullptr;
    if (!item) {
        engine::Log::Error("BattleGamePanel: no pooled \"SpecialTipItem\" for the tip '" + tip + "'");
        return;
    }
    auto* text = item->GetComponentInChildren<engine::Text>();
    if (text) {
        text->setText(tip);
        // A recycled item still has the green, faded colour of its last flight, so colour and
        // scale are reset before it shows.
        text->setColor(engine::Color::white());
    }
    engine::Transform* t = item->transform();
    if (GameObject* bg = specialModeBg.get()) t->SetParent(bg->transform(), false);
    t->setLocalScale({1, 1, 1});
    item->SetActive(true);
    t->setLocalPosition({186, 0, 0});
    // Timeline: the colour change and the shrinking to 0.7 share the first 0.5 seconds, the rise
    // to y 60 runs from 0.5 to 1.5, and the fade is inserted at 1.0 so that it ends together with
    // the rise.
    auto seq = engine::Tweens::NewSequence();
    if (text) seq->Append(engine::UiTweens::ColorTo(text, Vrel::ExTools::GetColor("#7CEC44"), 0.5f));
    seq->Join(engine::Tweens::Scale(t, 0.7f, 0.5f));
    auto move = engine::Tweens::LocalMoveY(t, 60.0f, 1.0f);
    move->SetEase(engine::Ease::Linear);
    seq->Append(move);
    if (text) seq->Insert(1.0f, engine::UiTweens::Fade(text, 0.0f, 0.5f));
    Ref<GameObject> back(item);
    // The item goes back only when the whole sequence is done. The pool is fetched again at that
    // point, because it may have gone in the meantime.
    seq->SetUpdate(true).SetTarget(t).OnComplete([back] {
        if (ObjectPool* p = ObjectPool::GetInstance())
            if (auto* g = back.get()) p->RecycleObj(g);
    });
}

// ---- templates ----

namespace {

using engine::TextAnchor;
using engine::UiNode;

using UiSprite::kWhite;

template <class T> Ref<T> RefOf(T* c) { return Ref<T>(c); }

engine::Text* AddText(UiNode& parent, const std::string& name, TextAnchor at, engine::Vector2 size,
                      engine::Vector2 offset, int fontSize = 32) {
    UiNode n = parent.Child(name);
    n.Corner(at, size, offset).Text("", fontSize).NoRaycast();
    return n.Get<engine::Text>();
}

engine::Slider* AddBar(UiNode& parent, const std::string& name, engine::Color colour) {
    UiNode bar = parent.Child(name);
    bar.Stretch();
    UiNode fill = bar.Child("fill");
    fill.Stretch().Image(kWhite, colour).NoRaycast();
    auto* slider = bar.Add<engine::Slider>();
    kit::Bind(slider->fillRect, fill);
    // The bar only displays a value, so players must not be able to drag it.
    slider->setInteractable(false);
    return slider;
}

// One layout group: its parent and the two button anchors.
void AddGroup(UiNode& root, const std::string& name, TextAnchor at, engine::Vector2 offset,
              Ref<engine::Transform>& parent, std::vector<Ref<engine::Transform>>& anchors) {
    UiNode group = root.Child(name);
    group.Corner(at, {320, 180}, offset);
    parent = Ref<engine::Transform>(group.go()->transform());
    for (int i = 0; i < BattleGamePanel::kArtifactSlots; ++i) {
        UiNode anchor = group.Child("anchor" + std::to_string(i));
        // Slot 0 lies at -80 and slot 1 at 80. The buttons are 130 wide, so this spacing of 160
        // leaves 30 between them.
        anchor.Corner(TextAnchor::MiddleCenter, {10, 10}, {static_cast<float>(i * 160 - 80), 0});
        anchors.emplace_back(anchor.go()->transform());
    }
}

std::shared_ptr<GameObject> BuildHud() {
    UiNode root;
    auto tpl = UiNode::Template("BattleGamePanel", &root);
    root.Stretch();
    auto* p = root.Add<BattleGamePanel>();

    UiNode up = root.Child("upGO");
    up.Top(200).Group();
    p->upGO = RefOf(up.go());
    UiNode hp = up.Child("hpGO");
    hp.Corner(TextAnchor::UpperLeft, {300, 60}, {20, -20}).Image(kWhite, {0.2f, 0.6f, 0.2f, 0.8f});
    p->hpGO = RefOf(hp.go());
    p->hpTxt = RefOf(AddText(hp, "hpTxt", TextAnchor::MiddleCenter, {300, 60}, {0, 0}));
    UiNode medal = up.Child("MedalGo");
    medal.Corner(TextAnchor::UpperLeft, {200, 60}, {340, -20}).Image(kWhite, {0.8f, 0.7f, 0.2f, 0.8f});
    p->MedalGo = RefOf(medal.go());
    p->medalNumTxt = RefOf(AddText(medal, "medalNumTxt", TextAnchor::MiddleCenter, {200, 60}, {0, 0}));
    UiNode pack = up.Child("backpackGO");
    pack.Corner(TextAnchor::UpperRight, {100, 100}, {-20, -20}).Image(kWhite, {0.5f, 0.4f, 0.3f, 1.0f}).Button();
    p->backpackGO = RefOf(pack.go());
    p->backPackTra = Ref<engine::Transform>(pack.go()->transform());
    UiNode debug = up.Child("debugBtn");
    debug.Corner(TextAnchor::UpperLeft, {120, 60}, {560, -20}).Image(kWhite, {0.6f, 0.2f, 0.2f, 0.8f}).Button();
    AddText(debug, "text", TextAnchor::MiddleCenter, {120, 60}, {0, 0}, 28)->setText("调试");
    debug.go()->SetActive(false);
    p->debugBtn = RefOf(debug.go());

    // The strip of held props under the HP and medal bars, above the boss bar; equipment icons
    // (none in a run today) have their own row below.
    UiNode strip = root.Child("ItemShowLayout");
    // The height of 148 is two rows of 72 plus the spacing of 4.
    strip.Corner(TextAnchor::UpperLeft, {1040, 148}, {20, -92}).Vertical(4);
    UiNode props = strip.Child("propContent");
    props.Corner(TextAnchor::UpperLeft, {1040, 72}).Horizontal(8).Element(1040, 72);
    UiNode equips = strip.Child("equipContent");
    equips.Corner(TextAnchor::UpperLeft, {1040, 72}).Horizontal(8).Element(1040, 72);
    auto* layout = strip.Add<ItemShowLayout>();
    layout->propContent = Ref<engine::Transform>(props.go()->transform());
    layout->equipContent = Ref<engine::Transform>(equips.go()->transform());

    UiNode boss = root.Child("bossHpGO");
    boss.Corner(TextAnchor::UpperCenter, {700, 36}, {0, -230}).Image(kWhite, {0, 0, 0, 0.6f});
    // Added before the front bar so that the white trail lies behind the red one.
    p->bossBgSlider = RefOf(AddBar(boss, "bossBgSlider", {1, 1, 1, 0.8f}));
    p->bossSlider = RefOf(AddBar(boss, "bossSlider", {0.85f, 0.15f, 0.15f, 1}));
    boss.go()->SetActive(false);
    p->bossHpGO = RefOf(boss.go());

    UiNode waves = root.Child("enemyGroupGO");
    waves.Corner(TextAnchor::UpperRight, {400, 120}, {0, -300});
    // The inner node is the one that slides, and its starting x is the resting place HidePanel
    // uses. The outer node keeps its corner and is what gets shown and hidden.
    UiNode wavesMove = waves.Child("enemyGroupMoveGO");
    wavesMove.Corner(TextAnchor::MiddleLeft, {360, 120}, {kPanelRestX, 0}).Image(kWhite, {0, 0, 0, 0.5f});
    p->enemyGroupGO = RefOf(waves.go());
    p->enemyGroupMoveGO = RefOf(wavesMove.go());
    p->enemyGroupTip = RefOf(AddText(wavesMove, "enemyGroupTip", TextAnchor::UpperCenter, {360, 60}, {0, 0}));
    p->reminEnemyGroupTimeTip =
        RefOf(AddText(wavesMove, "reminEnemyGroupTimeTip", TextAnchor::LowerCenter, {360, 60}, {0, 0}));

    UiNode limit = root.Child("battleLimitTimeGO");
    // The wave panel starts at -300 and is 120 high, so -430 puts this one below it with a gap of
    // 10.
    limit.Corner(TextAnchor::UpperRight, {400, 120}, {0, -430});
    UiNode limitMove = limit.Child("battleLimitMoveGO");
    limitMove.Corner(TextAnchor::MiddleLeft, {360, 120}, {kPanelRestX, 0}).Image(kWhite, {0, 0, 0, 0.5f});
    p->battleLimitTimeGO = RefOf(limit.go());
    p->battleLimitMoveGO = RefOf(limitMove.go());
    p->battleLimitTimeTip = RefOf(AddText(limitMove, "battleLimitTimeTip", TextAnchor::UpperCenter, {360, 60}, {0, 0}));
    p->reminBttleLimitTimeTip =
        RefOf(AddText(limitMove, "reminBttleLimitTimeTip", TextAnchor::LowerCenter, {360, 60}, {0, 0}));
    limit.go()->SetActive(false);

    p->reminTimeTxt = RefOf(AddText(root, "reminTimeTxt", TextAnchor::MiddleCenter, {300, 300}, {0, 200}, 200));
    p->reminTimeTxt->gameObject()->SetActive(false);

    UiNode special = root.Child("specialModeGO");
    special.Corner(TextAnchor::UpperCenter, {600, 60}, {0, -280});
    p->specialModeGO = RefOf(special.go());
    p->specialModeTxt = RefOf(AddText(special, "specialModeTxt", TextAnchor::MiddleCenter, {600, 60}, {0, 0}));
    special.go()->SetActive(false);
    UiNode tip = root.Child("specialModeTipGO");
    tip.Corner(TextAnchor::MiddleCenter, {700, 90}, {0, 400}).Image(kWhite, {0, 0, 0, 0.6f});
    p->specialModeTipGO = RefOf(tip.go());
    p->specialModeTipTxt = RefOf(AddText(tip, "specialModeTipTxt", TextAnchor::MiddleCenter, {700, 90}, {0, 0}));
    tip.go()->SetActive(false);
    UiNode bonus = root.Child("specialModeBg");
    // An empty holder without an image; ShowSpecialTip hangs its floating items here.
    bonus.Corner(TextAnchor::UpperCenter, {400, 60}, {0, -340});
    p->specialModeBg = RefOf(bonus.go());
    // Has the same corner offset as the medal box, since it takes that place in the mode that
    // counts kills.
    p->txt_killCount = RefOf(AddText(root, "txt_killCount", TextAnchor::UpperLeft, {300, 60}, {340, -20}));
    // The hidden start is more than looks: RefreshKillCount ignores its event until
    // RefreshSpecialIconShow switches the text on.
    p->txt_killCount->gameObject()->SetActive(false);

    AddGroup(root, "trans_l", TextAnchor::LowerLeft, {40, 420}, p->trans_l, p->trans_artifact_l);
    AddGroup(root, "trans_m", TextAnchor::LowerCenter, {0, 60}, p->trans_m, p->trans_artifact_m);
    AddGroup(root, "trans_r", TextAnchor::LowerRight, {-40, 420}, p->trans_r, p->trans_artifact_r);
    for (int i = 0; i < BattleGamePanel::kArtifactSlots; ++i) {
        // Built under the root because no layout is known yet; RefreshArtifactGroup moves the
        // buttons into one of the three groups. Button, image and text are appended together, so
        // one index addresses the same slot in all three lists.
        UiNode btn = root.Child("artifactBtn" + std::to_string(i));
        btn.Corner(TextAnchor::MiddleCenter, {130, 130}).Image(kWhite, {0.3f, 0.3f, 0.5f, 1}).Button();
        p->artifactBtns.emplace_back(btn.Get<engine::Button>());
        p->artifactImages.emplace_back(btn.Get<engine::Image>());
        p->artifactTexts.emplace_back(AddText(btn, "count", TextAnchor::LowerRight, {60, 40}, {0, 0}, 28));
        btn.go()->SetActive(false);
    }

    UiNode flash = root.Child("blind");
    // Transparent at rest, which is the colour Blind returns to. It covers the whole screen, so it
    // must not catch clicks meant for the buttons.
    flash.Stretch().Image(kWhite, {1, 1, 1, 0}).NoRaycast();
    p->blind = RefOf(flash.Get<engine::Image>());
    root.go()->SetActive(false);
    return tpl;
}

std::shared_ptr<GameObject> BuildSpecialTipItem() {
    UiNode root;
    auto tpl = UiNode::Template(BattleGamePanel::kSpecialTipItem, &root);
    root.Size(300, 60).Text("", 40).NoRaycast();
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterBattleHudTemplates() {
    // The HUD tree contains an ItemShowLayout, so the templates of that strip are registered along
    // with the panel.
    RegisterItemShowTemplates();
    engine::Resources::RegisterTemplate(BattleGamePanel::kTemplatePath, BuildHud);
    engine::Resources::RegisterTemplate("UI/Pool/SpecialTipItem", BuildSpecialTipItem);
}
