/*
 * Fills one deputy skill row from an item's data and animates it, then builds the templates for
 * the row and for a small details panel. Init copies the chosen skill into the component, and the
 * lock line, the button and the levels-to-come text all work from that copy. When a refresh finds
 * a higher level than the copy held, Init hands over to UnlockUpgradeSkill, which squashes the row
 * and calls Init again to write the new texts while it is flat. Texts that contain translated
 * words are bound as functions, so they can be made again after a language change.
 */
#include "equipment/DeputySkill.h"

#include <algorithm>
#include <utility>

#include "battle/cards/SkillInfo.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using Vrel::ExTools;
using Vrel::VrelExtend;

namespace {

constexpr float kSwapSeconds = 0.3f;
constexpr float kSlideSeconds = 0.1f;

// Changes the width only and keeps the current height. A missing text or transform makes this a
// no-op.
void SetWidth(const Ref<engine::Text>& text, float width) {
    engine::Text* t = text.get();
    engine::RectTransform* rt = t ? t->rectTransform() : nullptr;
    if (rt) rt->setSizeDelta({width, rt->sizeDelta().y});
}

// Sets the text now and again whenever the language changes.
void BindText(const Ref<engine::Text>& text, std::function<std::string()> make) {
    // The closure outlives this call, so it holds a Ref and looks the text up on each run instead
    // of keeping a raw pointer.
    Ref<engine::Text> target = text;
    ExTools::ToDynamicText(text.get(), [target, make = std::move(make)] {
        if (engine::Text* t = target.get()) t->setText(make());
    });
}

// Effect 12 at level 3 gives "skillEffect_desc_12_3".
std::string EffectDescKey(int effectId, int lv) {
    return "skillEffect_desc_" + std::to_string(effectId) + "_" + std::to_string(lv);
}

} // namespace

// ---- DeputySkill ----

void DeputySkill::Describe(engine::ComponentTypeInfo& info) {
    info.Message<DeputySkill>("OnOpenSpeciaInfoClick", &DeputySkill::OnOpenSpeciaInfoClick);
}

void DeputySkill::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("idx", idx);
    v("showIdx", showIdx);
    v("effectId", effectId);
    v("curLv", curLv);
    v("maxLv", maxLv);
}

void DeputySkill::Awake() {
    if (engine::Button* b = btn_specia.get()) {
        // The listener goes through a Ref, so a click that arrives after this component is gone
        // does nothing.
        Ref<DeputySkill> self(this);
        b->onClick.AddListener([self] {
            if (DeputySkill* d = self.get()) d->OnOpenSpeciaInfoClick();
        });
    }
}

std::string DeputySkill::ColoredRankName(int rank) {
    return "<color=#" + ExTools::GetHtmlColor(EquipManager::GetEquipColorByRank(rank)) + ">" +
           VrelExtend::ToText(EquipManager::GetRankNameKey(rank)) + "</color>";
}

// Level p is unlocked by unlockRanks[p - 1], so the answer is the last position whose rank fits.
// With unlock ranks {1, 3, 5} and a maximum rank of 4, positions 1 and 2 fit and the result is 2.
// The loop does not stop at the first rank that is too high, so in an unsorted list a later
// fitting entry still counts.
int DeputySkill::MaxLevelFor(const EquipDeputySkill& skill, int quality) {
    const int maxRank = EquipManager::GetMaxEquipRank(quality);
    int level = 0;
    for (size_t p = 1; p <= skill.unlockRanks.size(); ++p)
        if (skill.unlockRanks[p - 1] <= maxRank) level = static_cast<int>(p);
    return level;
}

void DeputySkill::Init(std::shared_ptr<EquipData> data, int index, bool isFirst, int newShowIdx) {
    // Checked before any field changes, which is what leaves the node untouched on a bad call. The
    // sign test has to come before the cast, since a negative index would turn into a huge size_t.
    if (!data || index < 0 || static_cast<size_t>(index) >= data->equipDeputySkills.size()) {
        engine::Log::Error("DeputySkill: item " + (data ? std::to_string(data->uuid) : std::string("(none)")) +
                           " has no deputy skill " + std::to_string(index) + "; the node is not filled");
        return;
    }
    equipData = std::move(data);
    idx = index;
    if (newShowIdx != -1) showIdx = newShowIdx;
    // Positions count from 0 and the label from 1, so showIdx 0 is shown as 1. The number is
    // captured by value, so a later language change repeats the one from this fill.
    const int shownNumber = showIdx + 1;
    BindText(idxTxt, [shownNumber] {
        return Vrel::TextFormat::Format(VrelExtend::ToText("通用文本_装备信息_属性"), shownNumber);
    });

    // Copied before the next line overwrites it, because the level comparison further down needs
    // the old level. The copy carries no item identity, so a node that moves on to a different
    // item needs isFirst set to true, or the two items' levels are compared.
    const EquipDeputySkill previous = equipDeputySkill;
    equipDeputySkill = equipData->equipDeputySkills[static_cast<size_t>(index)];
    effectId = equipDeputySkill.effectId;

    const auto effectRow = SkillEffectInfo::Find(effectId);
    if (!effectRow)
        engine::Log::Error("DeputySkill: no row " + std::to_string(effectId) + " in \"" + SkillEffectInfo::kTablePath +
                           "\"; the skill shows no icon");
    // Without a table row the icon name is empty, and the whole icon frame is hidden along with
    // the picture.
    const std::string icon = effectRow ? effectRow->Icon() : std::string();
    if (engine::Image* i = img_skillIcon.get()) i->setSprite(icon);
    kit::Show(goSkillIcon, !icon.empty());

    curLv = equipDeputySkill.curLv;
    // Worked out afresh each fill, so a node reused for another item never keeps its old limit.
    const auto row = equipData->StaticInfo();
    // An item without static info is treated as quality 0.
    maxLv = MaxLevelFor(equipDeputySkill, row ? row->quality : 0);
    // The button is shown only while a higher level can still be reached; at curLv 2 of maxLv 2 it
    // is hidden.
    if (engine::Button* b = btn_specia.get()) b->gameObject()->SetActive(curLv < maxLv);

    // The stored copy already holds the new level here, so the Init call made by the animation
    // finds equal levels and falls through to the rest of the fill. That is what ends the
    // recursion. Until then the lock line and the description keep their old content: going from
    // level 0 to 1, the lock stays visible until the row is flat.
    if (!isFirst && previous.curLv < curLv) {
        UnlockUpgradeSkill();
        return;
    }

    const bool locked = curLv == 0;
    kit::Show(lockGo, locked);
    // A locked row gets the narrower description to leave room for the lock plate on the right.
    SetWidth(descTxt, locked ? kLockedDescWidth : kUnlockedDescWidth);
    if (locked) {
        if (equipDeputySkill.unlockRanks.empty()) {
            engine::Log::Warning("DeputySkill: deputy skill " + std::to_string(index) + " of item " +
                                 std::to_string(equipData->uuid) + " is locked without unlock ranks");
            ExTools::SetText(lockTxt.get(), "");
        } else {
            // The first unlock rank is the one that brings level 1, which is the level a locked
            // skill waits for.
            const int rank = equipDeputySkill.unlockRanks.front();
            BindText(lockTxt, [rank] {
                return Vrel::TextFormat::Format(VrelExtend::ToText("装备信息_解锁等级_1"), ColoredRankName(rank));
            });
        }
    }
    // A locked skill has level 0 but shows the level 1 description, so the player sees what
    // unlocking gives.
    ExTools::AutoToText(descTxt.get(), EffectDescKey(effectId, std::max(curLv, 1)));
}

// Shrinks the row to zero height, refills it at that moment and stretches it back, so the change
// of text is never seen. Tweens already running on this object are killed first, so two sequences
// don't pull on the same scale. One cut off halfway does no harm, as the new one again ends at
// scale 1.
void DeputySkill::UnlockUpgradeSkill() {
    engine::Tweens::Kill(gameObject());
    engine::Transform* t = transform();
    Ref<DeputySkill> self(this);
    auto seq = ExTools::GetSequence(gameObject());
    seq->Append(engine::Tweens::ScaleY(t, 0, kSwapSeconds))
        .AppendCallback([self] {
            // Passes the stored item and index back in, with -1 to keep the shown position. The
            // data pointer goes in by value, so Init can move from its parameter without emptying
            // the member first.
            if (DeputySkill* d = self.get()) d->Init(d->equipData, d->idx, false, -1);
        })
        .Append(engine::Tweens::ScaleY(t, 1, kSwapSeconds))
        .SetUpdate(true);
}

// Slides the row's content in from kHiddenX to x 0 after the delay, which lets a list stagger its
// rows. The tween belongs to moveNode and not to the component's own object, so it and the
// level-up animation on the root are started and killed separately.
void DeputySkill::ShowNode(float delayTime) {
    GameObject* node = moveNode.get();
    if (!node) return;
    engine::Transform* t = node->transform();
    const engine::Vector3 at = t->localPosition();
    // The node is moved aside before it is activated, otherwise it could show at its resting place
    // first.
    t->setLocalPosition({kHiddenX, at.y, at.z});
    node->SetActive(true);
    engine::Tweens::Kill(node);
    auto seq = ExTools::GetSequence(node);
    seq->AppendInterval(delayTime).Append(engine::Tweens::LocalMoveX(t, 0, kSlideSeconds)).SetUpdate(true);
}

std::string DeputySkill::SpeciaInfoText() const {
    std::string text;
    // Lists the levels above the current one. With curLv 1 and maxLv 3 it writes levels 2 and 3,
    // and the rank line under level 2 comes from unlockRanks[1], since the zero-based index curLv
    // belongs to level curLv + 1. The loop doesn't run when the levels are equal, which gives the
    // empty text.
    for (int a = curLv + 1; a <= maxLv; ++a) {
        text += VrelExtend::ToText(EffectDescKey(effectId, a));
        // The first level to come also names the rank that brings it.
        if (a == curLv + 1 && curLv >= 0 && static_cast<size_t>(curLv) < equipDeputySkill.unlockRanks.size()) {
            text += "\n<color=#DE4642>";
            text += Vrel::TextFormat::Format(VrelExtend::ToText("装备信息_解锁等级_2"),
                                             ColoredRankName(equipDeputySkill.unlockRanks[static_cast<size_t>(curLv)]));
            text += "</color>";
        }
        // Line breaks go between levels only, so the text doesn't end in a blank line.
        if (a < maxLv) text += "\n";
    }
    return text;
}

void DeputySkill::OnOpenSpeciaInfoClick() {
    ExTools::ButtonClickSound("button_click_2");
    const std::string text = SpeciaInfoText();
    UIManager* ui = UIManager::GetInstance();
    engine::Button* b = btn_specia.get();
    // The click sound has already played; an empty text just opens no bubble.
    if (text.empty() || !ui || !b) return;
    ui->ShowBubbleByStr(2, text, b->gameObject(), BubbleDir::Up, 500, TextAnchor::MiddleCenter);
}

// ---- EquipSpeciaInfoPanel ----

void EquipSpeciaInfoPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void EquipSpeciaInfoPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(bg.get(), this, &EquipSpeciaInfoPanel::Close);
}

void EquipSpeciaInfoPanel::Init(const EquipDeputySkill& /*skill*/, const engine::Vector3& /*position*/) {}

void EquipSpeciaInfoPanel::Close() {
    BaseUIForm::Close();
    ExTools::CloseButtonSound("button_cancle");
}

// ---- templates ----

namespace {

using UiSprite::kWhite;

std::shared_ptr<GameObject> BuildDeputySkill() {
    UiNode root;
    auto tpl = UiNode::Template(DeputySkill::kTypeName, &root);
    root.Size(760, 150);
    UiNode move = root.Child("moveNode");
    move.Stretch().Image(kWhite, {0.18f, 0.2f, 0.26f, 1});
    UiNode number = move.Child("idxTxt");
    number.Corner(TextAnchor::UpperLeft, {120, 40}, {14, -8}).Text("", 24, TextAnchor::MiddleLeft).NoRaycast();
    UiNode iconGo = move.Child("goSkillIcon");
    iconGo.Corner(TextAnchor::MiddleLeft, {90, 90}, {20, -10}).Image(kWhite, {0.3f, 0.32f, 0.4f, 1}).NoRaycast();
    UiNode icon = iconGo.Child("img_skillIcon");
    icon.Stretch(6, 6, 6, 6).Image().NoRaycast();
    UiNode desc = move.Child("descTxt");
    desc.Corner(TextAnchor::MiddleLeft, {DeputySkill::kUnlockedDescWidth, 100}, {126, -10})
        .Text("", 24, TextAnchor::MiddleLeft)
        .NoRaycast();
    UiNode lock = move.Child("lockGo");
    lock.Corner(TextAnchor::MiddleRight, {170, 100}, {-80, -10}).Image(kWhite, {0, 0, 0, 0.35f}).NoRaycast();
    UiNode lockText = lock.Child("lockTxt");
    lockText.Stretch(4, 4, 4, 4).Text("", 22).NoRaycast();
    UiNode more = move.Child("btn_specia");
    more.Corner(TextAnchor::MiddleRight, {60, 60}, {-12, -10}).Image(kWhite, {0.3f, 0.6f, 0.9f, 1}).Button();
    auto* node = root.Add<DeputySkill>();
    kit::Bind(node->moveNode, move);
    kit::Bind(node->idxTxt, number);
    kit::Bind(node->goSkillIcon, iconGo);
    kit::Bind(node->img_skillIcon, icon);
    kit::Bind(node->descTxt, desc);
    kit::Bind(node->lockGo, lock);
    kit::Bind(node->lockTxt, lockText);
    kit::Bind(node->btn_specia, more);
    return tpl;
}

std::shared_ptr<GameObject> BuildEquipSpeciaInfoPanel() {
    UiNode root, body;
    EquipSpeciaInfoPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::EquipSpeciaInfoPanel, root, body, p, 620, 360);
    UiNode shade = root.Child("bg");
    shade.Stretch().Image(kWhite, {0, 0, 0, 0.01f}).Button();
    // Becomes the first child of root, ahead of body, so the full-size click area lies behind the
    // content instead of covering it.
    shade.go()->transform()->SetAsFirstSibling();
    UiNode text = body.Child("speciaInfoTexts");
    text.Stretch(20, 20, 20, 20).Text("", 26, TextAnchor::UpperLeft).NoRaycast();
    kit::Bind(p->bg, shade);
    kit::Bind(p->speciaInfoTexts, text);
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterDeputySkillTemplates() {
    // Stand-in pictures of the deputy skill icons the equipment rows use.
    for (int i = 1; i <= 6; ++i)
        engine::Sprite::Register("UI/EquipSkillIcon/equip_deputy_" + std::to_string(i), {64, 64});
    // Hands over the builder function, not a finished object. The path must match the one used to
    // load the node, so both sides share the constant.
    engine::Resources::RegisterTemplate(DeputySkill::kTemplatePath, BuildDeputySkill);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::EquipSpeciaInfoPanel), BuildEquipSpeciaInfoPanel);
}

KIT_WIDGET_TYPE_OPS(DeputySkill)
