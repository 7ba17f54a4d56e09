/*
 * Drives the equipment skill card and the effect line, and builds their templates, and that of the
 * attribute line, in code. A card's Init goes from the worn item to its equipment row and on to
 * the skill row; the status it settles on then decides the face, mask, tip and skill level shown.
 * An effect line gets its look from an EquipUseType through SetState. A tap on a filled card opens
 * ShowItemPanel with that card. RegisterEquipSkillCardTemplates has to run before the templates
 * are asked for by path, because it hands their builders to Resources.
 */
#include "equipment/EquipSkillCards.h"
#include "ui/framework/ListPicture.h"

#include <set>

#include "battle/cards/SkillInfo.h"
#include "battle/screens/CardViews.h"
#include "battle/units/EquipTypes.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using Vrel::ExTools;

namespace {

// Changes only the horizontal size and writes the current height back, so the template's height
// survives. A missing text or rect transform is skipped.
void SetWidth(const Ref<engine::Text>& text, float width) {
    engine::Text* t = text.get();
    engine::RectTransform* rt = t ? t->rectTransform() : nullptr;
    if (rt) rt->setSizeDelta({width, rt->sizeDelta().y});
}

std::string LevelOneDesc(const SkillTableInfo& row) { return row.GetSkillDesc(1); }

} // namespace

// ---- EquipCardItem ----

void EquipCardItem::Describe(engine::ComponentTypeInfo& info) {
    info.Message<EquipCardItem>("OnClick", &EquipCardItem::OnClick);
}

// The skill row and the enlarged-copy flag are not visited here, so code working through the
// visitor sees a status without the row behind it.
void EquipCardItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("status", status);
    v("BGSprite", BGSprite);
    v("bg2Sprite", bg2Sprite);
    v("miniBgSprite", miniBgSprite);
    v("equipTypeSprite", equipTypeSprite);
    v("isMaskShow", isMaskShow);
}

void EquipCardItem::Awake() {
    if (engine::Button* b = BtnImage.get()) {
        // The listener keeps a Ref instead of a raw pointer and resolves it on each click, so a
        // click that finds no card does nothing.
        Ref<EquipCardItem> self(this);
        b->onClick.AddListener([self] {
            if (EquipCardItem* c = self.get()) c->OnClick();
        });
    }
}

// Each lookup depends on the one before, and a break at either step ends in the empty face. Only a
// null item is a normal empty slot; a missing equipment or skill row is logged first. A card can
// be given another item by calling this again, since the skill row and status are both replaced.
void EquipCardItem::Init(const std::shared_ptr<EquipData>& data, int index) {
    const auto row = data ? data->StaticInfo() : nullptr;
    if (data && !row)
        engine::Log::Error("EquipCardItem: item " + std::to_string(data->uuid) +
                           " has no equipment row; the slot shows empty");
    skillShowInfo = row ? SkillTableInfo::Find(row->skill) : nullptr;
    if (row && !skillShowInfo)
        engine::Log::Error("EquipCardItem: equipment " + std::to_string(row->Id()) + " names skill " +
                           std::to_string(row->skill) + ", which has no row in \"" + SkillTableInfo::kTablePath +
                           "\"; the slot shows empty");
    // Done before the early return because the empty face shows the part picture too.
    SetEquipTypeImage(index);
    if (!skillShowInfo) {
        status = EmptySlot;
        ShowStata(status);
        return;
    }
    SetSkillQuality();
    // Here data cannot be null: a skill row was found, which needs an equipment row, which needs
    // an item. The status must be set before SetShowInfo, which reads it to choose the texts.
    status = data->IsSkillTakeEffect() ? TakesEffect : WrongWeapon;
    ShowStata(status);
    SetShowInfo();
}

void EquipCardItem::Init2(int /*index*/) {}

// Fills the face from the skill row. With WrongWeapon the name and description are those of level
// 1; otherwise the row's own are used.
void EquipCardItem::SetShowInfo() {
    if (!skillShowInfo) return;
    const SkillTableInfo& row = *skillShowInfo;
    const bool levelOne = status == WrongWeapon;
    ExTools::AutoToText(Name.get(), levelOne ? row.GetSkillName(1) : row.Name());
    ExTools::AutoToText(describeText.get(), levelOne ? LevelOneDesc(row) : row.Desc());
    if (NounDescribeBtn* noun = nounDescribeBtn.get()) {
        noun->gameObject()->SetActive(row.ShowNoun());
        if (row.ShowNoun()) noun->ResetNoun(row.nounDes);
    }
    kit::SetSprite(Icon, row.Icon());
    // Both marks are switched on first, so a card that had its badge hidden by an earlier skill
    // gets it back. For an unknown job the method stops after this, leaving the background and
    // mark pictures as they were.
    IsShowSkillType(true);
    IsShowMinType(true);
    const CardJobLook look = CardLookOfJob(row.job);
    if (!look.known) return;
    kit::SetSprite(BG, PickListSprite(BGSprite, look.bg, "EquipCardItem.BGSprite"));
    kit::SetSprite(skillTypeImage, look.family);
    // An empty prefix means the job has no weapon badge, so the group is hidden. Otherwise the job
    // number is appended to the prefix: job 203 gives a path ending in 203, the same form under
    // which the badges are registered.
    IsShowMinType(!look.weaponBadgePrefix.empty());
    if (!look.weaponBadgePrefix.empty()) kit::SetSprite(minTypeImage, look.weaponBadgePrefix + std::to_string(row.job));
}

// Quality counts from 1 and the sprite lists from 0, so quality 3 takes index 2. Anything outside
// 1 to 3, and a card without a skill, is logged and drawn as quality 1, which keeps the index
// within the lists' three entries.
void EquipCardItem::SetSkillQuality() {
    int quality = skillShowInfo ? static_cast<int>(skillShowInfo->quality) : 0;
    if (quality < 1 || quality > 3) {
        engine::Log::Warning("SkillQuality is into Default");
        quality = 1;
    }
    kit::SetSprite(bg2, PickListSprite(bg2Sprite, quality - 1, "EquipCardItem.bg2Sprite"));
    kit::SetSprite(miniBg, PickListSprite(miniBgSprite, quality - 1, "EquipCardItem.miniBgSprite"));
}

// Part 1 takes index 0 and part 6 index 5. The picture goes to both images, one on the skill face
// and one on the empty face, so it is right whichever face ShowStata turns on.
void EquipCardItem::SetEquipTypeImage(int index) {
    const std::string sprite = PickListSprite(equipTypeSprite, index - 1, "EquipCardItem.equipTypeSprite");
    kit::SetSprite(equipType, sprite);
    kit::SetSprite(equipType2, sprite);
}

// Switches the nodes for a state without storing it in status; Init does that itself. State 2, for
// example, shows the card with mask and tip, while state 3 hides the card and mask and shows the
// empty face with its own tip. A value outside 1 to 3 changes nothing. The nodes are switched
// before the tip is checked, so a card without a tip text still gets the right face.
void EquipCardItem::ShowStata(int state) {
    if (state < TakesEffect || state > EmptySlot) return;
    kit::Show(carNode, state != EmptySlot);
    kit::Show(NoEquipNode, state == EmptySlot);
    // Remembered so that ShowCardBack can restore the mask after hiding it.
    isMaskShow = state == WrongWeapon;
    kit::Show(MaskNode, isMaskShow);
    engine::Text* tip = TipsText.get();
    if (!tip) return;
    tip->gameObject()->SetActive(state != TakesEffect);
    if (state == WrongWeapon) ExTools::AutoToText(tip, "装备技能展示_职业不符");
    if (state == EmptySlot) ExTools::AutoToText(tip, "装备技能展示_未装备");
}

void EquipCardItem::IsShowSkillType(bool isShow) {
    engine::Image* i = skillTypeImage.get();
    // Comparing with activeSelf first avoids a SetActive call that would change nothing.
    if (i && i->gameObject()->activeSelf() != isShow) i->gameObject()->SetActive(isShow);
}

void EquipCardItem::IsShowMinType(bool isShow) {
    GameObject* group = minType.get();
    if (group && group->activeSelf() != isShow) group->SetActive(isShow);
}

void EquipCardItem::ShowCard(bool isShow) { kit::Show(carNode, isShow); }

// The mask is hidden while the back is shown. Turning the back off brings it out again only if the
// last state needed it, so a card that takes effect is not dimmed.
void EquipCardItem::ShowCardBack(bool isShow) {
    kit::Show(carBack, isShow);
    kit::Show(MaskNode, !isShow && isMaskShow);
}

void EquipCardItem::OnClick() {
    // An empty slot has no skill to show, and the enlarged copy is already the showcase.
    if (!skillShowInfo || status == EmptySlot || isShowCopy_) return;
    ExTools::ButtonClickSound("button_click_3");
    UIManager* ui = UIManager::GetInstance();
    // The panel gets both the card's object and the card as its IShowItem. Without a UI manager or
    // an opened panel the tap ends after its sound.
    if (auto* panel = ui ? ui->OpenUIForms<ShowItemPanel>(UIPanelType::ShowItemPanel) : nullptr)
        panel->Init(gameObject(), this);
}

// Turns this card into the showcase copy. Disabling the button alone would not be enough, since
// OnClick is also registered as a message; the flag stops it on that route as well.
void EquipCardItem::ShowCallBack() {
    isShowCopy_ = true;
    kit::Show(Effect, true);
    if (engine::Button* b = BtnImage.get()) b->setInteractable(false);
    if (engine::CanvasGroup* g = canvasGroup.get()) g->setInteractable(false);
}

// Makes the same level choice as SetShowInfo, so this text and the one on the card come from the
// same skill level. Without a skill it is empty.
std::string EquipCardItem::GetDesc() {
    if (!skillShowInfo) return {};
    return Vrel::VrelExtend::ToText(status == WrongWeapon ? LevelOneDesc(*skillShowInfo) : skillShowInfo->Desc());
}

// ---- EquipEffectItem ----

void EquipEffectItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("equipUseType", equipUseType);
    v("noTakeEffectSprites", noTakeEffectSprites);
}

// Drops the skill row of an earlier Init, so a reused line cannot show the old skill's text.
void EquipEffectItem::Init(EquipUseType type) {
    equipUseType = type;
    skillTableInfo = nullptr;
    SetState();
}

// SetState runs even when the row is missing, so the line still takes the look of its type.
void EquipEffectItem::Init(EquipUseType type, int skillType) {
    equipUseType = type;
    skillTableInfo = SkillTableInfo::Find(skillType);
    if (!skillTableInfo)
        engine::Log::Error("EquipEffectItem: no row " + std::to_string(skillType) + " in \"" +
                           SkillTableInfo::kTablePath + "\"; the line shows no effect text");
    SetState();
}

// Starts by undoing what an earlier state may have left: the mark follows the type, the text
// returns to full width and the lock effect is hidden. The switch then sets the lock label and the
// explanation, which are never both shown.
void EquipEffectItem::SetState() {
    kit::Show(goNoTakeEffect, equipUseType == EquipUseType::NoTakeEffect);
    SetWidth(textExplain, kExplainWidth);
    kit::Show(lockEffect, false);
    engine::Text* explain = textExplain.get();
    engine::Text* lock = lockText.get();
    // A null key hides the label; any other key shows it with that text.
    const auto showLock = [lock](const char* key) {
        if (!lock) return;
        lock->gameObject()->SetActive(key != nullptr);
        if (key) ExTools::AutoToText(lock, key);
    };
    const auto showExplain = [this, explain] {
        if (!explain) return;
        explain->gameObject()->SetActive(true);
        if (skillTableInfo)
            ExTools::AutoToText(explain, LevelOneDesc(*skillTableInfo));
        else
            ExTools::SetText(explain, "");
    };
    const auto hideExplain = [explain] {
        if (!explain) return;
        ExTools::SetText(explain, "");
        explain->gameObject()->SetActive(false);
    };
    switch (equipUseType) {
    // The explanation is shown but not rewritten, so it keeps the text it already had.
    case EquipUseType::None:
        showLock(nullptr);
        if (explain) explain->gameObject()->SetActive(true);
        break;
    case EquipUseType::HaveSkill:
        showLock(nullptr);
        showExplain();
        break;
    case EquipUseType::NoEquipment:
        showLock("角色详情_未装备");
        hideExplain();
        break;
    case EquipUseType::NotUnlock:
        showLock("角色详情_未解锁");
        hideExplain();
        break;
    case EquipUseType::NoTakeEffect: {
        showLock(nullptr);
        SetWidth(textExplain, kNoEffectExplainWidth);
        showExplain();
        // The last two digits of the job choose the mark: job 203 gives index 3, the fourth
        // sprite. A line without a skill row uses index 0.
        const int job = skillTableInfo ? skillTableInfo->job : 0;
        kit::SetSprite(noTakeEffect,
                       PickListSprite(noTakeEffectSprites, job % 100, "EquipEffectItem.noTakeEffectSprites"));
        break;
    }
    }
}

// ---- EquipAdditionEffectItem ----

void EquipAdditionEffectItem::Init(SkillAttribute /*skillAttribute*/, float /*value*/) {}

// ---- templates ----

namespace {

using UiSprite::kWhite;

// One shared list serves both the template and the sprite registration, so the paths cannot drift
// apart.
const std::vector<std::string>& PartSprites() {
    static const std::vector<std::string> sprites = {"UI/EquipPart/icon_part_1", "UI/EquipPart/icon_part_2",
                                                     "UI/EquipPart/icon_part_3", "UI/EquipPart/icon_part_4",
                                                     "UI/EquipPart/icon_part_5", "UI/EquipPart/icon_part_6"};
    return sprites;
}

const std::vector<std::string>& NoEffectSprites() {
    // Index 0 is a class's general skill; 1..3 its three weapons.
    static const std::vector<std::string> sprites = {"UI/EquipEffect/no_effect_0", "UI/EquipEffect/no_effect_1",
                                                     "UI/EquipEffect/no_effect_2", "UI/EquipEffect/no_effect_3"};
    return sprites;
}

std::shared_ptr<GameObject> BuildEquipCardItem() {
    UiNode root;
    auto tpl = UiNode::Template(EquipCardItem::kTypeName, &root);
    root.Size(300, 420).Group();
    // The face is the skill card view every card uses; its parts are taken over and its own
    // component and recommendation mark are dropped. Its button is the card's.
    UiNode face = root.Child("carNode");
    face.Stretch();
    CardItem* view = MakeCardView(face);
    // This part picture is a child of the skill face and hides with it; its twin below belongs to
    // the empty face.
    UiNode part = face.Child("equipType");
    part.Corner(TextAnchor::LowerLeft, {50, 50}, {10, 10}).Image().NoRaycast();
    UiNode empty = root.Child("NoEquipNode");
    empty.Stretch().Image(kWhite, {0.15f, 0.16f, 0.2f, 1}).NoRaycast().Active(false);
    UiNode emptyPart = empty.Child("equipType2");
    emptyPart.Corner(TextAnchor::MiddleCenter, {120, 120}, {0, 30}).Image().NoRaycast();
    UiNode mask = root.Child("MaskNode");
    mask.Stretch().Image(kWhite, {0, 0, 0, 0.55f}).NoRaycast().Active(false);
    UiNode tips = root.Child("TipsText");
    tips.Corner(TextAnchor::LowerCenter, {280, 60}, {0, 60}).Text("", 26).NoRaycast().Active(false);
    UiNode back = root.Child("carBack");
    back.Stretch().Image(kWhite, {0.35f, 0.22f, 0.15f, 1}).NoRaycast().Active(false);

    auto* card = root.Add<EquipCardItem>();
    kit::Bind(card->BtnImage, face);
    kit::Bind(card->canvasGroup, root);
    kit::Bind(card->carNode, face);
    // The new component takes over the view's references, so the nodes MakeCardView built are now
    // driven by EquipCardItem. This must happen before the view is destroyed below.
    card->BG = view->BG;
    card->Effect = view->Effect;
    card->bg2 = view->bg2;
    card->miniBg = view->miniBg;
    card->Icon = view->Icon;
    card->skillTypeImage = view->skillTypeImage;
    card->minType = view->minType;
    card->minTypeImage = view->minTypeImage;
    card->Name = view->Name;
    card->describeText = view->describeText;
    card->nounDescribeBtn = view->nounDescribeBtn;
    card->BGSprite = view->BGSprite;
    card->bg2Sprite = view->bg2Sprite;
    card->miniBgSprite = view->miniBgSprite;
    kit::Bind(card->equipType, part);
    kit::Bind(card->equipType2, emptyPart);
    kit::Bind(card->NoEquipNode, empty);
    kit::Bind(card->MaskNode, mask);
    kit::Bind(card->TipsText, tips);
    kit::Bind(card->carBack, back);
    card->equipTypeSprite = PartSprites();
    // The mark is reached through the view, so it has to go first.
    if (engine::Image* mark = view->recommend.get()) engine::Object::DestroyImmediate(mark->gameObject());
    engine::Object::DestroyImmediate(view);
    return tpl;
}

std::shared_ptr<GameObject> BuildEquipEffectItem() {
    UiNode root;
    auto tpl = UiNode::Template(EquipEffectItem::kTypeName, &root);
    root.Size(620, 90).Image(kWhite, {0.18f, 0.2f, 0.26f, 1});
    UiNode explain = root.Child("textExplain");
    explain.Corner(TextAnchor::MiddleLeft, {EquipEffectItem::kExplainWidth, 80}, {20, 0})
        .Text("", 24, TextAnchor::MiddleLeft)
        .NoRaycast();
    // Has the same place and size as the explanation, which works because SetState shows one at a
    // time.
    UiNode lock = root.Child("lockText");
    lock.Corner(TextAnchor::MiddleLeft, {450, 80}, {20, 0}).Text("", 24, TextAnchor::MiddleLeft).NoRaycast();
    UiNode lockFx = root.Child("lockEffect");
    lockFx.Stretch().Image(kWhite, {1, 1, 1, 0.2f}).NoRaycast().Active(false);
    UiNode noEffect = root.Child("goNoTakeEffect");
    noEffect.Corner(TextAnchor::MiddleRight, {140, 80}, {-10, 0}).Active(false);
    UiNode noEffectImg = noEffect.Child("noTakeEffect");
    noEffectImg.Stretch().Image().NoRaycast();
    auto* line = root.Add<EquipEffectItem>();
    kit::Bind(line->textExplain, explain);
    kit::Bind(line->lockText, lock);
    kit::Bind(line->lockEffect, lockFx);
    kit::Bind(line->goNoTakeEffect, noEffect);
    kit::Bind(line->noTakeEffect, noEffectImg);
    line->noTakeEffectSprites = NoEffectSprites();
    return tpl;
}

std::shared_ptr<GameObject> BuildEquipAdditionEffectItem() {
    UiNode root;
    auto tpl = UiNode::Template(EquipAdditionEffectItem::kTypeName, &root);
    root.Size(300, 60);
    UiNode icon = root.Child("icon");
    icon.Corner(TextAnchor::MiddleLeft, {50, 50}, {5, 0}).Image().NoRaycast();
    UiNode value = root.Child("valueTxt");
    value.Corner(TextAnchor::MiddleLeft, {230, 50}, {65, 0}).Text("", 24, TextAnchor::MiddleLeft).NoRaycast();
    auto* line = root.Add<EquipAdditionEffectItem>();
    kit::Bind(line->icon, icon);
    kit::Bind(line->valueTxt, value);
    return tpl;
}

} // namespace

void RegisterEquipSkillCardTemplates() {
    // Stand-in pictures of the parts, the unsuited-skill marks and the weapon badges.
    for (const auto& path : PartSprites()) engine::Sprite::Register(path, {64, 64});
    for (const auto& path : NoEffectSprites()) engine::Sprite::Register(path, {64, 64});
    for (RoleProfession hero : RoleProfessions::All) {
        const CardJobLook look = CardLookOfJob(hero);
        // The name must be built just as SetShowInfo builds it, or the card would ask for an
        // unregistered badge.
        engine::Sprite::Register(look.weaponBadgePrefix + std::to_string(hero), {64, 64});
    }
    // The builders are passed as functions and not run here.
    engine::Resources::RegisterTemplate(EquipCardItem::kTemplatePath, BuildEquipCardItem);
    engine::Resources::RegisterTemplate(EquipEffectItem::kTemplatePath, BuildEquipEffectItem);
    engine::Resources::RegisterTemplate(EquipAdditionEffectItem::kTemplatePath, BuildEquipAdditionEffectItem);
}

KIT_WIDGET_TYPE_OPS(EquipEffectItem)

KIT_WIDGET_TYPE_OPS(EquipCardItem)
