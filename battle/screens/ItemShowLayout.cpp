/*
 * Drives the battle strip of pooled icons, from building the icon template to playing timed steps
 * on it. AddItem takes an icon from the pool, Init resets and fills it, and units then reach it
 * through the static Hud calls, which look it up by id and source. Status events become delayed
 * steps on the icon's own timer, and PlayAnim adds one more step per clip to decide whether to
 * loop. The enabled flag doubles as the icon's state: Invalid turns it off, which also stops the
 * timer, and Init turns it back on.
 */
#include "battle/screens/ItemShowLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "battle/BattleDataManager.h"
#include "battle/cards/PropManager.h"
#include "battle/skills/ObjectPool.h"
#include "battle/units/AttributeInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "framework/tables/StaticGroup.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UiSprites.h"

using A = SkillAttribute;

namespace {

constexpr const char* kControllerPath = "Anim/ShowItem";
constexpr const char* kTemplatePath = "UI/Pool/ShowItem";
constexpr float kClipLength = 0.4f;

// Rounds by the current rounding mode, by default halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
int Nearest(float v) { return static_cast<int>(std::lrint(v)); }

float HeroFinal(A attribute) {
    // Without a registry or a controlled hero every attribute reads as 0, so a capped counter
    // computed then comes out as 0 for any positive bonus.
    CharacterManager* registry = CharacterManager::instance.get();
    CharacterBase* hero = registry ? registry->CurrentControllerPalyer.get() : nullptr;
    return hero ? hero->Final(attribute) : 0.0f;
}

// Shortest decimal form: 35 gives "35", 2.5 gives "2.5".
std::string Shortest(float value) {
    // to_chars writes no terminating zero, so the string is built from the range up to end.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc{} ? std::string(buf, end) : std::to_string(value);
}

// The starting counter of the props that show one.
void StartCounter(ItemBase& item, PropType type) {
    BattleDataManager* run = BattleDataManager::instance.get();
    // A run's elite-room bonus up to the hero's cap, in percent.
    auto capped = [](float bonus, A cap) { return static_cast<float>(Nearest(std::min(bonus, HeroFinal(cap)) * 100)); };
    // Bonuses are fractions: 0.123 against a cap of 0.1 gives 0.1, times 100, shown as "10%". With
    // no run the bonus counts as 0.
    switch (type) {
    case PropType::PhilosophersStone:
        // autoFail is on here, so an icon added with a count of 0 is scheduled to turn grey
        // straight away.
        item.SetValue(run ? static_cast<float>(run->ResurgenceCount.Value()) : 0.0f, "", true, false);
        break;
    case PropType::CursedBlade:
        item.SetValue(
            static_cast<float>(Nearest(HeroFinal(A::CurseBladeHpMark) * HeroFinal(A::HpPerCurseGained) * 100)), "%",
            false, true);
        break;
    case PropType::ShinyScepter:
        item.SetValue(capped(run ? run->AddAtkByPassRoom.Value() : 0.0f, A::AttackPerEliteRoomCap), "%", false, false);
        break;
    case PropType::FineShield:
        item.SetValue(capped(run ? run->AddReduceByPassRoom.Value() : 0.0f, A::BlockPerEliteRoomCap), "%", false,
                      false);
        break;
    // Sets the text to "0%" but leaves the counter hidden, since 0 shows nothing and autoFail is
    // off. The first positive value reveals it.
    case PropType::Whetstone: item.SetValue(0, "%", false, false); break;
    case PropType::SoulRing:
        item.SetValue(run ? static_cast<float>(run->SaveLifeCount.Value()) : 0.0f, "", true, false);
        break;
    default: break;
    }
}

// The flash state carries the same name as its clip, because PlayAnim plays by that name and Awake
// asks for the clip length by it. Idle has no clip, so a fresh icon rests until PlayAnim is
// called.
std::shared_ptr<const engine::AnimatorController> ShowItemController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "ShowItem";
    engine::AnimationClip clip;
    clip.name = ItemBase::kClip;
    clip.length = kClipLength;
    c->clips = {clip};
    engine::AnimatorLayerSpec base;
    base.name = "Base";
    engine::AnimatorStateSpec idle;
    idle.name = "Idle";
    engine::AnimatorStateSpec flash;
    flash.name = ItemBase::kClip;
    flash.clip = ItemBase::kClip;
    base.states = {idle, flash};
    c->layers = {base};
    return c;
}

std::shared_ptr<engine::GameObject> BuildShowItem() {
    engine::UiNode root;
    auto tpl = engine::UiNode::Template(ItemShowLayout::kItemName, &root);
    root.Size(72, 72).Image(UiSprite::kWhite, {0.35f, 0.3f, 0.25f, 0.9f}).NoRaycast().Element(72, 72);
    engine::UiNode counter = root.Child("text");
    counter.Corner(engine::TextAnchor::LowerRight, {72, 30}).Text("", 22, engine::TextAnchor::LowerRight).NoRaycast();
    // Hidden until SetValue receives a positive number.
    counter.go()->SetActive(false);
    auto* animator = root.Add<engine::Animator>();
    // Has to match TimerTick, which also counts unscaled time; otherwise the clip would stand
    // still in a pause while its steps ran on.
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    animator->setRuntimeAnimatorController(engine::AnimatorController::Load(kControllerPath));
    auto* item = root.Add<ItemBase>();
    kit::Bind(item->icon, root);
    kit::Bind(item->text, counter);
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

// ---- one icon ----

void ItemBase::Describe(engine::ComponentTypeInfo& info) { info.Inherits<PersonalTimer>(); }

void ItemBase::Fields(engine::FieldVisitor& v) {
    VisitWidgets(v);
    PersonalTimer::Fields(v);
}

void ItemBase::Awake() {
    PersonalTimer::Awake();
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    // Measured once, as it spaces the steps in SetItemStatus and times the loop check in PlayAnim.
    animLength = Vrel::ExTools::GetAnimLength(animator.get(), kClip);
}

// Clears everything the previous use of the pooled icon left behind before filling it. The counter
// value goes to -1 so that a starting value of 0 still differs from it and gets past the equality
// test in SetValue.
void ItemBase::Init(int id, AttributeSource source) {
    info.id = id;
    info.source = source;
    info.skillItemEvents.clear();
    info.value = -1;
    isLoop = false;
    // A pooled icon may come back greyed and frozen from an earlier Invalid.
    RemoveAllPot();
    setEnabled(true);
    Vrel::ExTools::SetGray(icon.get(), false);
    SetCounterShown(false);
    if (source == AttributeSource::Equipment) {
        // Equipment gets a picture only. Its event map stays empty after the clear above, so
        // moments of the run do nothing to it.
        info.enable = true;
        auto row = Vrel::StaticGroup<EquipInfo>::GetStaticInfoById(id);
        if (!row) engine::Log::Warning("ItemShowLayout: equipment " + std::to_string(id) + " has no row; no icon");
        if (row && icon) icon->setSprite(row->icon);
    } else if (source == AttributeSource::Prop) {
        const auto type = static_cast<PropType>(id);
        auto row = PropManager::GetPropInfo(type);
        if (!row) {
            engine::Log::Warning("ItemShowLayout: prop " + std::to_string(id) +
                                 " has no row in \"table/table_props\"; its icon shows nothing");
            return;
        }
        info.skillItemEvents = row->skillItemEvents;
        info.enable = row->showType != 0;
        if (icon) icon->setSprite(row->Icon());
        // Comes last: it may schedule steps, which the RemoveAllPot above would drop, and it
        // relies on the value having been reset.
        StartCounter(*this, type);
    }
}

void ItemBase::SetCounterShown(bool shown) {
    engine::Text* t = text.get();
    if (t && t->gameObject()->activeSelf() != shown) t->gameObject()->SetActive(shown);
}

void ItemBase::SetValue(float value, const std::string& valueFormat, bool autoFail, bool playAnim) {
    // A repeated value does nothing at all: no new flash, and a changed format alone does not
    // reach the text.
    if (value == info.value) return;
    info.value = value;
    if (engine::Text* t = text.get()) t->setText(Shortest(value) + valueFormat);
    // A value of 0 or less without autoFail changes the text only; the counter stays shown or
    // hidden as it was, and no flash plays.
    if (value > 0) {
        SetCounterShown(true);
        if (playAnim) SetItemStatus({SkillItemEvent::Flash});
    } else if (autoFail) {
        SetCounterShown(false);
        if (playAnim)
            SetItemStatus({SkillItemEvent::Flash, SkillItemEvent::Invalid});
        else
            SetItemStatus({SkillItemEvent::Invalid});
    }
}

// Turns the list into timer steps by adding up a start delay. With a clip of 0.4 s, Flash then
// Invalid gives a flash at 0 and grey at 0.4, so the flash is seen in full before the icon
// freezes. Because pending steps are dropped first, a new list replaces the old one even when it
// is empty.
void ItemBase::SetItemStatus(const std::vector<SkillItemEvent>& itemEvents) {
    RemoveAllPot();
    float t = 0;
    for (SkillItemEvent e : itemEvents) {
        switch (e) {
        case SkillItemEvent::Flash:
            AddTimePot(t, [this] {
                isLoop = false;
                PlayAnim();
            });
            t += animLength;
            break;
        // Adds no delay, as a loop has no end to wait for: a step listed after it is due at the
        // same time.
        case SkillItemEvent::LoopFlash:
            AddTimePot(t, [this] {
                isLoop = true;
                PlayAnim();
            });
            break;
        case SkillItemEvent::StopFlash: AddTimePot(t, [this] { isLoop = false; }); break;
        case SkillItemEvent::Invalid:
            AddTimePot(t, [this] {
                // Frozen: a disabled timer runs nothing more, until the icon is taken again.
                setEnabled(false);
                Vrel::ExTools::SetGray(icon.get(), true);
            });
            break;
        default: break;
        }
    }
}

// Restarts the clip from its beginning and schedules a check one clip later, which calls this
// again while isLoop holds. In Flash then LoopFlash, the first play's check and the loop's start
// fall due together; if the loop starts first, play 1 no longer equals plays 2 and the old check
// does nothing.
void ItemBase::PlayAnim() {
    const int play = ++plays;
    if (engine::Animator* a = animator.get()) a->Play(kClip, 0, 0);
    // Only the latest play may loop: a flash cut short by a newer one never starts a second loop.
    AddTimePot(animLength, [this, play] {
        if (isLoop && play == plays) PlayAnim();
    });
}

// The key is the timer's speed as well as its name: at 2, a frame of 0.02 s advances it by 0.04 s.
void ItemBase::TimerTick(float timerSpeedScaleKeys) {
    if (SingleTimer* t = GetTimer(timerSpeedScaleKeys))
        t->TimerTick(engine::Time::unscaledDeltaTime() * timerSpeedScaleKeys);
}

bool ItemBase::IsInvalid() const { return !enabled(); }

// ---- the strip ----

void ItemShowLayout::Awake() {
    instance.Claim(this);
    items.clear();
}

void ItemShowLayout::OnDestroy() { instance.Release(this); }

// Takes an icon from the pool, places it and fills it. Repeated ids are not merged: adding a prop
// twice gives two icons, and lookup and removal then act on the earlier one.
ItemBase* ItemShowLayout::AddItem(int id, AttributeSource source) {
    ObjectPool* pool = ObjectPool::GetInstance();
    engine::GameObject* go = pool ? pool->GetObj(kItemName) : nullptr;
    ItemBase* item = go ? go->GetComponent<ItemBase>() : nullptr;
    if (!item) {
        engine::Log::Error(std::string("ItemShowLayout: no pooled \"") + kItemName + "\" icon for " +
                           (source == AttributeSource::Equipment ? "equipment " : "prop ") + std::to_string(id));
        // An object without the ItemBase component goes back to the pool, as nothing else would
        // hold it.
        if (go) ObjectPool::Recycle(go);
        return nullptr;
    }
    engine::Transform* parent = source == AttributeSource::Equipment ? equipContent.get()
                                : source == AttributeSource::Prop    ? propContent.get()
                                                                     : nullptr;
    // The false keeps the icon's local placement instead of its world position; the scale is then
    // reset in case an earlier use changed it.
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->setLocalScale({1, 1, 1});
    item->Init(id, source);
    items.emplace_back(item);
    return item;
}

bool ItemShowLayout::RemoveItem(int id, AttributeSource source) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        ItemBase* item = it->get();
        if (!item || item->info.id != id || item->info.source != source) continue;
        // The pointer was copied out before the erase, so the icon can still be recycled
        // afterwards. Returning at once matters, because the erase invalidates the iterator.
        items.erase(it);
        ObjectPool::Recycle(item->gameObject());
        return true;
    }
    return false;
}

void ItemShowLayout::SetAllItemStatusByGameTimePoint(GameTimePoint point) {
    // A status step may not add or remove icons, but hold the list as it was anyway.
    const auto current = items;
    for (const auto& item : current) SetItemStatusByGameTimePoint(item.get(), point);
}

void ItemShowLayout::SetItemStatusByGameTimePoint(ItemBase* item, GameTimePoint point) {
    // Membership is tested by comparing pointers, before the item is read. This also filters icons
    // that left the strip while the copied list was being walked.
    if (!item || std::none_of(items.begin(), items.end(), [item](const auto& i) { return i.get() == item; })) return;
    auto events = item->info.skillItemEvents.find(point);
    if (events != item->info.skillItemEvents.end()) item->SetItemStatus(events->second);
}

ItemBase* ItemShowLayout::GetItemByIdAndSource(int id, AttributeSource source) const {
    for (const auto& item : items)
        if (item && item->info.id == id && item->info.source == source) return item.get();
    return nullptr;
}

// An event value that SetItemStatus has no case for still drops the icon's pending steps and
// schedules nothing in their place.
void ItemShowLayout::HudItemStatus(int propId, int itemEvent) {
    ItemShowLayout* strip = instance.get();
    if (ItemBase* item = strip ? strip->GetItemByIdAndSource(propId, AttributeSource::Prop) : nullptr)
        item->SetItemStatus({static_cast<SkillItemEvent>(itemEvent)});
}

void ItemShowLayout::HudItemValue(int propId, const std::string& text, const std::string& format, bool autoFail,
                                  bool playAnim) {
    ItemShowLayout* strip = instance.get();
    ItemBase* item = strip ? strip->GetItemByIdAndSource(propId, AttributeSource::Prop) : nullptr;
    if (!item) return;
    // strtof stops at the first character it cannot use, so "12%" is read as 12; only text with no
    // number at its start, such as an empty one, is refused. The icon is looked up first, so a
    // prop without one causes no warning.
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) {
        engine::Log::Warning("ItemShowLayout: counter \"" + text + "\" of prop " + std::to_string(propId) +
                             " is not a number; left as it was");
        return;
    }
    item->SetValue(value, format, autoFail, playAnim);
}

void ItemShowLayout::HudGameTimePoint(int gameTimePoint) {
    // Checked before the cast, so that only values from 0 to kGameTimePointCount - 1 become a
    // GameTimePoint.
    if (gameTimePoint < 0 || gameTimePoint >= kGameTimePointCount) {
        engine::Log::Warning("ItemShowLayout: moment " + std::to_string(gameTimePoint) + " is unknown; ignored");
        return;
    }
    if (ItemShowLayout* strip = instance.get())
        strip->SetAllItemStatusByGameTimePoint(static_cast<GameTimePoint>(gameTimePoint));
}

void RegisterItemShowTemplates() {
    // Registered ahead of the template, whose builder loads the controller by this path.
    engine::AnimatorController::Register(kControllerPath, ShowItemController());
    engine::Resources::RegisterTemplate(kTemplatePath, BuildShowItem);
}
