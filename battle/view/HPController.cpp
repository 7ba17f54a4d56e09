/*
 * Runs the bar over a unit and the damage numbers that pop out of it. Init sets the bar up by
 * side, the two update methods resize it, and LateUpdate turns it to the camera and recolours it.
 * ShowHPTxt takes a number from the pool, ties it to the bar and starts it; the number then
 * animates itself on a timer. Both share the bar's list of free text areas: a number takes one out
 * while it shows and End puts it back, so a number's way out has to lead through End.
 */
#include "battle/view/HPController.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/skills/ObjectPool.h"
#include "engine/anim/Camera.h"
#include "engine/anim/Sprite.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tools/ExTools.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

namespace {
void SetSprite(engine::SpriteRenderer* r, const std::string& path) {
    // An unchanged path returns early and keeps the loaded asset, which matters because the skill
    // bar calls this on each update. On a new path the asset is dropped too, so that the old
    // picture doesn't stay with the new path.
    if (!r || r->sprite.path == path) return;
    r->sprite.path = path;
    r->sprite.asset.reset();
}

Color Hex(const char* text) { return Color::ParseHtml(text).value_or(Color::white()); }
} // namespace

// ---- records ----

void HpLineColorInfo::Fields(engine::FieldVisitor& v) {
    v("enable", enable);
    v("scale", scale);
    v("color", color);
    v("T", T);
    v("timer", timer);
}

void HpTextArea::Fields(engine::FieldVisitor& v) {
    v("x", x);
    v("y", y);
}

Vector2 HpTextArea::GetOffset() const {
    // The cell (0, 0) is the exact middle, without scatter. Any other cell gives a random point in
    // a box of xRate by yRate centred on x * (xRate + xGap), y * (yRate + yGap), so neighbouring
    // boxes lie one gap apart.
    if (x == 0 && y == 0) return {0, 0};
    auto& random = engine::Random::Cosmetic();
    const float x0 = xRate * x - xRate / 2 + xGap * x;
    const float y0 = yRate * y - yRate / 2 + yGap * y;
    return {random.Range(x0, x0 + xRate), random.Range(y0, y0 + yRate)};
}

// ---- HPController ----

void HPController::Fields(engine::FieldVisitor& v) {
    v("parentTra", parentTra);
    v("hpTxt", hpTxt);
    v("hpGO", hpGO);
    v("damageParentNode", damageParentNode);
    v("hpBgSprite", hpBgSprite);
    v("hpSprite", hpSprite);
    v("weaponSkillGo", weaponSkillGo);
    v("weaponSkill", weaponSkill);
    v("weaponSkillSpr", weaponSkillSpr);
    v("clockImg", clockImg);
    v("maxHp", maxHp);
    v("curHP", curHP);
    v("baseSprWidth", baseSprWidth);
    v("hpSprList", hpSprList);
    v("availableHpTextAreas", availableHpTextAreas);
    v("hpLineColorInfos", hpLineColorInfos);
    v("lastHpLineIndex", lastHpLineIndex);
    v("initColor", initColor);
}

void HPController::Awake() {
    lastHpLineIndex = -1;
    if (auto* fill = hpSprite.get()) {
        // This is the width of a full bar, which later updates scale by the share left. The
        // registered 150 pixel picture gives 1.5, the same width the template lays out.
        const engine::Sprite* sprite = fill->sprite.get();
        // without its picture the bar keeps the width it was laid out with
        baseSprWidth = sprite ? sprite->size.x / 100.0f : fill->size.x;
    }
}

Color HPController::EnemyColor(int type) {
    switch (type) {
    case 1:
    case 4: return Hex("#d5454f");
    case 2: return Hex("#a149c2");
    case 3: return Hex("#b82b35");
    default: return Color::white();
    }
}

// Expects camp 0 or 1: 0 gets the fixed green, 1 a colour by type. Any other camp keeps the
// initColor it had. The clock is hidden first, so a bar set up again doesn't keep the one from its
// previous unit.
void HPController::Init(int camp, int type, bool showClock) {
    if (auto* clock = clockImg.get()) clock->SetActive(false);
    if (camp >= 0 && camp < static_cast<int>(hpSprList.size())) SetSprite(hpSprite.get(), hpSprList[camp]);
    if (camp == 1) {
        initColor = EnemyColor(type);
        if (showClock)
            if (auto* clock = clockImg.get()) clock->SetActive(true);
    } else if (camp == 0) {
        initColor = Color(104 / 255.0f, 219 / 255.0f, 53 / 255.0f, 1);
    }
    if (auto* fill = hpSprite.get()) fill->color = initColor;
}

void HPController::UpdateHealthBar(float curValue, float maxValue) {
    maxHp = maxValue;
    curHP = curValue;
    auto* fill = hpSprite.get();
    auto* bg = hpBgSprite.get();
    // The background takes the fill's old width before the fill shrinks, and the tween below then
    // draws it in to the new one. With a base width of 1.5, a drop from 100 to 60 of 100 sets the
    // fill to 0.9 at once while the background slides from 1.5 to 0.9 in 0.3 seconds.
    if (bg && fill) bg->size = fill->size;
    // a max of 0 (a unit not set up yet) shows an empty bar rather than a width of infinity
    const float share = maxValue > 0 ? curValue / maxValue : 0.0f;
    if (fill) fill->size = Vector2(share * baseSprWidth, fill->size.y);
    // Rounded up, so a unit with 0.4 health left reads 1 and not 0.
    if (auto* text = hpTxt.get()) text->text = std::to_string(static_cast<int>(std::ceil(curValue)));
    if (!bg || !fill) return;
    // A second hit during the slide must stop the first tween, or both would write the
    // background's size.
    if (trail_) trail_->Kill();
    Ref<engine::SpriteRenderer> bgRef(bg);
    trail_ = engine::Tweens::To<Vector2>([bgRef] { return bgRef ? bgRef->size : Vector2(); },
                                         [bgRef](const Vector2& s) {
                                             if (auto* r = bgRef.get()) r->size = s;
                                         },
                                         fill->size, 0.3f);
    trail_->SetTarget(bg);
}

void HPController::UpdateWeaponSkillBar(float curValue, float maxValue) {
    auto* bar = weaponSkill.get();
    if (!bar) return;
    // Charge beyond the maximum is cut to a full bar, and a maximum of 0 counts as full. The full
    // width is the health bar's baseSprWidth, so both bars end at the same place.
    const float share = maxValue > 0 ? std::min(curValue / maxValue, 1.0f) : 1.0f;
    bar->size = Vector2(share * baseSprWidth, bar->size.y);
    // Entry 0 is the picture while charging, entry 1 the one when ready.
    const size_t index = curValue >= maxValue ? 1 : 0;
    if (index < weaponSkillSpr.size()) SetSprite(bar, weaponSkillSpr[index]);
}

void HPController::LateUpdate() {
    // square to the camera, which does not yaw outside shakes
    if (auto* cam = engine::Camera::main()) {
        const float pitch = cam->transform()->eulerAngles().x;
        const float unitY = parentTra ? parentTra->rotation().y : 0.0f;
        const float ownZ = transform()->rotation().z;
        transform()->setRotation(engine::Quaternion::Euler(pitch, -unitY, ownZ));
    }
    // Called every frame and not just on a health change, because the pulse moves on with time.
    RefreshHpColorStatus();
}

void HPController::RefreshHpColorStatus() {
    auto* fill = hpSprite.get();
    if (!fill) return;
    int chosen = -1;
    const float share = maxHp > 0 ? curHP / maxHp : 1.0f;
    // The last enabled line that fits wins, so the list has to run from the highest threshold to
    // the lowest. At 15% health both 0.5 and 0.2 fit and the second is taken; in the reverse order
    // the 0.2 line would never show while the other is enabled.
    for (int i = 0; i < static_cast<int>(hpLineColorInfos.size()); ++i)
        if (hpLineColorInfos[i].enable && share <= hpLineColorInfos[i].scale) chosen = i;
    if (chosen < 0) {
        fill->color = initColor;
        lastHpLineIndex = -1;
        return;
    }
    HpLineColorInfo& line = hpLineColorInfos[chosen];
    // The timer lives in the line itself, so a newly entered line starts its pulse from the base
    // colour instead of where it last stopped.
    if (chosen != lastHpLineIndex) line.timer = 0;
    line.timer += engine::Time::deltaTime();
    const float half = line.T / 2;
    // One pulse goes to the line's colour in the first half of T and back in the second. With T =
    // 1.2 it is halfway at 0.3 seconds, full at 0.6, halfway back at 0.9 and starts over after
    // 1.2. A T of 0 falls through to the plain base colour, which also avoids dividing by 0.
    if (half > 0 && line.timer <= half) {
        fill->color = Color::Lerp(initColor, line.color, line.timer / half);
    } else if (half > 0 && line.timer <= line.T) {
        fill->color = Color::Lerp(line.color, initColor, (line.timer - half) / half);
    } else {
        line.timer = 0;
        fill->color = initColor;
    }
    lastHpLineIndex = chosen;
}

void HPController::ShowHPTxt(const DamageTxtInfo& info) {
    // The zero check comes before the type is looked at, so a dodge or a headshot also needs a
    // nonzero num to appear.
    if (!BattleDataManager::setup.floatingNumbers || info.num == 0) return;
    GameObject* node = damageParentNode.get();
    auto* pool = ObjectPool::GetInstance();
    if (!node || !pool) {
        engine::Log::Warning(std::string("HPController: no ") + (node ? "object pool" : "number node") +
                             " for a floating number on " + gameObject()->name());
        return;
    }
    engine::Transform* parent = node->transform();
    int active = 0;
    GameObject* oldest = nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        GameObject* child = parent->GetChild(i)->gameObject();
        if (!child->activeSelf()) continue;
        // New numbers are moved to the end of the child list, so the first active child is the
        // oldest. Inactive children are recycled numbers and don't count.
        if (!oldest) oldest = child;
        ++active;
    }
    // killing its timer recycles the oldest number
    if (active > kMaxNumbersBefore && oldest) engine::Tweens::Kill(oldest);

    GameObject* go = pool->GetObj(kNumberPoolName, Vector3(0, 5, 0), engine::Quaternion::identity(), parent);
    auto* number = go ? go->GetComponent<HPTxt>() : nullptr;
    if (!number) {
        engine::Log::Warning("HPController: the pooled \"HPTxt\" has no HPTxt component");
        if (go) pool->RecycleObj(go);
        return;
    }
    // Keeps child order equal to age, which the search for the oldest above relies on.
    go->transform()->SetAsLastSibling();
    number->SetLastHpControl(this);
    // Clears an area left from an earlier use whose bar was gone at the end; otherwise End would
    // hand it to this bar, which never lent it.
    number->textArea.reset();
    number->ShowHPTxt(info);
}

// ---- HPTxt ----

void HPTxt::Fields(engine::FieldVisitor& v) {
    v("txt", txt);
    v("hpGo", hpGo);
    v("headshotGo", headshotGo);
}

void HPTxt::SetLastHpControl(HPController* hp) { lastHpControl = Ref<HPController>(hp); }

// Builds a code string, not the final text: each character stands for a glyph that GetTxtStr looks
// up. A critical normal hit of 25 becomes "b-25", a critical fire hit "bh-25". Dodge, heal and
// added time ignore the critical mark.
void HPTxt::TextOf(const DamageTxtInfo& info, std::string& text, std::string& color) {
    const bool crit = info.effect == 1;
    const std::string num = std::to_string(info.num);
    const std::string mark = crit ? "b" : "";
    text.clear();
    color.clear();
    switch (info.type) {
    case HpDamageType::Dodge:
        text = "miss";
        color = "6affd2";
        break;
    case HpDamageType::Normal:
        text = mark + "-" + num;
        color = crit ? "f26510" : "f7ead2";
        break;
    case HpDamageType::Earth:
        text = mark + "t-" + num;
        color = "ffd68e";
        break;
    case HpDamageType::Fire:
        text = mark + "h-" + num;
        color = "f63737";
        break;
    case HpDamageType::Water:
        text = mark + "w-" + num;
        color = "3abaf7";
        break;
    case HpDamageType::Wind:
        text = mark + "f-" + num;
        color = "6affd2";
        break;
    case HpDamageType::Heal:
        text = "+" + num;
        color = "a8ff5c";
        break;
    case HpDamageType::AddTime:
        text = "+" + num + "s";
        color = "a8ff5c";
        break;
    default: // a headshot shows its picture; Protected has no text of its own
        break;
    }
}

// Turns each character into a sprite tag; "b-25" gives glyphs 15, 11, 2 and 5. The element letters
// w, f, t and h get no colour attribute, while digits, signs and the remaining letters take the
// given colour. A character without an entry falls back to glyph 0, the digit 0, so a new letter
// in TextOf needs an entry here.
std::string HPTxt::GetTxtStr(const std::string& text, const std::string& color) {
    sb.clear();
    for (char c : text) {
        int glyph = 0;
        bool coloured = true;
        if (c >= '0' && c <= '9') {
            glyph = c - '0';
        } else {
            switch (c) {
            case '+': glyph = 10; break;
            case '-': glyph = 11; break;
            case 'm': glyph = 12; break;
            case 'i': glyph = 13; break;
            case 's': glyph = 14; break;
            case 'b': glyph = 15; break;
            case 'w': glyph = 16, coloured = false; break;
            case 'f': glyph = 17, coloured = false; break;
            case 't': glyph = 18, coloured = false; break;
            case 'h': glyph = 19, coloured = false; break;
            case 'd': glyph = 20, coloured = false; break;
            default: break;
            }
        }
        sb += "<sprite=" + std::to_string(glyph);
        if (coloured) sb += " color=#" + color;
        sb += ">";
    }
    return sb;
}

void HPTxt::SetAlpha(float a) {
    // Kept beside the text's colour because Step adds to the last value frame by frame.
    alpha_ = a;
    if (auto* t = txt.get()) {
        Color c = t->color();
        c.a = a;
        t->setColor(c);
    }
}

void HPTxt::ShowHPTxt(const DamageTxtInfo& info) {
    type = info.type;
    effect = info.effect;
    num = info.num;
    const bool headshot = type == HpDamageType::Headshot;
    // Either the headshot picture or the text is shown, and both are set each time since the
    // pooled object may come from the other kind.
    if (auto* go = headshotGo.get()) go->SetActive(headshot);
    if (auto* go = hpGo.get()) go->SetActive(!headshot);
    std::string text, color;
    TextOf(info, text, color);
    if (auto* t = txt.get()) t->setText(GetTxtStr(text, color));

    // placement: one of the bar's free areas, else a random spot beside the head
    Vector2 offset{0, 0};
    if (HPController* bar = lastHpControl.get()) {
        auto& areas = bar->availableHpTextAreas;
        auto& random = engine::Random::Cosmetic();
        // With no free area the number lands 20 to 50 units left or right of its start, leaving
        // the middle clear. The canvas node is scaled by 0.02, so 50 units are 1 unit in the bar's
        // space.
        if (areas.empty()) {
            const int side = random.Range(0, 2);
            offset.x = side == 1 ? random.Range(20.0f, 50.0f) : random.Range(-50.0f, -20.0f);
            offset.y = random.Range(-5.0f, 30.0f);
        } else {
            // The middle is taken first and a random free area after that. Removing it from the
            // bar's list keeps two numbers from sharing one area until End returns it.
            auto it = std::find(areas.begin(), areas.end(), HpTextArea{0, 0});
            if (it == areas.end()) it = areas.begin() + random.Range(0, static_cast<int>(areas.size()));
            textArea = *it;
            areas.erase(it);
            offset = textArea->GetOffset();
        }
        if (headshot) offset = offset * 0.7f;
    }
    engine::Transform* t = transform();
    // Added to the position the pool call gave, (0, 5, 0), so the number has to be placed afresh
    // before each show.
    t->setLocalPosition(t->localPosition() + Vector3(offset.x, offset.y, 0));
    scale_ = 0;
    t->setLocalScale(Vector3(0, 0, 0));
    SetAlpha(0);

    Phases p;
    if (effect == 1 || headshot) {
        p.maxScale = 1.35f;
        p.scaleBackDelta = 0.4f;
        p.waitTime = 0.3f;
        p.fadeOutTime = 0.4f;
    } else if (type == HpDamageType::Heal) {
        p.waitTime = 0.3f;
    }
    phase = 0;
    timer_ = 0;
    // Must be cleared before the timer starts: End does nothing while it is set, and a reused
    // number still has it set from its last run.
    ending_ = false;
    auto timer = Vrel::ExTools::GetTimer(gameObject(), p.fadeInTime + p.scaleBackTime + p.waitTime + p.fadeOutTime);
    Ref<HPTxt> self(this);
    timer->OnUpdate([self, p] {
        if (auto* n = self.get()) n->Step(p);
    });
    // The cleanup hangs on the kill, so a number cut short by a newer one or by being disabled
    // also returns its area and itself.
    timer->OnKill([self] {
        if (auto* n = self.get()) n->End();
    });
}

void HPTxt::Step(const Phases& p) {
    float dt = engine::Time::unscaledDeltaTime();
    // A long hitch counts as one short frame, so a 0.7 second stall advances the number by 0.02
    // and doesn't skip a whole phase. The time is unscaled, so numbers also move while the game is
    // paused.
    if (dt > 0.5f) dt = 0.02f;
    timer_ += dt;
    engine::Transform* t = transform();
    auto setScale = [&](float s) {
        scale_ = s;
        t->setLocalScale(Vector3(s, s, s));
    };
    switch (phase) {
    case 0:
        if (timer_ < p.fadeInTime) {
            // Grows past the resting size and settles back in phase 1: a critical hit reaches 1.35
            // + 0.4 = 1.75, then returns to 1.35. Each phase ends by setting the exact value, so
            // the per-frame steps leave no rounding error behind.
            setScale(scale_ + (p.maxScale + p.scaleBackDelta) / p.fadeInTime * dt);
            SetAlpha(alpha_ + dt / p.fadeInTime);
        } else {
            setScale(p.maxScale + p.scaleBackDelta);
            if (auto* text = txt.get()) text->setColor(Color::white());
            alpha_ = 1;
            phase = 1;
            timer_ = 0;
        }
        break;
    case 1:
        if (timer_ < p.scaleBackTime) {
            setScale(scale_ - p.scaleBackDelta / p.scaleBackTime * dt);
        } else {
            setScale(p.maxScale);
            phase = 2;
            timer_ = 0;
        }
        break;
    case 2:
        if (timer_ > p.waitTime) {
            phase = 3;
            timer_ = 0;
        }
        break;
    case 3:
        if (timer_ < p.fadeOutTime) {
            // Loses a quarter of the resting size while fading, from 1.35 to about 1.01 for a
            // critical hit.
            setScale(scale_ - 0.25f * p.maxScale / p.fadeOutTime * dt);
            SetAlpha(alpha_ - dt / p.fadeOutTime);
        } else {
            phase = 4;
            // Deactivating leads to OnDisable, which kills the timer and so reaches End.
            gameObject()->SetActive(false);
        }
        break;
    default: break;
    }
}

void HPTxt::OnDisable() {
    // When End itself recycles the object, ending_ is already set and no second kill is sent.
    if (!ending_) engine::Tweens::Kill(gameObject());
}

void HPTxt::End() {
    // Recycling disables the object and can lead back here, so the flag goes up before anything
    // else and the object is returned once per show.
    if (ending_) return;
    ending_ = true;
    phase = 4;
    if (HPController* bar = lastHpControl.get(); bar && textArea) {
        bar->availableHpTextAreas.push_back(*textArea);
        textArea.reset();
    }
    if (auto* pool = ObjectPool::GetInstance())
        pool->RecycleObj(gameObject());
    else
        gameObject()->SetActive(false);
}

// ---- templates ----

namespace {
constexpr const char* kNumberPath = "Battle/HPTxt";
constexpr const char* kHpPlayerSprite = "Battle/HpBar/hp_player";
constexpr const char* kHpEnemySprite = "Battle/HpBar/hp_enemy";
constexpr const char* kHpBgSprite = "Battle/HpBar/hp_bg";
constexpr const char* kSkillChargeSprite = "Battle/HpBar/skill_charge";
constexpr const char* kSkillReadySprite = "Battle/HpBar/skill_ready";
constexpr const char* kClockSprite = "Battle/HpBar/clock";
constexpr const char* kHeadshotSprite = "Battle/HpBar/headshot";

engine::SpriteRenderer* AddBarSprite(GameObject* parent, const std::string& name, const std::string& sprite, float y,
                                     int order) {
    GameObject* go = parent->AddChild(name);
    go->transform()->setLocalPosition(Vector3(0, y, 0));
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    // Sliced drawing lets the updates set a width through size without touching the transform's
    // scale.
    r->drawMode = engine::SpriteDrawMode::Sliced;
    SetSprite(r, sprite);
    r->size = Vector2(1.5f, 0.16f);
    r->sortingOrder = order;
    return r;
}

std::shared_ptr<GameObject> BuildHpBar() {
    auto root = GameObject::CreateTemplate("HpBar");
    GameObject* visible = root->AddChild("hpGO");
    auto* bg = AddBarSprite(visible, "hpBg", kHpBgSprite, 0, 1);
    bg->color = Color(1, 1, 1, 0.8f);
    auto* fill = AddBarSprite(visible, "hpFill", kHpPlayerSprite, 0, 2);
    GameObject* textGo = visible->AddChild("hpTxt");
    textGo->transform()->setLocalPosition(Vector3(0, 0.25f, 0));
    auto* text = textGo->AddComponent<engine::TextMesh>();
    text->fontSize = 24;
    GameObject* skillGo = visible->AddChild("weaponSkillGo");
    auto* skill = AddBarSprite(skillGo, "weaponSkill", kSkillChargeSprite, -0.14f, 2);
    skill->size = Vector2(1.5f, 0.06f);
    GameObject* clock = visible->AddChild("clockImg");
    clock->transform()->setLocalPosition(Vector3(-0.95f, 0, 0));
    SetSprite(clock->AddComponent<engine::SpriteRenderer>(), kClockSprite);
    clock->SetActive(false);

    // The number node hangs on the root, not under hpGO, so hiding the visible bar leaves the
    // numbers showing.
    GameObject* numbers = root->AddChild("damageParentNode");
    engine::UiNode node(numbers);
    node.Size(200, 200);
    numbers->transform()->setLocalScale(Vector3(0.02f, 0.02f, 0.02f));
    numbers->AddComponent<engine::Canvas>()->setRenderMode(engine::Canvas::RenderMode::WorldSpace);

    auto* bar = root->AddComponent<HPController>();
    bar->hpGO = Ref<GameObject>(visible);
    bar->hpBgSprite = Ref<engine::SpriteRenderer>(bg);
    bar->hpSprite = Ref<engine::SpriteRenderer>(fill);
    bar->hpTxt = Ref<engine::TextMesh>(text);
    bar->weaponSkillGo = Ref<GameObject>(skillGo);
    bar->weaponSkill = Ref<engine::SpriteRenderer>(skill);
    bar->weaponSkillSpr = {kSkillChargeSprite, kSkillReadySprite};
    bar->clockImg = Ref<GameObject>(clock);
    bar->damageParentNode = Ref<GameObject>(numbers);
    // Indexed by camp in Init, so the player's picture has to stay first and the enemy's second.
    bar->hpSprList = {kHpPlayerSprite, kHpEnemySprite};
    // the hero's pulse: orange under a half, red under a fifth (the registry enables them)
    bar->hpLineColorInfos = {{false, 0.5f, Hex("#ffb347"), 1.2f, 0}, {false, 0.2f, Hex("#ff3b30"), 0.6f, 0}};
    return root;
}

std::shared_ptr<GameObject> BuildHpTxt() {
    engine::UiNode root;
    auto tpl = engine::UiNode::Template(HPController::kNumberPoolName, &root);
    root.Corner(engine::TextAnchor::MiddleCenter, {300, 80});
    auto* number = root.Add<HPTxt>();
    engine::UiNode text = root.Child("hpGo");
    text.Stretch().Text("", 48).NoRaycast();
    // GetTxtStr writes sprite tags, which would show as plain characters without rich text.
    if (auto* t = text.Get<engine::Text>()) t->setSupportRichText(true);
    engine::UiNode headshot = root.Child("headshotGo");
    headshot.Corner(engine::TextAnchor::MiddleCenter, {160, 80}).Image(kHeadshotSprite).NoRaycast().Active(false);
    number->txt = Ref<engine::Text>(text.Get<engine::Text>());
    number->hpGo = Ref<GameObject>(text.go());
    number->headshotGo = Ref<GameObject>(headshot.go());
    return tpl;
}
} // namespace

void RegisterHpBarTemplates() {
    // Awake divides the fill picture's width by 100 to get the full bar length, so changing 150
    // here also changes how long a full bar is; the 1.5 in AddBarSprite has to follow.
    engine::Sprite::Register(kHpPlayerSprite, {150, 16});
    engine::Sprite::Register(kHpEnemySprite, {150, 16});
    engine::Sprite::Register(kHpBgSprite, {150, 16});
    engine::Sprite::Register(kSkillChargeSprite, {150, 6});
    engine::Sprite::Register(kSkillReadySprite, {150, 6});
    engine::Sprite::Register(kClockSprite, {24, 24});
    engine::Sprite::Register(kHeadshotSprite, {160, 80});
    engine::Resources::RegisterTemplate(HPController::kBarPath, BuildHpBar);
    engine::Resources::RegisterTemplate(kNumberPath, BuildHpTxt);
}
