/*
 * Runs the camp room's screen: it offers options, carries out the tapped one and passes the room
 * when the player rests or leaves. Init clears the last camp's state, shows the entries, then
 * hides those that the hero's attributes, props or the tutorial rule out. Excavating, purifying
 * and training end in ShowDaytime, which marks the entry as used under a blackout and filters the
 * entries again. Resting goes through it too, but ends in HealAndLeave. Rest and Close share
 * leaving_, so the room is passed once. The template at the end builds the entries in the order of
 * the Entry enum.
 */
#include "run/CampPanel.h"

#include <algorithm>

#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/BattleRunSeams.h"
#include "battle/screens/BtnItemAni.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/ItemShowLayout.h"
#include "battle/screens/PropPanels.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/SkillAttribute.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UserDataManager.h"
#include "run/ForgePanel.h"
#include "run/GameManager.h"
#include "run/PurifyPanel.h"
#include "run/RoomEventManager.h"
#include "run/TransitionPanel.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using A = SkillAttribute;

namespace {

CharacterBase* Hero() { return CharacterManager::ControlledHero(); }
// Reads 0 without a controlled hero, so tests of the form Attr(...) > 0 then treat the option as
// not owned.
float Attr(A a) {
    CharacterBase* hero = Hero();
    return hero ? hero->GetAttributesValue(a, true) : 0.0f;
}

bool InBattleGuide() {
    UserDataManager* user = UserDataManager::instance();
    return user && user->InBattleGuide();
}

void RoomMusic(bool play) {
    Vrel::MusicManager* music = Vrel::MusicManager::instance.get();
    if (!music) return;
    if (play)
        music->PlayRoomMusic(CampPanel::kRoomMusic, true);
    else
        music->StopRoomMusic();
}

void PlayStrip(GameTimePoint point) {
    if (ItemShowLayout* strip = ItemShowLayout::instance.get()) strip->SetAllItemStatusByGameTimePoint(point);
}

// Gives null, with an error in the log, when there is no manager or the panel does not open.
// Callers must check the result before they call Init on it.
template <class P> P* Open(UIPanelType type) {
    UIManager* ui = UIManager::GetInstance();
    P* panel = ui ? ui->OpenUIForms<P>(type) : nullptr;
    if (!panel) engine::Log::Error("CampPanel: " + std::string(UIPanelTypeName(type)) + " did not open");
    return panel;
}

void Tip(const std::string& key, int number) {
    UIManager* ui = UIManager::GetInstance();
    if (!ui) return;
    ui->ShowTip(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText(key), number), 1, 300, false);
}

} // namespace

void CampPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

// Used options, the drawn prop and leaving_ are not visited: Init resets them, so a new camp does
// not depend on stored values.
void CampPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("camps", camps);
    v("NeedCostCoin", NeedCostCoin);
}

void CampPanel::Awake() {
    BaseUIForm::Awake();
    // The position in this table is the index into HideList, so its order must match the Entry
    // enum and the order in which BuildCampPanel adds the buttons. Swapping two rows would make a
    // button run another option's action. The held-back seventh entry has no action.
    void (CampPanel::*const actions[])() = {&CampPanel::Rest,         &CampPanel::UpgradeCard, &CampPanel::Excavate,
                                            &CampPanel::Purification, &CampPanel::AddAttack,   &CampPanel::Close};
    for (int i = 0; i < static_cast<int>(std::size(actions)); ++i)
        if (GameObject* go = EntryObject(i))
            if (auto* ani = go->GetComponent<BtnItemAni>(); ani && ani->button)
                BindClick(ani->button->gameObject(), this, actions[i]);
    BindClick(guideBtn.get(), this, &CampPanel::ShowGuideUpgrade);
    BindClick(BtnSkip.get(), this, &CampPanel::Skip);
}

// An index out of range gives null; ShowDaytime relies on this when it asks for -1.
GameObject* CampPanel::EntryObject(int index) const {
    return index >= 0 && index < static_cast<int>(HideList.size()) ? HideList[static_cast<size_t>(index)].get()
                                                                   : nullptr;
}

// The order matters. The lists are cleared first because CheckItemHide reads them; Empty then
// shows the entries again, CheckItemHide takes away those not on offer, and the animation comes
// last because it counts the entries still shown.
void CampPanel::Init() {
    isSelectBtnList.clear();
    excavateProps_.clear();
    leaving_ = false;
    NeedCostCoin = 0;
    kit::Show(BtnSkip, false);
    RoomMusic(true);
    Empty();
    CheckItemHide();
    ShowBtnItemAni(0);
    TipsAni(0);
}

void CampPanel::Empty() {
    if (engine::Image* image = campImage.get()) image->setSprite(camps[0]);
    Vrel::ExTools::AutoToText(Tips.get(), kTips);
    // Counting with i + 1 copes with an empty list, where size() - 1 would wrap round to a huge
    // unsigned value. The last entry is left out and hidden below.
    for (size_t i = 0; i + 1 < HideList.size(); ++i) kit::Show(HideList[i], true);
    if (GameObject* upgrade = EntryObject(kUpgrade))
        if (auto* ani = upgrade->GetComponent<BtnItemAni>()) {
            // Undoes the grey look a former camp may have left; CheckItemHide sets it again when
            // no card can be upgraded.
            if (engine::Image* ray = ani->raybtnImg.get()) ray->setRaycastTarget(true);
            ani->SetImagesGrey(false);
            ani->SetBtnTextList(false);
        }
    if (!HideList.empty()) kit::Show(HideList.back(), false);
}

// Hides entries of HideList but does not switch a hidden one back on, so it can run again after an
// option is used. Showing them again is Empty's work.
void CampPanel::CheckItemHide() {
    Vrel::ExTools::AutoToText(restText.get(), Attr(A::CampGainSkill) > 0 ? kRestWithCard : kRestPlain);
    auto hide = [this](int index) {
        if (GameObject* go = EntryObject(index)) go->SetActive(false);
    };
    // In the tutorial rest is the one entry left: the loop hides indexes 1 to 5, and guideBtn
    // stands in for the upgrade button and answers a tap with a hint.
    if (InBattleGuide()) {
        for (int i = kUpgrade; i <= kLeave; ++i) hide(i);
        kit::Show(guideBtn, true);
    } else {
        kit::Show(guideBtn, false);
        if (GameObject* upgrade = EntryObject(kUpgrade))
            if (auto* ani = upgrade->GetComponent<BtnItemAni>()) {
                // The upgrade entry is greyed rather than hidden. Its raycast target goes off at
                // the same time, and Offers reads that flag to refuse the forge.
                const bool grey = CardManager::GetCanUpgradeSkill().empty() || Attr(A::CampCannotUpgradeSkill) > 0;
                if (engine::Image* ray = ani->raybtnImg.get()) ray->setRaycastTarget(!grey);
                ani->SetImagesGrey(grey);
                ani->SetBtnTextList(grey);
            }
        if (Attr(A::CampDigProp) <= 0) {
            hide(kExcavate);
        } else if (EntryObject(kExcavate) && EntryObject(kExcavate)->activeSelf()) {
            // Offered only when the room's prop pool yields a prop: drawn now, offered on the tap.
            if (excavateProps_.empty()) excavateProps_ = RoomEventManager::Instance().GetRoomRewardProps(1, -1);
            // An empty draw hides the entry. A prop that was drawn stays in excavateProps_, so
            // another pass of this check before the tap keeps it.
            if (excavateProps_.empty()) hide(kExcavate);
        }
        if (CardManager::GetCharacterProp(PropProperty::Curse).empty() || Attr(A::CampRemoveCurse) <= 0) hide(kPurify);
        if (Attr(A::CampUpgradeAttack) <= 0) hide(kTrain);
    }
    // Used entries go last, because the attributes that offer them still hold after use and the
    // tests above would leave them on show.
    for (const auto& used : isSelectBtnList)
        if (GameObject* go = used.get()) go->SetActive(false);
}

bool CampPanel::Offers(Entry entry) const {
    GameObject* go = EntryObject(entry);
    if (!go || !go->activeSelf()) return false;
    // Training marks its entry at the tap, before the entry is hidden, so a button still on show
    // can already be used up.
    for (const auto& used : isSelectBtnList)
        if (used.get() == go) return false;
    if (entry != kUpgrade) return true;
    auto* ani = go->GetComponent<BtnItemAni>();
    // A missing animation component or image counts as touchable.
    return !ani || !ani->raybtnImg || ani->raybtnImg->raycastTarget();
}

void CampPanel::ShowBtnItemAni(float delay) {
    int k = 0;
    for (const auto& entry : HideList) {
        GameObject* go = entry.get();
        if (!go || !go->activeSelf()) continue;
        ++k;
        if (auto* ani = go->GetComponent<BtnItemAni>()) ani->ShowNode(delay + 0.2f * static_cast<float>(k));
    }
}

void CampPanel::TipsAni(float delay) {
    GameObject* tips = tipsNode.get();
    if (!tips) return;
    engine::Transform* t = tips->transform();
    // The kill must come before the scale is read: the OnKill of a running sequence puts the full
    // scale back. Read first, a half-grown scale would become the new end value.
    engine::Tweens::Kill(tips);
    const engine::Vector3 scale = t->localScale();
    t->setLocalScale({0, 0, 0});
    auto seq = engine::Tweens::NewSequence();
    seq->AppendInterval(delay).Append(engine::Tweens::Scale(t, scale, 0.6f));
    seq->SetEase(engine::Ease::InOutCubic).SetUpdate(true).SetTarget(tips);
    const Ref<GameObject> held(tips);
    seq->OnKill([held, scale] {
        if (GameObject* g = held.get()) g->transform()->setLocalScale(scale);
    });
}

// Turns the room to day under a cover, then runs the follow-up. The picture, the used mark and the
// entries change inside the covered callback, so the player does not see them jump. If the panel
// is gone by then, the follow-up is dropped too.
void CampPanel::ShowDaytime(Option option, std::function<void()> then) {
    RoomMusic(false);
    Ref<CampPanel> self(this);
    auto covered = [self, option, then] {
        CampPanel* p = self.get();
        if (!p) return;
        if (engine::Image* image = p->campImage.get()) image->setSprite(p->camps[1]);
        // Rest maps to -1 and marks nothing: the camp ends after it, so there is no entry to hold
        // back.
        const int entry = option == Option::Excavate ? kExcavate
                          : option == Option::Train  ? kTrain
                          : option == Option::Purify ? kPurify
                                                     : -1;
        if (GameObject* go = p->EntryObject(entry)) p->isSelectBtnList.emplace_back(go);
        kit::Show(p->guideBtn, false);
        p->ShowBtnItemAni(0.4f);
        p->TipsAni(0.4f);
        p->CheckItemHide();
        // Comes after the camp's own changes because it may close the panel, as the rest's healing
        // does.
        if (then) then();
    };
    if (JumpAni* blank = JumpAni::Instance.get()) {
        blank->ShowBlankAni(covered, 1, 0.2f);
        return;
    }
    // Without the battle screen's blackout the scene curtain covers the change (at once without one).
    TransitionPanel::ShowAniOrRun([covered] {
        covered();
        TransitionPanel::HideAniOrRun(nullptr, true);
    });
}

// Works out the healing at the tap, may offer a card first, and passes the amount through
// ShowDaytime to HealAndLeave. Meanwhile leaving_ blocks a second tap and the leave button.
void CampPanel::Rest() {
    if (leaving_) return;
    Vrel::MusicManager::PlaySoundMustPlay("Sound/hero_rest");
    // Matches the progress 2 that OpenUIAnim sets at step 103.
    if (InBattleGuide() && GuideManager::stepNum == 103 && GuideManager::progress == 2) GuideManager::GuideCampFinish();
    // The fraction is cut off here and again after the endless factor. A ratio of 0.25 with 90
    // MaxHp is 22.5 and gives 22; a factor of 0.75 makes that 16.5, so 16.
    int amount = static_cast<int>(Attr(A::CampHealRatio) * Attr(A::MaxHp));
    if (GameManager::gameSchemaType == GameSchemaType::EndlessDeepSchema)
        amount = static_cast<int>(EndLessDeepManager::EndLessCampRoomHpDiscount() * static_cast<float>(amount));
    leaving_ = true;
    Ref<CampPanel> self(this);
    auto heal = [self, amount] {
        if (CampPanel* p = self.get()) p->HealAndLeave(amount);
    };
    // The sure attribute is tested first; when it holds, no gameplay random number is used up.
    // Otherwise the chance must exceed the roll: 0.3 wins against 0.2 and loses against 0.5.
    const bool offerCard = Attr(A::CampGainSkill) > 0 ||
                           Attr(A::CampExtraSkillChoiceChance) > engine::Random::Gameplay().Range(0.0f, 1.0f);
    CardSelectPanel* picker = nullptr;
    if (offerCard) {
        const std::vector<SkillType> cards = RoomEventManager::Instance().GetRoomRewardSkills(1, true, -1);
        if (!cards.empty()) picker = Open<CardSelectPanel>(UIPanelType::CardSelectPanel);
        if (picker) {
            auto daytime = [self, heal] {
                if (CampPanel* p = self.get()) p->ShowDaytime(Option::Rest, heal);
            };
            // The same callback fills both slots, so whichever one the picker runs leads on to the
            // day picture and the healing.
            picker->Init(SelectPanelType::GiveOne, cards, daytime, daytime, 1);
        } else if (cards.empty()) {
            engine::Log::Warning("CampPanel: the camp's card pool gave no card; the rest heals only");
        }
    }
    // With no offer, an empty pool or a picker that did not open, the rest goes straight on.
    // Otherwise the player would be stuck, as leaving_ already blocks both ways out.
    if (!picker) ShowDaytime(Option::Rest, heal);
}

void CampPanel::HealAndLeave(int amount) {
    Tip("飘分提示_回复血量", amount);
    RoomMusic(false);
    {
        // The rest's healing lands with the room's pass: the fight's report of the new HP is taken
        // now, not at the frame's end, so a kill between them cannot pass the room unhealed.
        Vrel::DataCoder::Group together;
        if (CharacterBase* hero = Hero()) hero->ReplyHp(amount, ReplyType::Rest);
        AchievementManager::AddEveryDayTaskProgerss(EveryDayTaskType::CampRests, 1);
        DrainFightEvents();
        RoomEventManager::Instance().PassOneRoom(-1, true);
    }
    // Names the base class because this class's own Close returns at once when leaving_ is set.
    BaseUIForm::Close();
}

// The entry is not marked as used, so the forge can be opened again during the same camp.
void CampPanel::UpgradeCard() {
    if (!Offers(kUpgrade)) return;
    Vrel::MusicManager::PlaySoundMustPlay("Sound/ui_forge");
    if (auto* forge = Open<GoldForgePanel>(UIPanelType::GoldForgePanel)) forge->Init(this, nullptr, true);
}

void CampPanel::Excavate() {
    if (!Offers(kExcavate)) return;
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // Takes the kept prop out of the member. The clear is needed because a moved-from vector has
    // no guaranteed content.
    std::vector<PropType> props = std::move(excavateProps_);
    excavateProps_.clear();
    if (props.empty()) props = RoomEventManager::Instance().GetRoomRewardProps(1, -1);
    if (props.empty()) {
        engine::Log::Warning("CampPanel: the camp's prop pool gave no prop; nothing to excavate");
        kit::Show(HideList[kExcavate], false);
        return;
    }
    kit::Show(BtnSkip, true);
    auto* offer = Open<PropInfoPanel>(UIPanelType::PropInfoPanel);
    if (!offer) return;
    Ref<CampPanel> self(this);
    // The option counts as used when the offer reports back, not at the tap.
    offer->Init(PropPanelType::Get, props.front(), [self] {
        CampPanel* p = self.get();
        if (!p) return;
        kit::Show(p->BtnSkip, false);
        p->ShowDaytime(Option::Excavate, nullptr);
    });
}

// Turning the prop down still spends the excavation: after closing the offer it runs the same
// change to day as taking it.
void CampPanel::Skip() {
    Vrel::ExTools::CloseButtonSound();
    kit::Show(BtnSkip, false);
    if (UIManager* ui = UIManager::GetInstance()) ui->CloseUIForms(UIPanelType::PropInfoPanel);
    ShowDaytime(Option::Excavate, nullptr);
}

void CampPanel::Purification() {
    if (!Offers(kPurify)) return;
    Vrel::ExTools::ButtonClickSound("button_click_2");
    auto* purify = Open<PurifyPanel>(UIPanelType::PurifyPanel);
    if (!purify) return;
    Ref<CampPanel> self(this);
    // Purifying is marked as used when the panel calls back, so opening the panel does not by
    // itself spend it.
    purify->Init([self] {
        if (CampPanel* p = self.get()) p->ShowDaytime(Option::Purify, nullptr);
    });
}

void CampPanel::AddAttack() {
    if (!Offers(kTrain)) return;
    Vrel::ExTools::ButtonClickSound("button_click_2");
    CharacterBase* hero = Hero();
    // The tip below shows the gain that AddAttribute returns, with the fraction cut off; without a
    // hero it shows 0.
    const float gain = hero ? CardManager::AddAttribute(hero, A::Attack, SkillAttributeType::PercentOfBase,
                                                        Attr(A::CampAttackUpgradeValue))
                            : 0.0f;
    Tip("飘分提示_攻击力提高", static_cast<int>(gain));
    // Used at the tap: a second tap during the lock trains no more.
    if (GameObject* go = EntryObject(kTrain)) isSelectBtnList.emplace_back(go);
    UIManager* ui = UIManager::GetInstance();
    // Touches are blocked for kTrainLock, one second. The callback lifts the block before it looks
    // for the panel, so the unlock there does not hinge on the panel.
    if (ui) ui->ChangeCurrentCanvasGroupBlocksRaycasts(false);
    Ref<CampPanel> self(this);
    Vrel::VrelExtend::DelayCall(
        this, kTrainLock,
        [self] {
            if (UIManager* u = UIManager::GetInstance()) u->ChangeCurrentCanvasGroupBlocksRaycasts(true);
            if (CampPanel* p = self.get()) p->ShowDaytime(Option::Train, nullptr);
        },
        false);
}

void CampPanel::ShowGuideUpgrade() {
    Vrel::ExTools::FailButtonSound();
    if (UIManager* ui = UIManager::GetInstance())
        ui->ShowBubble(1, "飘分提示_序章解锁", guideBtn.get(), static_cast<BubbleDir>(2), 350,
                       engine::TextAnchor::MiddleCenter);
}

// Shares leaving_ with Rest, so a second tap, or leaving during a rest, cannot pass the room
// twice.
void CampPanel::Close() {
    if (leaving_) return;
    leaving_ = true;
    RoomMusic(false);
    Vrel::ExTools::ButtonClickSound("button_click_2");
    RoomEventManager::Instance().PassOneRoom(-1, true);
    BaseUIForm::Close();
}

void CampPanel::OpenUIAnim() {
    PlayStrip(GameTimePoint::EnterCamp);
    BaseUIForm::OpenUIAnim();
    if (InBattleGuide()) {
        // A tenth of a second after opening, progress moves from 1 to 2 and the guide is pointed
        // at the rest entry. Rest looks for that 2 to finish this part of the guide.
        if (GuideManager::stepNum == 103 && GuideManager::progress == 1) {
            Ref<CampPanel> self(this);
            Vrel::VrelExtend::DelayCall(
                this, 0.1f,
                [self] {
                    GuideManager::progress = 2;
                    if (CampPanel* p = self.get()) GuideManager::GuideInCamp(p->EntryObject(kRest));
                },
                false);
        }
    } else {
        GuideManager::SetGuideStep(115, EntryObject(kUpgrade), nullptr);
    }
}

float CampPanel::CloseUIAnim() {
    PlayStrip(GameTimePoint::LeaveCamp);
    return BaseUIForm::CloseUIAnim();
}

// ---- template ----

namespace {

using engine::TextAnchor;
using engine::UiNode;
using UiSprite::kWhite;
constexpr const char* kNight = "UI/Camp/camp_night";
constexpr const char* kDay = "UI/Camp/camp_day";

std::shared_ptr<GameObject> BuildCampPanel() {
    UiNode body;
    CampPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::CampPanel, body, p, 0, 0);
    body.Image(kWhite, {0.05f, 0.06f, 0.1f, 0.95f});
    UiNode picture = body.Child("campImage");
    picture.Corner(TextAnchor::UpperCenter, {900, 520}, {0, -80}).Image(kNight).NoRaycast();
    kit::Bind(p->campImage, picture);
    // Empty shows index 0 and ShowDaytime index 1, so night must come first.
    p->camps = {kNight, kDay};

    UiNode tips = body.Child("tipsNode");
    tips.Corner(TextAnchor::UpperCenter, {900, 160}, {0, -620}).Image(kWhite, {1, 1, 1, 0.9f});
    kit::Bind(p->tipsNode, tips);
    kit::Bind(p->Tips, tips.Child("Tips").Stretch(30, 30, 20, 20).Text("", 32).Color({0.15f, 0.1f, 0.05f, 1}));

    // Rest, upgrade, excavate, purify, train, leave; the last entry is held back.
    const char* labels[] = {CampPanel::kRestPlain, "房间营地_升级卡牌", "房间营地_挖掘",
                            "房间营地_净化",       "房间营地_训练",     "房间营地_离开"};
    const char* names[] = {"BtnRest", "BtnUpgrade", "BtnExcavate", "BtnPurify", "BtnTrain", "BtnLeave"};
    for (int i = 0; i < 6; ++i) {
        UiNode button = body.Child(names[i]);
        // Rows are 130 apart and 110 high, which leaves gaps of 20: rest sits at -60, upgrade at
        // -190 and leave at -710.
        button.Corner(TextAnchor::MiddleCenter, {620, 110}, {0, -60.0f - 130.0f * static_cast<float>(i)});
        BtnItemAni* ani = BuildBtnItemAni(button, labels[i], {});
        if (i == CampPanel::kRest && !ani->btnTextList.empty()) {
            // Its label follows the hero's attributes, not a fixed key.
            engine::Text* label = ani->btnTextList.front().get();
            label->gameObject()->setName("restText");
            p->restText = Ref<engine::Text>(label);
        }
        p->HideList.emplace_back(button.go());
    }
    // Must stay last in HideList: Empty hides the last entry, which without this spare would be
    // the leave button.
    UiNode spare = body.Child("BtnSpare");
    spare.Corner(TextAnchor::LowerCenter, {10, 10}).Active(false);
    p->HideList.emplace_back(spare.go());

    // Sits at -190, the place of the upgrade button, which CheckItemHide hides when it shows this
    // one.
    GameObject* guide =
        ButtonNode(body, "guideBtn", TextAnchor::MiddleCenter, {620, 110}, {0, -190}, "房间营地_升级卡牌", 34);
    guide->SetActive(false);
    p->guideBtn = Ref<GameObject>(guide);
    GameObject* skip = ButtonNode(body, "BtnSkip", TextAnchor::LowerRight, "通用_跳过");
    skip->SetActive(false);
    p->BtnSkip = Ref<GameObject>(skip);
    return tpl;
}

} // namespace

void RegisterCampPanelTemplate() {
    for (const char* path : {kNight, kDay}) engine::Sprite::Register(path, {64, 64});
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::CampPanel), BuildCampPanel);
}

KIT_WIDGET_TYPE_OPS(CampPanel)
