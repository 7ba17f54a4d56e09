/*
 * Lets the player open one box or walk on, and passes the room at most once per Init. OpenBox
 * checks the price, draws the box and its rewards, takes the medals, then hands the rewards to the
 * reveal, whose callback comes back through SelectOver. A failed draw or reveal ends in Fail,
 * which returns the medals and leaves the room. Two flags steer this: opened_ blocks a second
 * opening and walking on, passed_ blocks passing again. The template builder at the end creates
 * the nodes and buttons.
 */
#include "battle/screens/TreasureBoxPanel.h"

#include <cmath>
#include <stdexcept>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/screens/BtnItemAni.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/WeightInfo.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "player/ItemTables.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "run/RoomEventManager.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Rounds a stat of the current hero, or gives 0 without a registry or hero. In the default
// rounding mode halves go to the even side: 1.6 gives 2, and so does 2.5.
int HeroNearest(SkillAttribute attribute) {
    CharacterManager* registry = CharacterManager::instance.get();
    CharacterBase* hero = registry ? registry->CurrentControllerPalyer.get() : nullptr;
    return hero ? static_cast<int>(std::lrint(hero->Final(attribute))) : 0;
}

void Tip(const std::string& text) {
    if (UIManager* ui = UIManager::GetInstance()) ui->ShowTip(text, 1, 300);
}

// One box of a box library into `boxID`, with its row checked.
void DrawBox(int library, int& boxID) {
    // The library row holds the weighted boxes, and the drawn entry gives the box id. boxID is set
    // before the last check, so a missing box row is reported under its own number; earlier
    // failures leave the caller's value.
    const auto row = UIDataManager::GetMiscInfo(library);
    if (!row) throw std::runtime_error("the misc table has no box library " + std::to_string(library));
    const std::vector<BoxRoomLibUnit>& boxes = row->boxRoomWeight;
    const auto picked = Vrel::WeightInfo::GetRandomInfo(boxes);
    if (!picked) throw std::runtime_error("box library " + std::to_string(library) + " gives no box");
    boxID = picked->boxID;
    if (!UIDataManager::GetMiscInfo(boxID))
        throw std::runtime_error("the misc table has no box row " + std::to_string(boxID));
}

} // namespace

void TreasureBoxPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void TreasureBoxPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("madelNum", madelNum);
}

void TreasureBoxPanel::Awake() {
    BaseUIForm::Awake();
    Ref<TreasureBoxPanel> self(this);
    if (BtnItemAni* pay = payCoinNode.get())
        if (engine::Button* b = pay->button.get())
            OnButtonClick(b->gameObject(), [self] {
                if (TreasureBoxPanel* p = self.get()) p->OpenBox(0);
            });
    OnButtonClick(btnFree.get(), [self] {
        if (TreasureBoxPanel* p = self.get()) p->OpenBox(1);
    });
    BindClick(btnForward.get(), this, &TreasureBoxPanel::GoForward);
}

// Clears both flags so the panel can serve another room; without this, a used panel would ignore
// its buttons.
void TreasureBoxPanel::Init() {
    opened_ = false;
    passed_ = false;
    Vrel::MusicManager::PlaySoundMustPlay("Sound/box_show");
    RefreshPayButton();
    TipsAni(0);
}

void TreasureBoxPanel::RefreshPayButton() {
    BtnItemAni* pay = payCoinNode.get();
    if (!pay) return;
    BattleDataManager* run = BattleDataManager::instance.get();
    // Exactly the price is enough: 99 medals count as poor, 100 don't. Having no battle data
    // counts as poor too.
    const bool poor = !run || run->BattleMedal.Value() < kBoxPrice;
    pay->SetImagesGrey(poor);
    pay->SetBtnTextList(poor);
    pay->SetFirstOutlineColor(poor ? "342e2e" : "125932");
    if (engine::Image* ray = pay->raybtnImg.get()) ray->setRaycastTarget(!poor);
    if (engine::Button* b = pay->button.get()) b->setInteractable(!poor);
}

void TreasureBoxPanel::OpenBox(int type) {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // Stops a second click from drawing or charging again while the reveal is up.
    if (opened_ || passed_) return;
    const bool paid = type == 0;
    BattleDataManager* run = BattleDataManager::instance.get();
    // Checked again here because the button's state dates from Init and the medals may have
    // changed since.
    if (paid && (!run || run->BattleMedal.Value() < kBoxPrice)) {
        Tip(Vrel::VrelExtend::ToText(kNotEnoughTip));
        return;
    }
    opened_ = true;
    int boxID = 0;
    std::vector<ItemInfo> rewards;
    // Everything is drawn before any medal is taken.
    try {
        DrawBox(paid ? kPaidLibrary : kFreeLibrary, boxID);
        RoomEventManager& rooms = RoomEventManager::Instance();
        madelNum = rooms.GetBoxRoomRewardMedal(boxID) + HeroNearest(SkillAttribute::ChestExtraCoins);
        // One prop plus the hero's rounded bonus: a stat of 1.6 asks for 3.
        propTypes = rooms.GetBoxRoomRewardProps(boxID, 1 + HeroNearest(SkillAttribute::ChestExtraProps));
        skillTypes = rooms.GetBoxRoomRewardSkills(boxID, 1, true);
        // Empty parts are left out, so the reveal gets no entry for zero medals or an empty list.
        if (madelNum > 0) rewards.emplace_back(madelNum, static_cast<int32_t>(ItemType::Medal));
        if (!propTypes.empty()) rewards.push_back(ItemInfo::Props(propTypes));
        if (!skillTypes.empty()) rewards.push_back(ItemInfo::Skills(skillTypes));
    } catch (const std::exception& e) {
        // Nothing has been paid yet, hence a refund of 0.
        Fail(boxID, e.what(), 0);
        return;
    }
    // The price, the reveal's cells and, cell by cell, their grants land together, so a run
    // stopped before the last cell is taken shows them again.
    Vrel::DataCoder::Group together;
    int taken = 0;
    if (paid) {
        const int before = run->BattleMedal.Value();
        run->AddUserMedal(-kBoxPrice, false);
        // Measured from the balance instead of assumed: 250 going to 150 gives 100, so a refund
        // returns just what left.
        taken = before - run->BattleMedal.Value();
    }
    Tip(Vrel::VrelExtend::ToText(kBoxTipPrefix + std::to_string(boxID)));
    UIManager* ui = UIManager::GetInstance();
    OpenBoxPanel* reveal = ui ? ui->OpenUIForms<OpenBoxPanel>(UIPanelType::OpenBoxPanel) : nullptr;
    if (!reveal) {
        Fail(boxID, "the reward reveal did not open", taken);
        return;
    }
    // The reveal's callback holds a checked reference, as it may run after this panel is gone.
    Ref<TreasureBoxPanel> self(this);
    try {
        reveal->Init(
            rewards,
            [self] {
                if (TreasureBoxPanel* p = self.get()) p->SelectOver();
            },
            false);
        RoomEventManager::Instance().KeepRevealedRewards(*reveal, rewards);
    } catch (const std::exception& e) {
        // The callback is dropped first so that closing the reveal can't reach SelectOver; Fail
        // passes the room itself.
        reveal->callBack = nullptr;
        ui->CloseUIForms(UIPanelType::OpenBoxPanel);
        Fail(boxID, e.what(), taken);
    }
}

// Ends a failed opening. Passing the room and closing here matters because opened_ stays set, so
// neither opening nor walking on would work any more.
void TreasureBoxPanel::Fail(int boxID, const std::string& what, int refund) {
    engine::Log::Error(kErrorPrefix + std::to_string(boxID) + " " + what);
    if (refund > 0)
        if (BattleDataManager* run = BattleDataManager::instance.get()) {
            // Given back as it was taken: no medal bonus applies to a refund.
            run->SetCurMedal(run->BattleMedal.Value() + refund);
            run->AddUserMedal(0, false);
        }
    PassRoom();
    BaseUIForm::Close();
}

void TreasureBoxPanel::PassRoom() {
    if (passed_) return;
    // Set before the call, so a PassOneRoom that leads back here finds the room already passed.
    passed_ = true;
    RoomEventManager::Instance().PassOneRoom(-1, true);
}

void TreasureBoxPanel::GoForward() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // Once a box is open the way out is the reveal's callback, so walking on is refused.
    if (passed_ || opened_) return;
    PassRoom();
    BaseUIForm::Close();
}

void TreasureBoxPanel::SelectOver() {
    // After a failure the room is already passed, and a late callback must not close the panel
    // again.
    if (passed_) return;
    PassRoom();
    BaseUIForm::Close();
}

void TreasureBoxPanel::TipsAni(float delay) {
    GameObject* node = tipsNode.get();
    if (!node) return;
    // Ends a running animation before the scale is read; a half-grown scale read here would become
    // the new full size.
    engine::Tweens::Kill(node, true);
    engine::Transform* t = node->transform();
    const engine::Vector3 s = t->localScale();
    t->setLocalScale({0, 0, 0});
    const Ref<GameObject> held(node);
    auto seq = engine::Tweens::NewSequence();
    seq->AppendInterval(delay)
        .Append(engine::Tweens::Scale(t, s, 0.6f))
        .SetEase(engine::Ease::InOutCubic)
        .SetUpdate(true)
        .SetTarget(node)
        .OnComplete([held, s] {
            if (GameObject* g = held.get()) g->transform()->setLocalScale(s);
        });
}

// ---- template ----

namespace {

using UiSprite::kWhite;

std::shared_ptr<GameObject> BuildTreasureBoxPanel() {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode root;
    TreasureBoxPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::TreasureBoxPanel, root, p);
    UiNode body = root.Child(BaseUIForm::kMainChild);
    body.Corner(TextAnchor::MiddleCenter, {1000, 1100}).Image(kWhite, {0.13f, 0.15f, 0.2f, 0.96f});

    UiNode box = body.Child("prefabs");
    // Takes no raycasts, so the picture can't catch clicks.
    box.Corner(TextAnchor::MiddleCenter, {360, 300}, {0, 180}).Image(kWhite, {0.55f, 0.38f, 0.15f, 1}).NoRaycast();
    kit::Bind(p->prefabs, box);
    UiNode tips = body.Child("tipsNode");
    tips.Corner(TextAnchor::UpperCenter, {900, 120}, {0, -40});
    tips.Child("I18n_宝箱房_提示").Stretch().Text("", 34).NoRaycast();
    kit::Bind(p->tipsNode, tips);

    UiNode pay = body.Child("payCoinNode");
    pay.Corner(TextAnchor::MiddleCenter, {420, 110}, {0, -120});
    p->payCoinNode = Ref<BtnItemAni>(BuildBtnItemAni(pay, "宝箱房_按钮_付费", {}));
    // The three buttons stand at -120, -260 and -400, so their heights of 110, 100 and 100 leave
    // gaps of 35 and 40.
    p->btnFree = Ref<GameObject>(
        ButtonNode(body, "BtnFree", engine::TextAnchor::MiddleCenter, {300, 100}, {0, -260}, "宝箱房_按钮_免费"));
    p->btnForward = Ref<GameObject>(
        ButtonNode(body, "BtnForward", engine::TextAnchor::MiddleCenter, {300, 100}, {0, -400}, "宝箱房_按钮_前进"));
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterTreasureBoxPanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::TreasureBoxPanel), BuildTreasureBoxPanel);
}
