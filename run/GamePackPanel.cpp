/*
 * Shows the player's pack during a run as attribute, card, prop and settings pages lying side by
 * side on one strip behind a mask. A tab click goes to ChangePack, which stores the page and
 * updates the title and tabs, and then to SelectMove, which slides the strip and the marker. The
 * attribute, card and prop pages refill themselves from the run's managers when they are enabled,
 * and the card and prop pages drop their copied cells when disabled. Cells are copied from hidden
 * templates inside the pages or from shared equipment templates, and clicks on them open other
 * panels in show mode. The last part builds the panel's template in code and binds the fields the
 * classes read, so names, list sizes and page order there must match the logic above.
 */
#include "run/GamePackPanel.h"

#include <cmath>
#include <string>

#include "battle/ai/WeaponSystem.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/cards/SkillManager.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/CardViews.h"
#include "battle/screens/PropPanels.h"
#include "battle/skills/ObjectPool.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EquipTypes.h"
#include "battle/units/SkillAttribute.h"
#include "battle/view/PlayerShow.h"
#include "engine/anim/Animator.h"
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
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipSkillCards.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "heroes/RoleManager.h"
#include "meta/daily/GuideManager.h"
#include "player/UserDataManager.h"
#include "run/GamePackPropVariant.h"
#include "run/GamePackSettingContent.h"
#include "run/RunPanelTemplate.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"
#include "ui/startup/SettingPanel.h"

using engine::GameObject;
using engine::Ref;

namespace {

bool InBattleGuide() {
    UserDataManager* user = UserDataManager::instance();
    return user && user->InBattleGuide();
}

// Rounds to the nearest whole number, halves away from zero, so 12.5 shows as 13 and not 12.
std::string Whole(float value) { return std::to_string(std::lround(value)); }

// A copy of a hidden cell template under `parent`, shown at scale 1.
GameObject* CellCopy(const Ref<GameObject>& tpl, const Ref<GameObject>& parent) {
    GameObject* t = tpl.get();
    GameObject* p = parent.get();
    // Callers take a null result as a missing template, log it and stop filling their list.
    if (!t || !p) return nullptr;
    GameObject* go = engine::Instantiate(t, static_cast<engine::Transform*>(nullptr));
    EngineHelper::MyUISetParent(go, p->transform());
    // Set after the parent, so that the cell ends at scale 1 whatever the parenting did to it. The
    // page templates are left inactive, so the copy has to be switched on as well.
    go->transform()->setLocalScale({1, 1, 1});
    go->SetActive(true);
    return go;
}

// The six cells of a set (one per part) from a shared cell template, made once under `parent`.
template <class C> void MakeSetCells(std::vector<Ref<C>>& cells, const Ref<GameObject>& parent) {
    // Filled cells are kept for later refreshes. After a failed load the list is still empty, so
    // the next refresh tries again.
    if (!cells.empty() || !parent) return;
    GameObject* tpl = engine::Resources::Load(C::kTemplatePath);
    if (!tpl) {
        engine::Log::Error(std::string("GamePackPanel: no template \"") + C::kTemplatePath +
                           "\"; the set is not shown");
        return;
    }
    // Parts are numbered from 1, so the cell of part p sits at index p - 1; the attribute page
    // finds its cells that way.
    for (int part = 1; part <= kEquipPartCount; ++part) {
        GameObject* go = engine::Instantiate(tpl, static_cast<engine::Transform*>(nullptr));
        EngineHelper::MyUISetParent(go, parent->transform());
        go->transform()->setLocalScale({1, 1, 1});
        go->SetActive(true);
        // Added even if the component is not found, to keep the later cells at their index.
        // Readers therefore test the Ref before using it.
        cells.emplace_back(go->GetComponent<C>());
    }
}

// Null without a UIManager or when the form is not opened as P, so callers test the result before
// calling Init.
template <class P> P* Open(UIPanelType type) {
    UIManager* ui = UIManager::GetInstance();
    return ui ? ui->OpenUIForms<P>(type) : nullptr;
}

} // namespace

// ---- GamePackOptionsBtn ----

void GamePackOptionsBtn::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("isSelect", isSelect);
    v("sprites", sprites);
}

void GamePackOptionsBtn::RefreshBtnState(bool selected) {
    isSelect = selected;
    // Index 0 is the selected look and index 1 the other. With fewer than two sprites the image
    // stays as it is, while the text colour still changes.
    if (sprites.size() >= 2) kit::SetSprite(img_Name, sprites[selected ? 0 : 1]);
    if (engine::Text* t = txt_Name.get()) t->setColor(Vrel::ExTools::GetColor(selected ? "FFFFFF" : "298E94"));
}

// ---- GamePackAttributeContent ----

void GamePackAttributeContent::OnEnable() { Refresh(); }

// The hero's figures, the fighting power and the equipment are filled separately, so without a
// controlled hero the last two are still brought up to date.
void GamePackAttributeContent::Refresh() {
    if (CharacterBase* hero = CharacterManager::ControlledHero()) {
        auto set = [](const Ref<engine::Text>& text, const std::string& value) {
            if (engine::Text* t = text.get()) t->setText(value);
        };
        const float attack = hero->GetAttributesValue(SkillAttribute::Attack, false);
        // The difference between the two attack readings is rounded as one value: 100 and 125.4
        // show as 100 and +25. A difference that rounds to 0 or less hides the text.
        const long bonus = std::lround(hero->GetAttributesValue(SkillAttribute::Attack) - attack);
        set(txtHp, Whole(hero->GetAttributesValue(SkillAttribute::MaxHp)));
        set(txtAtk, Whole(attack));
        if (engine::Text* t = txtTempAtk.get()) {
            t->gameObject()->SetActive(bonus > 0);
            if (bonus > 0) t->setText("+" + std::to_string(bonus));
        }
        set(txtCollisionDef, Whole(hero->GetAttributesValue(SkillAttribute::PhysicalDefense)));
        set(txtBulletDef, Whole(hero->GetAttributesValue(SkillAttribute::MagicDefense)));
    } else {
        engine::Log::Warning("GamePackAttributeContent: no controlled hero; the attributes stay as they were");
    }
    if (engine::Text* t = txtFighting.get())
        Vrel::ExTools::ToDynamicText(t, [t] {
            t->setText(Vrel::VrelExtend::ToText("战斗背包_战斗力") +
                       std::to_string(RoleManager::Instance().GetFight()));
        });
    MakeSetCells(alreadyEquipItems, equipItemParent);
    for (const auto& [part, item] : EquipManager::EquippedEquipment()) {
        // A part value of 0 would become -1 and wrap to a huge index, which the size test on the
        // next line turns into no cell.
        const auto index = static_cast<size_t>(static_cast<int>(part) - 1);
        EquipItem* cell = index < alreadyEquipItems.size() ? alreadyEquipItems[index].get() : nullptr;
        if (!cell) continue;
        // A part with no item has its cell hidden instead of being drawn empty; a later refresh
        // with an item shows it again.
        cell->gameObject()->SetActive(item != nullptr);
        if (!item) continue;
        cell->Init(item, false, false, false, false, false, true);
        std::shared_ptr<EquipData> shown = item; // a structured binding cannot be captured everywhere
        // The callback holds its own shared_ptr, so the item stays alive for a later click even if
        // it has been taken off by then.
        cell->ShowExtraBtn(
            [shown] {
                Vrel::ExTools::ButtonClickSound("button_click_2");
                if (auto* info = Open<EquipInfoPanel>(UIPanelType::EquipInfoPanel))
                    info->Init(shown, EquipInfoPanelType::Show);
            },
            false, false, {});
    }
}

// ---- GamePackSkill ----

void GamePackSkill::Describe(engine::ComponentTypeInfo& info) {
    info.Message<GamePackSkill>("OnSkillClick", &GamePackSkill::OnSkillClick);
}

void GamePackSkill::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("BGSprite", BGSprite);
    v("bg2Sprite", bg2Sprite);
    v("miniBgSprite", miniBgSprite);
    v("skillType", skillType);
}

void GamePackSkill::Awake() {
    // The click handler keeps a Ref and tests it, so a click that arrives after the slot is
    // destroyed does nothing.
    Ref<GamePackSkill> self(this);
    OnButtonClick(goSkillCard.get(), [self] {
        if (GamePackSkill* s = self.get()) s->OnSkillClick();
    });
}

// Afterwards cardSkillSlotState is Equipped exactly when skillInfo is set. ShowCard relies on
// this, since it reads skillInfo without a test.
void GamePackSkill::Init(CardSkillSlotState state, int type) {
    skillType = type;
    skillInfo = nullptr;
    if (state == CardSkillSlotState::Equipped) {
        skillInfo = SkillManager::GetSkillInfo(static_cast<SkillType>(type));
        if (!skillInfo) {
            engine::Log::Error("GamePackSkill: card " + std::to_string(type) +
                               " has no row in the skill table; its slot shows empty");
            // The state is changed before it is stored, so the slot both looks empty and ignores
            // clicks.
            state = CardSkillSlotState::UnLockNotEquipped;
        }
    }
    cardSkillSlotState = state;
    kit::Show(goLock, state == CardSkillSlotState::Lock);
    kit::Show(goSkillCard, state == CardSkillSlotState::Equipped);
    // A locked slot shows its empty frame as well as the lock; an equipped one hides both and
    // shows the card.
    kit::Show(goSkillSlot, state != CardSkillSlotState::Equipped);
    if (state == CardSkillSlotState::Equipped) ShowCard();
}

void GamePackSkill::ShowCard() {
    const SkillTableInfo& row = *skillInfo;
    // Qualities 1 to 3 become sprite indexes 0 to 2. Another value, such as 5, is logged and drawn
    // as quality 1, which keeps the index in range.
    int q = static_cast<int>(row.quality);
    if (q < 1 || q > 3) {
        engine::Log::Warning("SkillQuality is into Default");
        q = 1;
    }
    const auto quality = static_cast<size_t>(q - 1);
    if (quality < bg2Sprite.size()) kit::SetSprite(bg2, bg2Sprite[quality]);
    if (quality < miniBgSprite.size()) kit::SetSprite(miniBg, miniBgSprite[quality]);
    Vrel::ExTools::AutoToText(Name.get(), row.Name());
    Vrel::ExTools::AutoToText(describeText.get(), row.Desc());
    kit::SetSprite(Icon, row.Icon());
    for (const auto& image : {skillTypeImage, minTypeImage})
        if (engine::Image* i = image.get()) i->gameObject()->SetActive(true);
    const CardJobLook look = CardLookOfJob(row.job);
    // For an unknown job the background, family image and badge keep what they had before.
    if (look.known) {
        if (static_cast<size_t>(look.bg) < BGSprite.size()) kit::SetSprite(BG, BGSprite[static_cast<size_t>(look.bg)]);
        kit::SetSprite(skillTypeImage, look.family);
        // An empty prefix means that the job has no weapon badge, so its holder is hidden.
        // Otherwise the sprite name is the prefix followed by the job number: prefix "x_" and job
        // 3 give "x_3".
        kit::Show(minType, !look.weaponBadgePrefix.empty());
        if (!look.weaponBadgePrefix.empty())
            kit::SetSprite(minTypeImage, look.weaponBadgePrefix + std::to_string(row.job));
    }
    if (NounDescribeBtn* noun = nounDescribeBtn.get()) {
        noun->gameObject()->SetActive(row.ShowNoun());
        // The noun data is set even while the button is hidden, so it does not keep the data of a
        // card shown earlier.
        noun->ResetNoun(row.nounDes);
    }
}

void GamePackSkill::OnSkillClick() {
    // Empty and locked slots have no card to show, and for them skillType may hold just the
    // placeholder 0.
    if (cardSkillSlotState != CardSkillSlotState::Equipped) return;
    if (auto* picker = Open<CardSelectPanel>(UIPanelType::CardSelectPanel))
        picker->Init(SelectPanelType::Show, {static_cast<SkillType>(skillType)}, {}, {}, 1);
}

// ---- GamePackSkillContent ----

void GamePackSkillContent::OnEnable() { Refresh(); }

// The card slots are destroyed and their Refs dropped together. The equipment cells are kept,
// since MakeSetCells builds them once and Refresh fills them again.
void GamePackSkillContent::OnDisable() {
    DestroyChildrenBut(transGamePack.get(), {});
    gamePackSkills.clear();
}

void GamePackSkillContent::Refresh() {
    // Repeated here as well as in OnDisable, so a Refresh on a page that is already open does not
    // add a second set of slots.
    DestroyChildrenBut(transGamePack.get(), {});
    gamePackSkills.clear();
    UserDataManager* user = UserDataManager::instance();
    const int count = user ? user->MaxSkillNum.Value() : 0;
    const std::vector<SkillType> cards = CardManager::GetSkillRemoveEquipSkill().keys;
    // The slot limit sets the number of cells, not the number of cards. With a limit of 6 and 4
    // cards, slots 0 to 3 are equipped and 4 and 5 empty; cards beyond the limit get no slot.
    for (int i = 0; i < count; ++i) {
        GameObject* go = CellCopy(goGamePackSkillParfeb, transGamePack);
        auto* slot = go ? go->GetComponent<GamePackSkill>() : nullptr;
        if (!slot) {
            engine::Log::Error("GamePackSkillContent: no card slot template; the slots are not shown");
            // Leaves just the slot loop, so the equipment cards below are still filled.
            break;
        }
        const auto at = static_cast<size_t>(i);
        if (at < cards.size())
            slot->Init(CardSkillSlotState::Equipped, static_cast<int>(cards[at]));
        else
            slot->Init(CardSkillSlotState::UnLockNotEquipped, 0);
        gamePackSkills.emplace_back(slot);
    }
    MakeSetCells(equipCardItems, equipCardParent);
    size_t i = 0;
    for (const auto& [part, item] : EquipManager::EquippedEquipment()) {
        // Cells are filled in the order of the equipment map, not by part number as on the
        // attribute page, so the part is handed to Init along with the item. The item may be null.
        if (i >= equipCardItems.size()) break;
        if (EquipCardItem* card = equipCardItems[i].get()) card->Init(item, static_cast<int>(part));
        ++i;
    }
}

// ---- GamePackProp ----

void GamePackProp::Describe(engine::ComponentTypeInfo& info) {
    info.Message<GamePackProp>("OnPropClick", &GamePackProp::OnPropClick);
}

void GamePackProp::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("bgSprites", bgSprites);
    v("propType", propType);
}

void GamePackProp::Awake() {
    Ref<GamePackProp> self(this);
    OnButtonClick(gameObject(), [self] {
        if (GamePackProp* p = self.get()) p->OnPropClick();
    });
}

void GamePackProp::Init(int type) {
    propType = type;
    ShowPropCell(static_cast<PropType>(type), img_prop.get(), txt_propName.get(), bg.get(), bgSprites, "GamePackProp");
}

void GamePackProp::OnPropClick() {
    if (auto* info = Open<PropInfoPanel>(UIPanelType::PropInfoPanel))
        info->Init(PropPanelType::Show, static_cast<PropType>(propType), {});
}

// ---- GamePackPropContent ----

void GamePackPropContent::OnEnable() { Refresh(); }

void GamePackPropContent::OnDisable() { DestroyChildrenBut(transContent.get(), {}); }

void GamePackPropContent::Refresh() {
    // Clears the cells of an earlier refresh, so calling this again while the page is open does
    // not show props twice.
    DestroyChildrenBut(transContent.get(), {});
    std::vector<PropType> props = CardManager::GetCharacterProp(PropProperty::Gain);
    // Curses are appended to the gains, so they come last in the list. The picture for an empty
    // page appears when both lists are empty.
    for (PropType curse : CardManager::GetCharacterProp(PropProperty::Curse)) props.push_back(curse);
    kit::Show(nullPropImg, props.empty());
    for (PropType type : props) {
        GameObject* go = CellCopy(goGamePackProp, transContent);
        auto* cell = go ? go->GetComponent<GamePackProp>() : nullptr;
        if (!cell) {
            engine::Log::Error("GamePackPropContent: no prop cell template; the props are not shown");
            return;
        }
        cell->Init(static_cast<int>(type));
    }
}

// ---- GamePackPanel ----

void GamePackPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void GamePackPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("currentPake", currentPake);
    v("spritesSelectName", spritesSelectName);
    v("exitGameSprList", exitGameSprList);
}

void GamePackPanel::Awake() {
    BaseUIForm::Awake();
    for (size_t i = 0; i < btn_attributes.size(); ++i) {
        GamePackOptionsBtn* tab = btn_attributes[i].get();
        if (!tab) continue;
        Ref<GamePackPanel> self(this);
        // Copied for the handler, so each tab keeps its own number. A tab's place in
        // btn_attributes is the page it opens, which ties the order of the list to the order of
        // the pages.
        const int page = static_cast<int>(i);
        OnButtonClick(tab->gameObject(), [self, page] {
            if (GamePackPanel* p = self.get()) p->OnChangePakeClick(page);
        });
    }
    // Found by name: the template must create its close button under exactly this name, otherwise
    // no click is bound.
    if (auto* t = transform()->FindDeep("btn_close")) BindClick(t->gameObject(), this, &GamePackPanel::OnCloseClick);
}

// The marker's height and the strip's width are measured before ChangePack, because SelectMove
// computes its targets from them. The first call would otherwise slide to places based on values
// not yet measured.
void GamePackPanel::Start() {
    if (engine::Image* marker = img_SelectBg.get()) img_SelectBgY = marker->transform()->position().y;
    if (GameObject* strip = pageStrip.get())
        if (auto* rect = dynamic_cast<engine::RectTransform*>(strip->transform())) pageWidth = rect->rect().width;
    ChangePack(currentPake);
    if (PlayerShowManager* show = PlayerShowManager::Instance.get()) {
        show->SetIsNeedMergeMesh();
        show->Check(EquipManager::EquippedLook());
    }
}

void GamePackPanel::Display() {
    BaseUIForm::Display();
    if (exitGameSprList.size() >= 2) kit::SetSprite(exitGameBtnImg, exitGameSprList[InBattleGuide() ? 1 : 0]);
    TakeModel();
    // First half of a guide step: at progress 2 it points at the second tab, which opens the card
    // page. ChangePack continues at progress 3 once that page is chosen.
    if (InBattleGuide() && GuideManager::stepNum == 100 && GuideManager::progress == 2 && btn_attributes.size() > 1)
        if (GamePackOptionsBtn* skills = btn_attributes[1].get())
            GuideManager::GuideGetSkillPackToSkill(skills->gameObject());
}

void GamePackPanel::TakeModel() {
    ObjectPool* pool = ObjectPool::GetInstance();
    // The previous model goes back to the pool before another is taken, so showing the panel again
    // does not gather models.
    if (GameObject* old = playerModel.get(); old && pool) pool->RecycleObj(old);
    // Cleared before the new request, so that if it fails the panel does not keep a Ref to a model
    // the pool may hand out elsewhere.
    playerModel = {};
    GameObject* model = pool ? pool->GetObjByDynamicName(kModelKey) : nullptr;
    if (!model) {
        engine::Log::Error("");
        return;
    }
    playerModel = Ref<GameObject>(model);
    engine::Transform* t = model->transform();
    t->SetParent(PlayerNode ? PlayerNode->transform() : transform(), false);
    // Position, rotation and scale are all set again, because a pooled model may carry values from
    // its last use.
    t->setLocalPosition({0, 0, 0});
    t->setLocalRotation(engine::Quaternion::identity());
    t->setLocalScale({1.8f, 2, 1.8f});
    // The animation state is named after the weapon of the current equipment, with _Idle added, so
    // the animators need a state for each weapon name.
    const std::string idle =
        std::string(WeaponSystem::WeaponName(EquipManager::GetWeaponTypeByCurEquipProfession())) + "_Idle";
    for (engine::Animator* animator : model->GetComponentsInChildren<engine::Animator>(true)) animator->Play(idle);
}

// A page outside the range is stored but changes no title and moves nothing: the tabs all turn
// unselected and SelectMove returns at once.
void GamePackPanel::ChangePack(int page) {
    currentPake = page;
    if (page >= 0 && page < kPageCount) Vrel::ExTools::AutoToText(txt_title.get(), kTitleKeys[page]);
    if (page == 1 && InBattleGuide() && GuideManager::stepNum == 100 && GuideManager::progress == 3) {
        // The guide gets the first equipment card and the first card slot. Either may be null when
        // the card page has not been filled, so Refresh should have run before this step.
        GameObject* card = nullptr;
        GameObject* slot = nullptr;
        if (GamePackSkillContent* skills = skillContent.get()) {
            if (!skills->equipCardItems.empty() && skills->equipCardItems[0])
                card = skills->equipCardItems[0]->gameObject();
            if (!skills->gamePackSkills.empty() && skills->gamePackSkills[0])
                slot = skills->gamePackSkills[0]->gameObject();
        }
        GuideManager::GuideEquipSkill(gameObject(), card, slot);
    }
    for (size_t i = 0; i < btn_attributes.size(); ++i)
        if (GamePackOptionsBtn* tab = btn_attributes[i].get()) tab->RefreshBtnState(static_cast<int>(i) == page);
    SelectMove();
}

void GamePackPanel::SelectMove() {
    if (currentPake < 0 || currentPake >= kPageCount) return;
    const auto page = static_cast<size_t>(currentPake);
    if (page < spritesSelectName.size()) kit::SetSprite(img_SelectName, spritesSelectName[page]);
    Vrel::ExTools::AutoToText(txt_SelectName.get(), kTitleKeys[page]);
    if (engine::Image* marker = img_SelectBg.get(); marker && page < btn_attributes.size() && btn_attributes[page]) {
        // The x comes from the tab and the height from Start, so the marker slides sideways along
        // its own line even if the tabs sit at another height.
        const float x = btn_attributes[page]->transform()->position().x;
        engine::Tweens::Kill(marker->gameObject());
        engine::Tweens::Move(marker->transform(), {x, img_SelectBgY, 0}, kMoveSeconds)
            ->SetUpdate(true)
            .SetTarget(gameObject());
    }
    if (GameObject* strip = pageStrip.get()) {
        // The strip starts at its left edge, measured from the middle of the view, so the extra
        // half page centres the chosen one. With four 680-wide pages the strip is 2720 wide: page
        // 0 moves it to -340, page 1 to -1020 and page 3 to -2380.
        const float to = -(pageWidth / kPageCount) * (static_cast<float>(currentPake) + 0.5f);
        engine::Tweens::LocalMoveX(strip->transform(), to, kMoveSeconds)->SetUpdate(true).SetTarget(gameObject());
    }
}

void GamePackPanel::OnChangePakeClick(int page) {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/button_tag");
    ChangePack(page);
}

void GamePackPanel::OnCloseClick() {
    Close();
    Vrel::ExTools::CloseButtonSound("button_cancle");
}

// ---- template ----

namespace {

using engine::TextAnchor;
using engine::UiNode;
using engine::Vector2;

using UiSprite::kWhite;
// The masked view and the pages share this size, so one page fills the view exactly while its
// neighbours stay cut off.
constexpr float kPageW = 680, kPageH = 1000;

Ref<engine::Text> TextAt(UiNode& parent, const char* name, Vector2 size, Vector2 at, int textSize = 30) {
    return Ref<engine::Text>(parent.Child(name)
                                 .Corner(TextAnchor::UpperLeft, size, at)
                                 .Text("", textSize, TextAnchor::MiddleLeft)
                                 .Get<engine::Text>());
}

void BuildAttributePage(UiNode page) {
    auto* c = page.Add<GamePackAttributeContent>();
    c->txtFighting = TextAt(page, "txtFighting", {600, 60}, {40, -30}, 34);
    const char* labels[] = {"I18n_战斗背包_属性_生命", "I18n_战斗背包_属性_攻击", "I18n_战斗背包_属性_碰撞防御",
                            "I18n_战斗背包_属性_子弹防御"};
    // The labels are 66 apart, at -110, -176, -242 and -308. The value texts below repeat these
    // heights by hand, so a new step or label order must be carried over to them. The label text
    // stays empty; the node name holds the text key after its I18n_ prefix.
    for (int i = 0; i < 4; ++i)
        page.Child(labels[i])
            .Corner(TextAnchor::UpperLeft, {260, 56}, {40, -110 - 66.0f * i})
            .Text("", 28, TextAnchor::MiddleLeft);
    c->txtHp = TextAt(page, "txtHp", {180, 56}, {320, -110});
    c->txtAtk = TextAt(page, "txtAtk", {180, 56}, {320, -176});
    // Sits on the attack row and starts at 500, right where the 180-wide attack value from 320
    // ends.
    c->txtTempAtk = TextAt(page, "txtTempAtk", {140, 56}, {500, -176});
    c->txtCollisionDef = TextAt(page, "txtCollisionDef", {180, 56}, {320, -242});
    c->txtBulletDef = TextAt(page, "txtBulletDef", {180, 56}, {320, -308});
    UiNode grid = page.Child("equipItemParent");
    // Three 180-wide cells and two gaps of 20 take 580 of the 620 width; two such rows take 380 of
    // the 420 height.
    grid.Corner(TextAnchor::LowerCenter, {620, 420}, {0, 40}).Grid({180, 180}, {20, 20}, 3);
    kit::Bind(c->equipItemParent, grid);
}

void BuildSkillPage(UiNode page, GamePackPanel* panel) {
    auto* c = page.Add<GamePackSkillContent>();
    // ChangePack reaches the guide's card and slot through this link, so the page has to be handed
    // to the panel here.
    panel->skillContent = Ref<GamePackSkillContent>(c);
    UiNode view = page.Child("scrollView");
    view.Corner(TextAnchor::UpperCenter, {640, 520}, {0, -20}).Mask();
    UiNode slots = view.Scroll(false, true);
    slots.Grid({200, 240}, {10, 10}, 3).Fit(false, true);
    kit::Bind(c->transGamePack, slots);
    kit::Bind(c->scrollRect, view);
    UiNode cards = page.Child("equipCardParent");
    cards.Corner(TextAnchor::LowerCenter, {640, 420}, {0, 20}).Grid({200, 200}, {10, 10}, 3);
    kit::Bind(c->equipCardParent, cards);

    UiNode slot = page.Child("goGamePackSkillParfeb");
    slot.Corner(TextAnchor::MiddleCenter, {200, 240}).Element(200, 240);
    auto* s = slot.Add<GamePackSkill>();
    UiNode lock = slot.Child("goLock");
    lock.Stretch().Image(kWhite, {0.1f, 0.1f, 0.1f, 0.9f}).NoRaycast();
    UiNode empty = slot.Child("goSkillSlot");
    empty.Stretch().Image(kWhite, {0.25f, 0.28f, 0.32f, 1}).NoRaycast();
    // The button is on the card and not on the slot, matching GamePackSkill::Awake, which binds
    // the click to goSkillCard. The lock and empty frames are built without raycast.
    UiNode card = slot.Child("goSkillCard");
    card.Stretch().Image(kWhite, {0.35f, 0.3f, 0.2f, 1}).Button();
    // The background is the card node's own image, so ShowCard repaints the button itself when it
    // sets BG.
    kit::Bind(s->BG, card);
    kit::Bind(s->bg2, card.Child("bg2").Stretch(4, 4, 4, 4).Image(kWhite, {1, 1, 1, 0.2f}).NoRaycast());
    kit::Bind(s->Icon,
              card.Child("Icon").Corner(TextAnchor::UpperCenter, {110, 110}, {0, -20}).Image(kWhite).NoRaycast());
    kit::Bind(s->miniBg,
              card.Child("miniBg").Corner(TextAnchor::UpperLeft, {40, 40}, {6, -6}).Image(kWhite).NoRaycast());
    kit::Bind(
        s->skillTypeImage,
        card.Child("skillTypeImage").Corner(TextAnchor::UpperRight, {40, 40}, {-6, -6}).Image(kWhite).NoRaycast());
    UiNode minType = card.Child("minType");
    minType.Corner(TextAnchor::UpperRight, {40, 40}, {-6, -50});
    kit::Bind(s->minType, minType);
    s->minTypeImage =
        Ref<engine::Image>(minType.Child("minTypeImage").Stretch().Image(kWhite).NoRaycast().Get<engine::Image>());
    kit::Bind(s->Name, card.Child("Name").Corner(TextAnchor::LowerCenter, {190, 40}, {0, 60}).Text("", 24).NoRaycast());
    kit::Bind(s->describeText,
              card.Child("describeText").Corner(TextAnchor::LowerCenter, {190, 56}, {0, 4}).Text("", 16).NoRaycast());
    UiNode noun = card.Child("nounDescribeBtn");
    noun.Corner(TextAnchor::LowerRight, {36, 36}, {-4, 4}).Image(kWhite).Button();
    s->nounDescribeBtn = Ref<NounDescribeBtn>(noun.Add<NounDescribeBtn>());
    kit::Bind(s->goLock, lock);
    kit::Bind(s->goSkillSlot, empty);
    kit::Bind(s->goSkillCard, card);
    // The list lengths are part of the contract: BGSprite is indexed by the job's look, the other
    // two by quality minus 1. ShowCard leaves an image unchanged if its list is too short.
    s->BGSprite = {kWhite, kWhite, kWhite, kWhite};
    s->bg2Sprite = {kWhite, kWhite, kWhite};
    s->miniBgSprite = {kWhite, kWhite, kWhite};
    // The slot serves as a template for CellCopy, which switches its copies on; left active, it
    // would appear as an extra slot on the page.
    slot.go()->SetActive(false);
    kit::Bind(c->goGamePackSkillParfeb, slot);
}

void BuildPropPage(UiNode page) {
    auto* c = page.Add<GamePackPropContent>();
    UiNode list = page.Child("transContent");
    list.Stretch(20, 20, 20, 20).Grid({200, 240}, {10, 10}, 3);
    kit::Bind(c->transContent, list);
    UiNode none = page.Child("nullPropImg");
    none.Corner(TextAnchor::MiddleCenter, {400, 300}).Image(kWhite, {1, 1, 1, 0.1f}).NoRaycast();
    none.Child("I18n_战斗背包_道具_无").Stretch().Text("", 30).NoRaycast();
    kit::Bind(c->nullPropImg, none);
    UiNode cell = page.Child("goGamePackProp");
    // The button is on the cell's root because GamePackProp::Awake binds the click to its own
    // object. The same node also supplies the background image bound below.
    cell.Corner(TextAnchor::MiddleCenter, {200, 240}).Element(200, 240).Image(kWhite, {0.3f, 0.3f, 0.35f, 1}).Button();
    auto* p = cell.Add<GamePackProp>();
    kit::Bind(p->bg, cell);
    p->bgSprites = {kWhite, kWhite};
    kit::Bind(p->img_prop,
              cell.Child("img_prop").Corner(TextAnchor::UpperCenter, {140, 140}, {0, -20}).Image(kWhite).NoRaycast());
    kit::Bind(p->txt_propName,
              cell.Child("txt_propName").Corner(TextAnchor::LowerCenter, {190, 60}, {0, 10}).Text("", 24).NoRaycast());
    cell.go()->SetActive(false);
    kit::Bind(c->goGamePackProp, cell);
}

void BuildSettingPage(UiNode page, GamePackPanel* panel) {
    auto* c = page.Add<GamePackSettingContent>();
    panel->settingContent = Ref<GamePackSettingContent>(c);
    float y = -30;
    // Each call takes the current y and then moves it down by 100, so the order of the calls is
    // the order on screen. The six rows start at -30 and end at -530, and with a height of 90 they
    // leave gaps of 10.
    auto row = [&](const char* name, const char* labelKey) {
        UiNode line = page.Child(name);
        line.Corner(TextAnchor::UpperCenter, {620, 90}, {0, y});
        y -= 100;
        line.Child(std::string("I18n_") + labelKey)
            .Corner(TextAnchor::MiddleLeft, {340, 90})
            .Text("", 32, TextAnchor::MiddleLeft);
        UiNode button = line.Child("button");
        button.Corner(TextAnchor::MiddleRight, {220, 80}).Image(kWhite, {0.85f, 0.55f, 0.12f, 1}).Button();
        UiNode label = button.Child("txtSetting");
        label.Stretch().Text("", 30).NoRaycast();
        auto* b = line.Add<SettingButton>();
        kit::Bind(b->txtSetting, label);
        kit::Bind(b->img_BtnBg, button);
        b->spritesBtnBg = {kWhite, kWhite};
        return Ref<SettingButton>(b);
    };
    c->setBtnMusic = row("setBtnMusic", "设置_音乐");
    c->setBtnSoundEffect = row("setBtnSoundEffect", "设置_音效");
    c->setBtnFlyWord = row("setBtnFlyWord", "设置_飘字");
    c->setBtnShake = row("setBtnShake", "设置_震动");
    c->setBtnImgQuality = row("setBtnImgQuality", "设置_画质");
    c->setFpsLv = row("setFpsLv", "设置_帧率");
    // Makes a labelled button at a corner of the page and returns its node, so the caller decides
    // which field to bind it to.
    auto entry = [&](const char* name, TextAnchor at, Vector2 offset, const char* labelKey) {
        UiNode e = page.Child(name);
        e.Corner(at, {280, 80}, offset).Image(kWhite, {0.3f, 0.35f, 0.45f, 1}).Button();
        e.Child(std::string("I18n_") + labelKey).Stretch().Text("", 28).NoRaycast();
        return e;
    };
    kit::Bind(c->cloudDataBtn, entry("cloudDataBtn", TextAnchor::LowerLeft, {30, 140}, "设置_云存档"));
    c->restorePurchaseBtn =
        Ref<GameObject>(entry("restorePurchaseBtn", TextAnchor::LowerRight, {-30, 140}, "设置_恢复购买").go());
    entry("btn_control", TextAnchor::LowerLeft, {30, 40}, "设置_操作模式");
    UiNode giveUp = entry("btn_giveUp", TextAnchor::LowerRight, {-30, 40}, "战斗背包_设置_放弃");
    // This image belongs to the panel although it sits on the settings page, because
    // GamePackPanel::Display picks its sprite. The two sprites that follow are needed for that:
    // index 1 is used in the battle guide, index 0 otherwise.
    kit::Bind(panel->exitGameBtnImg, giveUp);
    panel->exitGameSprList = {kWhite, kWhite};
}

std::shared_ptr<GameObject> BuildGamePackPanel() {
    UiNode body;
    GamePackPanel* p = nullptr;
    // Fills in body and p, so everything that uses them has to come after this call.
    auto tpl = kit::PanelRoot(UIPanelType::GamePackPanel, body, p, 0, 0);
    body.Image(kWhite, {0.06f, 0.07f, 0.1f, 0.96f});
    kit::Bind(p->txt_title, body.Child("txt_title").Top(90, 20).Text("", 44));
    kit::CloseButton(body, "btn_close");

    UiNode hero = body.Child("PlayerNode");
    hero.Corner(TextAnchor::MiddleLeft, {300, 600}, {30, 0}).NoRaycast();
    kit::Bind(p->PlayerNode, hero);

    UiNode view = body.Child("pageView");
    view.Corner(TextAnchor::MiddleRight, {kPageW, kPageH}, {-20, 40}).Mask();
    // The strip's local x is measured from the view's middle.
    UiNode centre = view.Child("pageCentre");
    centre.Corner(TextAnchor::MiddleCenter, {0, 0});
    UiNode strip = centre.Child("pageStrip");
    // The pivot at the left edge is what the slide in SelectMove counts on: the strip's x is then
    // the position of the first page's left side.
    strip.Corner(TextAnchor::MiddleCenter, {kPageW * GamePackPanel::kPageCount, kPageH}).Pivot(0, 0.5f);
    kit::Bind(p->pageStrip, strip);
    for (int i = 0; i < GamePackPanel::kPageCount; ++i) {
        UiNode page = strip.Child("page" + std::to_string(i));
        // Page i starts i page widths from the strip's left edge: 0, 680, 1360 and 2040. The
        // builder chosen for each index below must agree with kTitleKeys and the tabs, which use
        // the same number.
        page.Corner(TextAnchor::MiddleLeft, {kPageW, kPageH}, {kPageW * static_cast<float>(i), 0});
        p->goPageLists.emplace_back(page.go());
        if (i == 0) BuildAttributePage(page);
        if (i == 1) BuildSkillPage(page, p);
        if (i == 2) BuildPropPage(page);
        if (i == 3) BuildSettingPage(page, p);
    }

    UiNode marker = body.Child("img_SelectBg");
    marker.Corner(TextAnchor::LowerCenter, {170, 110}, {0, 40}).Image(kWhite, {1, 0.8f, 0.3f, 0.5f}).NoRaycast();
    kit::Bind(p->img_SelectBg, marker);
    kit::Bind(p->img_SelectName,
              marker.Child("img_SelectName").Corner(TextAnchor::UpperCenter, {60, 60}).Image(kWhite).NoRaycast());
    kit::Bind(p->txt_SelectName,
              marker.Child("txt_SelectName").Corner(TextAnchor::LowerCenter, {160, 40}).Text("", 24).NoRaycast());
    for (int i = 0; i < GamePackPanel::kPageCount; ++i) {
        UiNode tab = body.Child("btn_tab" + std::to_string(i));
        // Centres lie 180 apart, at -270, -90, 90 and 270, so four tabs of width 160 are balanced
        // around the middle with gaps of 20.
        tab.Corner(TextAnchor::LowerCenter, {160, 100}, {-270 + 180.0f * i, 45})
            .Image(kWhite, {0.2f, 0.25f, 0.3f, 1})
            .Button();
        auto* b = tab.Add<GamePackOptionsBtn>();
        kit::Bind(b->img_Name,
                  tab.Child("img_Name").Corner(TextAnchor::UpperCenter, {50, 50}, {0, -6}).Image(kWhite).NoRaycast());
        kit::Bind(b->txt_Name, tab.Child(std::string("I18n_") + GamePackPanel::kTitleKeys[i])
                                   .Corner(TextAnchor::LowerCenter, {160, 40}, {0, 4})
                                   .Text("", 24)
                                   .NoRaycast());
        // RefreshBtnState needs both entries, selected first, and skips the image when there are
        // fewer.
        b->sprites = {kWhite, kWhite};
        // Appended in page order, since Awake takes the position in this list as the page to open.
        p->btn_attributes.emplace_back(b);
    }
    p->spritesSelectName = {kWhite, kWhite, kWhite, kWhite};
    return tpl;
}

} // namespace

void RegisterGamePackPanelTemplate() {
    // Hands over the builder function and does not call it here. The path comes from the same
    // panel type that BuildGamePackPanel passes to PanelRoot, and the two must stay the same.
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::GamePackPanel), BuildGamePackPanel);
}

KIT_WIDGET_TYPE_OPS(GamePackSkillContent)
