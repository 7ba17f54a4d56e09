/*
 * Runs a card swap in two views of one panel: a grid of cards the hero may give up, and a
 * comparison with the offered card. Init empties the panel, stores the offered type and the
 * opener's callback, then fills the grid. SelectCard records the pick and shows the comparison;
 * OKClick exchanges the two cards and runs the callback, while CloseClick only goes back to the
 * grid. The template builder at the end creates the nodes and fills the widget fields that the
 * methods read.
 */
#include "battle/screens/SkillsReplacePanel.h"

#include "battle/cards/CardManager.h"
#include "battle/cards/SkillInfo.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

void SetScale(const Ref<CardItem>& card, float s) {
    if (CardItem* c = card.get()) c->transform()->setLocalScale({s, s, 1});
}

} // namespace

void SkillsReplacePanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void SkillsReplacePanel::Awake() {
    BaseUIForm::Awake();
    BindClick(okBtn.get(), this, &SkillsReplacePanel::OKClick);
    BindClick(backBtn.get(), this, &SkillsReplacePanel::CloseClick);
    BindClick(closeBtn.get(), this, &SkillsReplacePanel::ClosePanel);
    // The click handlers test this reference when they run, so a handler that outlives the panel
    // does nothing.
    Ref<SkillsReplacePanel> self(this);
    // Index 0 is reported as 1 for the owned card and index 1 as 2 for the offered one, the
    // numbers OnClick_ClickOneFromTwoShowCard tests.
    for (int i = 0; i < 2; ++i)
        if (CardItem* card = cardItems[static_cast<size_t>(i)].get())
            OnButtonClick(card->gameObject(), [self, i] {
                if (auto* p = self.get()) p->OnClick_ClickOneFromTwoShowCard(i + 1);
            });
}

// Has to run for each new offer. Empty comes first so that the list and pick of an earlier offer
// can't carry over into this one.
void SkillsReplacePanel::Init(int skillType, std::function<void()> onReplaced) {
    Empty();
    newSkillType_ = skillType;
    SkillData = SkillTableInfo::Find(skillType);
    if (!SkillData)
        engine::Log::Error("SkillsReplacePanel: the offered card " + std::to_string(skillType) +
                           " has no table row; it shows empty");
    callBack = std::move(onReplaced);
    CreateAllSkills();
}

// Goes back to the state before a pick. The offered type, its row and the callback stay as they
// are, for Init to overwrite.
void SkillsReplacePanel::Empty() {
    if (engine::Transform* parent = content.get()) {
        // Children are gathered first and destroyed afterwards, since destroying during the walk
        // would shift the indices GetChild counts on and skip cards.
        std::vector<GameObject*> doomed;
        for (int i = 0; i < parent->childCount(); ++i) {
            GameObject* child = parent->GetChild(i)->gameObject();
            if (child->name() != kBaseNode) doomed.push_back(child);
        }
        // Destroyed at once: a new list may be built in the same frame.
        for (GameObject* child : doomed) engine::Object::DestroyImmediate(child);
    }
    skillCardList.clear();
    currentSelect.reset();
    // 0 marks that nothing is picked, and OKClick refuses to swap on it.
    oldSkillType_ = 0;
    kit::Show(ReplaceNode, false);
    SetCompareScales(1.0f, 1.1f);
}

// Appends one view per card that GetSkillRemoveEquipSkill returns. It clears nothing itself, so
// calling it again without Empty would list the cards twice.
void SkillsReplacePanel::CreateAllSkills() {
    GameObject* tpl = skillCardItem.get();
    engine::Transform* parent = content.get();
    if (!tpl || !parent) {
        engine::Log::Error("SkillsReplacePanel: no card template or list parent; the list stays empty");
        return;
    }
    const auto cards = CardManager::GetSkillRemoveEquipSkill();
    for (SkillType card : cards.keys) {
        const int type = static_cast<int>(card);
        GameObject* go = engine::Instantiate(tpl, static_cast<engine::Transform*>(nullptr));
        EngineHelper::MyUISetParent(go, parent);
        go->SetActive(true);
        auto* view = go->GetComponent<ReplaceCardItem>();
        // The copies share one template, so the first failure ends the loop; the copy is destroyed
        // to leave no blank cell in the grid.
        if (!view) {
            engine::Log::Error("SkillsReplacePanel: the card template has no ReplaceCardItem");
            engine::Object::DestroyImmediate(go);
            return;
        }
        view->Init(this, type, false, false);
        skillCardList.emplace_back(view);
    }
}

// Finds the picked view by address among the panel's own cards. A null or foreign script matches
// nothing and leaves the earlier pick and view as they are.
void SkillsReplacePanel::SelectCard(ManagerItem* script) {
    for (const auto& item : skillCardList) {
        ReplaceCardItem* card = item.get();
        if (!card || card != script) continue;
        kit::Show(ReplaceNode, true);
        currentSelect = card->skillShowInfo;
        oldSkillType_ = card->skillType();
        ShowReplaceInfo(currentSelect);
        return;
    }
}

// Fills both cards and starts with the offered one enlarged and described, the same state as a
// click on card 2. Without a row the owned card is set up with type 0.
void SkillsReplacePanel::ShowReplaceInfo(const std::shared_ptr<const SkillTableInfo>& skillShowInfo) {
    if (CardItem* owned = cardItems[0].get()) owned->Init(nullptr, skillShowInfo ? skillShowInfo->Id() : 0, false);
    if (CardItem* offered = cardItems[1].get()) offered->Init(nullptr, newSkillType_, true);
    if (SkillData) Vrel::ExTools::AutoToText(skillInfo.get(), SkillData->NextDesc());
    SetCompareScales(1.0f, CardItem::kSelectScale);
    Vrel::ExTools::LayoutHGroupRefresh(contentParent.get());
}

// Moves the description and the emphasis between the cards: 1 shows the owned card's Desc, 2 the
// offered card's NextDesc. Other numbers only refresh the layout.
void SkillsReplacePanel::OnClick_ClickOneFromTwoShowCard(int num) {
    if (num == 2) {
        if (SkillData) Vrel::ExTools::AutoToText(skillInfo.get(), SkillData->NextDesc());
        SetCompareScales(1.0f, CardItem::kSelectScale);
    } else if (num == 1) {
        if (currentSelect) Vrel::ExTools::AutoToText(skillInfo.get(), currentSelect->Desc());
        SetCompareScales(CardItem::kSelectScale, 1.0f);
    }
    Vrel::ExTools::LayoutHGroupRefresh(contentParent.get());
}

void SkillsReplacePanel::SetCompareScales(float owned, float offered) {
    SetScale(cardItems[0], owned);
    SetScale(cardItems[1], offered);
}

void SkillsReplacePanel::OKClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (oldSkillType_ == 0) {
        // Nothing picked to give up: the confirm control is only reachable from the comparison.
        engine::Log::Warning("SkillsReplacePanel: confirm without a picked card; nothing swapped");
        return;
    }
    // Copied so the delayed animation keeps this swap's type even if Init stores another offer
    // before the delay ends.
    const int newType = newSkillType_;
    // The swap and what the offer's opener does with it (a price, a reward cell) land together.
    Vrel::DataCoder::Group together;
    // Asked before AddSkill, since afterwards the new card would look like one already had.
    if (!CardManager::HavedSkill(static_cast<SkillType>(newType)))
        Vrel::VrelExtend::DelayCall(
            this, kFirstCardDelay,
            [newType] {
                if (JumpAni* jump = JumpAni::Instance.get()) jump->FirstGetCard(newType);
            },
            false);
    CardManager::RemoveSkill(static_cast<SkillType>(oldSkillType_), false);
    CardManager::AddSkill(static_cast<SkillType>(newType), CardSource::SelfChosen);
    if (UIManager* ui = UIManager::GetInstance()) ui->ShowTip(Vrel::VrelExtend::ToText("飘分提示_替换成功"), 1, 300);
    // Moved to a local before closing: the callback may start a new offer on this panel, and Init
    // would then overwrite the very function being run.
    auto done = std::move(callBack);
    callBack = nullptr;
    Close();
    kit::Show(ReplaceNode, false);
    // Runs last but still within the scope of the group above, so what it saves belongs to the
    // same group.
    if (done) done();
}

// Goes back to the list without dropping the pick; the next SelectCard overwrites it.
void SkillsReplacePanel::CloseClick() {
    Vrel::ExTools::ButtonClickSound("button_cancle");
    kit::Show(ReplaceNode, false);
}

void SkillsReplacePanel::ClosePanel() {
    Vrel::ExTools::ButtonClickSound("button_cancle");
    callBack = nullptr;
    Close();
}

// ---- template ----

namespace {

using UiSprite::kWhite;
const engine::Color kPanelColour{0.13f, 0.15f, 0.2f, 0.96f};

// PanelRoot supplies the root node and the component; the nodes the methods need are then stored
// in its widget fields. The tree is returned inactive.
std::shared_ptr<GameObject> BuildSkillsReplacePanel() {
    UiNode root;
    SkillsReplacePanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::SkillsReplacePanel, root, p);
    UiNode body = root.Child(BaseUIForm::kMainChild);
    body.Corner(TextAnchor::MiddleCenter, {1000, 1400}).Image(kWhite, kPanelColour);
    body.Child("I18n_替换技能_标题").Top(90, 20).Text("", 40);

    // The list of the hero's cards, a grid under a scroll view.
    UiNode scroll = body.Child("scroll");
    scroll.Stretch(30, 30, 130, 160);
    UiNode list = scroll.Scroll(true, false);
    // Three columns of 300 with two gaps of 20 take 940 of the body's 1000 units.
    list.Grid({300, 420}, {20, 20}, 3).Fit(false, true);
    list.Child(SkillsReplacePanel::kBaseNode).Size(0, 0).Element(0, 0);
    p->content = Ref<engine::Transform>(list.go()->transform());
    // The card template lives inside the panel's template, inactive.
    UiNode cardTpl = body.Child("skillCardItem");
    cardTpl.Corner(TextAnchor::MiddleCenter, {300, 420});
    MakeCardView(cardTpl, true);
    cardTpl.go()->SetActive(false);
    kit::Bind(p->skillCardItem, cardTpl);
    kit::Bind(p->closeBtn,
              kit::BackButton(body, "btn_close", TextAnchor::LowerCenter, {240, 90}, {0, 40}, "通用_关闭"));

    // The comparison: the owned card beside the new one, the description and the two controls.
    UiNode compare = body.Child("ReplaceNode");
    compare.Stretch().Image(kWhite, kPanelColour);
    UiNode row = compare.Child("contentParent");
    // Two cards of 300 with 80 between them take 680 of the 900 units, which leaves room to
    // enlarge one.
    row.Corner(TextAnchor::UpperCenter, {900, 600}, {0, -140}).Horizontal(80, {}, TextAnchor::MiddleCenter);
    kit::Bind(p->contentParent, row);
    for (int i = 0; i < 2; ++i) {
        UiNode card = row.Child(i == 0 ? "cardItem0" : "cardItem1");
        card.Size(300, 420).Element(300, 420);
        p->cardItems[static_cast<size_t>(i)] = Ref<CardItem>(MakeCardView(card, false));
    }
    kit::Bind(p->skillInfo,
              compare.Child("skillInfo").Corner(TextAnchor::MiddleCenter, {860, 240}, {0, -260}).Text("", 30));
    p->okBtn =
        Ref<GameObject>(ButtonNode(compare, "btn_ok", TextAnchor::LowerRight, {240, 90}, {-80, 40}, "通用_确定"));
    kit::Bind(p->backBtn,
              kit::BackButton(compare, "btn_back", TextAnchor::LowerLeft, {240, 90}, {80, 40}, "通用_返回"));
    kit::Bind(p->ReplaceNode, compare);
    compare.go()->SetActive(false);
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterSkillsReplacePanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::SkillsReplacePanel), BuildSkillsReplacePanel);
}
