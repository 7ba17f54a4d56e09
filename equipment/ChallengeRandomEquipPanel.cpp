/*
 * Lets the player put together a challenge-mode equipment set and start the run with it. One panel
 * deals a hand of face-down cards for an equipment part, turns them over, takes one choice, stores
 * it in ChallengeModeManager and goes on to the next part; the other shows the stored set and has
 * the ticked parts changed. Both use the same card, which reports a tap to its owner panel if it
 * has one and otherwise sends a select event with its index. The dealing panel moves on through
 * delayed actions tied to a deal number, so raising that number cancels what still waits. The
 * builders at the end make the card and both panels in code and have to be registered before a
 * panel is opened.
 */
#include "equipment/ChallengeRandomEquipPanel.h"

#include <algorithm>
#include <string>

#include "battle/view/PlayerShow.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/events/EventSender.h"
#include "framework/events/GameEvent.h"
#include "framework/tables/StaticGroup.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "heroes/ProfessionManager.h"
#include "heroes/RoleManager.h"
#include "heroes/RolePanel.h"
#include "meta/modes/ChallengeModeEquipCustom.h"
#include "meta/modes/ChallengeModeManager.h"
#include "player/ItemTables.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using Vrel::ExTools;

namespace {

// Reads one number from the misc table, loading the table on first use. A missing row is logged
// and counts as 0, so a lost price row makes a deal cost nothing and a lost step row keeps the
// price flat.
int32_t MiscNum(int32_t id) {
    if (!Vrel::StaticGroup<MiscTaleData>::HasReloaded())
        Vrel::StaticGroup<MiscTaleData>::ReloadFromJsonFile(UIDataManager::kTableVaria);
    if (auto row = UIDataManager::GetMiscInfo(id)) return row->num;
    engine::Log::Error("ChallengeRandomEquipPanel: no misc row " + std::to_string(id) + " in " +
                       UIDataManager::kTableVaria + "; 0 is used");
    return 0;
}

// Without user data this gives 0, so a paid deal is refused for any price above 0.
int32_t DiamondsHeld() {
    UserDataManager* user = UserDataManager::instance();
    return user ? user->GetItemNum(ItemType::Diamond) : 0;
}

// The equipped look is handed to the player show before the run starts. A missing show is passed
// over, while a missing GameManager is logged because no run can start without it.
void StartChallengeRun() {
    if (PlayerShowManager* show = PlayerShowManager::Instance.get()) show->Check(EquipManager::EquippedLook());
    if (GameManager* game = GameManager::instance.get())
        game->ChallengeModeStartGame();
    else
        engine::Log::Error("ChallengeRandomEquipPanel: no GameManager; the challenge run cannot start");
}
} // namespace

// ---- RandomEquipItem ----

void RandomEquipItem::Describe(engine::ComponentTypeInfo&) {}

void RandomEquipItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("isSelect", isSelect);
    v("equipPartBg", equipPartBg);
    v("isCanSelect", isCanSelect);
    v("trunTime", trunTime);
    v("index", index);
    v("isShowRecommend", isShowRecommend);
}

// Makes the equipment cell unless the card already has one, and notes the rest position of the
// sliding node. Cards that do not show recommendations get both marks hidden here, as nothing
// switches them later.
void RandomEquipItem::Awake() {
    // The cell is made per card when it wakes: a cell made inside the card's template would be
    // one cell shared by every copy.
    if (!equipItem && frontNote) {
        if (const GameObject* cellTpl = engine::Resources::Load(EquipItem::kTemplatePath)) {
            GameObject* cell = engine::Instantiate(cellTpl, frontNote->transform());
            engine::UiNode(cell).Pos(0, 30);
            equipItem = Ref<EquipItem>(cell->GetComponent<EquipItem>());
        } else {
            engine::Log::Error("RandomEquipItem: no equipment cell template; the card shows no item");
        }
    }
    TakePositions();
    if (!isShowRecommend) {
        kit::Show(normalRecommend, false);
        kit::Show(highRecommend, false);
    }
}

// Notes the rest position of moveAnimNote once and derives both slide ends from it: kSlide to the
// +x side for entering, kSlide to the -x side for leaving. Reading it again later could catch the
// node in the middle of a slide, and the card would then drift from its place.
void RandomEquipItem::TakePositions() {
    if (positionsTaken_) return;
    GameObject* note = moveAnimNote.get();
    if (!note) return;
    // Set only once the node is there, so a call made without it leaves the next call free to try
    // again.
    positionsTaken_ = true;
    enterMoveEndPosition = note->transform()->localPosition();
    enterMoveStartPositiion = enterMoveEndPosition + Vector3{kSlide, 0, 0};
    leaveMoveEndPosition = enterMoveEndPosition - Vector3{kSlide, 0, 0};
}

// The part of the set-up shared by both panels: stores the record, clears the selection and fills
// the cell, part background and name. It does not redraw the selection, so both callers run
// CheckState afterwards. With a null record the old pictures and equipPart stay as they were.
void RandomEquipItem::ShowRecord(std::shared_ptr<EquipData> record) {
    equipData = std::move(record);
    isSelect = false;
    EquipItem* cell = equipItem.get();
    if (!equipData) return;
    if (cell) cell->Init(equipData, false, false, false, false, false, true);
    auto row = equipData->StaticInfo();
    // A record without a static row counts as part 1.
    equipPart = static_cast<EquipPart>(row ? row->parts : 1);
    // Part numbers start at 1 and the background list at 0, so part 3 takes entry 2. A part of 0
    // gives -1, which becomes a huge size_t and fails the range check below.
    const auto at = static_cast<size_t>(static_cast<int32_t>(equipPart) - 1);
    if (engine::Image* bg = img_equipPartBg.get(); bg && at < equipPartBg.size()) bg->setSprite(equipPartBg[at]);
    ExTools::AutoToText(nameText.get(), equipData->Name());
}

// Set-up for the dealing panel, both for hand cards and for the slots of parts already chosen.
// Clearing owner_ makes a tap go out as the select event instead of to a RandomEquipPanel.
void RandomEquipItem::InitEquipItem(std::shared_ptr<EquipData> record) {
    owner_ = {};
    ShowRecord(std::move(record));
    // The button callbacks hold a Ref and look the card up on each tap, so a callback that
    // outlives its card does nothing.
    Ref<RandomEquipItem> self(this);
    auto detail = [self] {
        if (RandomEquipItem* c = self.get()) c->ShowDetail();
    };
    if (EquipItem* cell = equipItem.get()) {
        // A selectable card gets a choose and a detail callback. A slot of the chosen row has
        // isCanSelect false and gets only the detail one, so it cannot send a select event.
        if (isCanSelect)
            cell->ShowExtraBtn(
                [self] {
                    if (RandomEquipItem* c = self.get()) c->OnClick_Click();
                },
                true, true, detail);
        else
            cell->ShowExtraBtn(nullptr, false, true, detail);
    }
    CheckState();
    if (isShowRecommend) ShowRecommend();
}

// Marks a piece by the weapon already in the challenge set: the weapon's custom row lists pieces
// for the high mark in equip1 and for the normal mark in equip2, and a piece in both lists gets
// both marks. Weapon cards, a set without a weapon and a weapon without a row all end with both
// marks hidden, which also wipes the marks of the previous hand.
void RandomEquipItem::ShowRecommend() {
    bool normal = false, high = false;
    if (equipData && equipPart != EquipPart::Weapon) {
        const auto& set = ChallengeModeManager::equipDatas();
        const auto weapon = set.find(EquipPart::Weapon);
        if (weapon != set.end() && weapon->second) {
            if (auto custom = ChallengeModeEquipCustom::Find(weapon->second->Id())) {
                const int32_t id = equipData->Id();
                normal = std::find(custom->equip2.begin(), custom->equip2.end(), id) != custom->equip2.end();
                high = std::find(custom->equip1.begin(), custom->equip1.end(), id) != custom->equip1.end();
            }
        }
    }
    kit::Show(normalRecommend, normal);
    kit::Show(highRecommend, high);
}

// Set-up for the replacement panel. The owner is kept so that each tap leads to its RefreshBtn,
// and several cards can stay ticked at once. isCanSelect is not looked at here: these cards get
// the choose callback in any case.
void RandomEquipItem::Init(RandomEquipPanel* panel, std::shared_ptr<EquipData> record) {
    ShowRecord(std::move(record));
    owner_ = Ref<RandomEquipPanel>(panel);
    Ref<RandomEquipItem> self(this);
    if (EquipItem* cell = equipItem.get())
        cell->ShowExtraBtn(
            [self] {
                if (RandomEquipItem* c = self.get()) c->OnClick_Click();
            },
            true, true,
            [self] {
                if (RandomEquipItem* c = self.get()) c->ShowDetail();
            });
    CheckState();
}

void RandomEquipItem::ShowDetail() {
    auto* ui = UIManager::Instance();
    auto* panel = ui ? ui->OpenUIForms<EquipInfoPanel>(UIPanelType::EquipInfoPanel) : nullptr;
    if (!panel || !equipData) return;
    panel->isShowProfessionRed = false;
    panel->Init(equipData, EquipInfoPanelType::Show);
    panel->SetRedLine(true);
}

// Draws isSelect in two places, the card's highlight and the tick on the cell. It changes no
// state, so isSelect has to be set before the call.
void RandomEquipItem::CheckState() {
    kit::Show(selectBG, isSelect);
    if (EquipItem* cell = equipItem.get())
        cell->SetLockState(isSelect ? EquipItemState::Ticked : EquipItemState::None, true, false, false);
}

// A second tap on the same card takes the choice back. With an owner the other cards keep their
// ticks; without one, the listener of the select event clears them, which gives the dealing panel
// its single choice.
void RandomEquipItem::OnClick_Click() {
    isSelect = !isSelect;
    CheckState();
    if (RandomEquipPanel* panel = owner_.get()) {
        panel->RefreshBtn();
        return;
    }
    // The listener reads argument 0 as int32_t, so the type of index and that read have to change
    // together.
    Vrel::EventSender::DefaultInstance().Send(kSelectEvent, Vrel::MakeEventArgs(index));
}

// Shows exactly one of the two faces.
void RandomEquipItem::InitBackOrFront(bool isBack) {
    kit::Show(backNote, isBack);
    kit::Show(frontNote, !isBack);
}

bool RandomEquipItem::FaceUp() const {
    const GameObject* front = frontNote.get();
    return front && front->activeSelf();
}

// Turns the card over in two halves of trunTime each: both faces rotate to 90 degrees, where they
// are edge-on, the visible face is swapped there, and both rotate back to 0. The hidden front has
// to turn along in the first half, or it would appear flat at the swap instead of opening from the
// edge. The whole turn takes wait + 2 * trunTime.
void RandomEquipItem::TurnBackToFront(float wait) {
    GameObject* back = backNote.get();
    GameObject* front = frontNote.get();
    if (!back || !front) return;
    // The turn belongs to the card object and the slides to moveAnimNote, so restarting one does
    // not stop the other.
    engine::Tweens::Kill(gameObject());
    InitBackOrFront(true);
    Ref<RandomEquipItem> self(this);
    auto seq = ExTools::GetSequence(gameObject());
    seq->AppendInterval(wait)
        .Append(engine::Tweens::LocalRotate(back->transform(), {0, 90, 0}, trunTime))
        .Join(engine::Tweens::LocalRotate(front->transform(), {0, 90, 0}, trunTime))
        .AppendCallback([self] {
            if (RandomEquipItem* c = self.get()) c->InitBackOrFront(false);
        })
        .Append(engine::Tweens::LocalRotate(back->transform(), {0, 0, 0}, trunTime))
        .Join(engine::Tweens::LocalRotate(front->transform(), {0, 0, 0}, trunTime))
        .SetUpdate(true);
}

// Puts the card face down at its entry point and slides it in, going 60 past the rest position and
// settling back. The result is the time when the fast part ends, not the settling: with a delay of
// 0.1 it returns 0.2, while the card comes to rest at 0.25. With animate false the card stays
// parked at the entry point and 0 is returned.
float RandomEquipItem::InitEnterMovePosition(float delay, bool animate) {
    TakePositions();
    GameObject* note = moveAnimNote.get();
    if (!note) return 0;
    engine::Tweens::Kill(note);
    note->transform()->setLocalPosition(enterMoveStartPositiion);
    InitBackOrFront(true);
    if (!animate) return 0;
    auto seq = ExTools::GetSequence(note);
    seq->AppendInterval(delay)
        .Append(engine::Tweens::LocalMove(note->transform(), enterMoveEndPosition - Vector3{60, 0, 0}, 0.1f))
        .Append(engine::Tweens::LocalMove(note->transform(), enterMoveEndPosition, 0.05f))
        .SetUpdate(true);
    return delay + 0.1f;
}

// Slides the card out: a short pull of 50 towards +x in 0.05 seconds, then 0.2 seconds to the
// leaving point on the other side.
float RandomEquipItem::LeaveMoveAnim(float delay) {
    TakePositions();
    GameObject* note = moveAnimNote.get();
    if (!note) return delay + 0.2f;
    engine::Tweens::Kill(note);
    auto seq = ExTools::GetSequence(note);
    seq->AppendInterval(delay)
        .Append(engine::Tweens::LocalMove(note->transform(), enterMoveEndPosition + Vector3{50, 0, 0}, 0.05f))
        .Append(engine::Tweens::LocalMove(note->transform(), leaveMoveEndPosition, 0.2f))
        .SetUpdate(true);
    return delay + 0.2f;
}

// ---- ChallengeRandomEquipPanel ----

void ChallengeRandomEquipPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void ChallengeRandomEquipPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("btnSprit", btnSprit);
    v("btnOutLineColors", btnOutLineColors);
    v("onceAgainCount", onceAgainCount);
    v("costFirstDiamondNum", costFirstDiamondNum);
    v("costDiamondCount", costDiamondCount);
    v("costDiamondNum", costDiamondNum);
    v("costEndDiamondNum", costEndDiamondNum);
}

// Connects the buttons and the select event. The return button has no field of its own and is
// found by its node name, so the name here and in the builder must stay the same.
void ChallengeRandomEquipPanel::Awake() {
    BaseUIForm::Awake();
    if (engine::Button* b = btn_confirm.get())
        BindClick(b->gameObject(), this, &ChallengeRandomEquipPanel::OnConfirmChoosePartClick);
    if (engine::Button* b = btn_onceRandom.get())
        BindClick(b->gameObject(), this, &ChallengeRandomEquipPanel::OnOnceAgainRandomClick);
    if (engine::Transform* back = transform()->FindDeep("btn_return"))
        BindClick(back->gameObject(), this, &ChallengeRandomEquipPanel::OnReturnClick);
    // The index a card sends with its select event has to be its place in canChooseEquipItems,
    // because the handler uses it to look the card up.
    for (size_t i = 0; i < canChooseEquipItems.size(); ++i)
        if (RandomEquipItem* c = canChooseEquipItems[i].get()) c->index = static_cast<int32_t>(i);
    Ref<ChallengeRandomEquipPanel> self(this);
    Vrel::VrelExtend::AddEventListener(gameObject(), RandomEquipItem::kSelectEvent, [self](Vrel::GameEvent& e) {
        // An event without an int32_t as its first argument is ignored.
        const int32_t* k = e.Arg<int32_t>(0);
        if (ChallengeRandomEquipPanel* p = self.get(); p && k) p->CheckChooseRandomEquipState(*k);
    });
}

void ChallengeRandomEquipPanel::OpenUIAnim() { BaseUIForm::OpenUIAnim(); }

// Runs an action after a delay unless the panel is gone or the deal has moved on by then. Raising
// deal_ is therefore the way to drop waiting actions: a new deal, Finish and leaving through the
// return question all do it. The actions capture the bare panel pointer, which relies on the check
// of self made before they run.
void ChallengeRandomEquipPanel::Later(float seconds, std::function<void()> action) {
    Ref<ChallengeRandomEquipPanel> self(this);
    const int32_t deal = deal_;
    // Real time: the open panel pauses the game.
    Vrel::VrelExtend::DelayCall(
        this, seconds,
        [self, deal, action = std::move(action)] {
            ChallengeRandomEquipPanel* p = self.get();
            if (p && p->deal_ == deal) action();
        },
        false);
}

// Gives null both for an index past the end and for an empty reference, so callers need only one
// check.
RandomEquipItem* ChallengeRandomEquipPanel::Candidate(size_t i) const {
    return i < canChooseEquipItems.size() ? canChooseEquipItems[i].get() : nullptr;
}

// The active check matters after a short hand: a card that got no piece is hidden without being
// set up again, so it may still hold the record and the selection of the hand before.
RandomEquipItem* ChallengeRandomEquipPanel::SelectedCandidate() const {
    for (size_t i = 0; i < canChooseEquipItems.size(); ++i)
        if (RandomEquipItem* c = Candidate(i); c && c->isSelect && c->gameObject()->activeSelf() && c->equipData)
            return c;
    return nullptr;
}

// Sets whether a button can be tapped and which look it has. The face picks both the sprite and
// the outline colour: 0 active, 1 off, 2 confirm. The two are separate on purpose of the callers,
// as a button can show its active face while it cannot be tapped yet.
void ChallengeRandomEquipPanel::SetButton(engine::Button* button, engine::Outline* outline, int face,
                                          bool interactable) {
    if (!button) return;
    button->setInteractable(interactable);
    const auto at = static_cast<size_t>(face);
    if (auto* image = button->gameObject()->GetComponent<engine::Image>(); image && at < btnSprit.size())
        image->setSprite(btnSprit[at]);
    if (outline && at < btnOutLineColors.size()) outline->effectColor = btnOutLineColors[at];
}

// The text callback holds a copy of the count, so this has to be called again after onceAgainCount
// changes.
void ChallengeRandomEquipPanel::RefreshTexts() {
    const int32_t free = onceAgainCount;
    ExTools::ToDynamicText(txt_freeRandomBtn.get(), [t = txt_freeRandomBtn, free] {
        if (engine::Text* text = t.get())
            text->setText(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("免费_有次数的文本"), free));
    });
}

// Starts a fresh visit: loads the prices, resets the number of paid deals, turns the chosen row
// face down and deals the first hand, for the weapon.
void ChallengeRandomEquipPanel::Init() {
    costFirstDiamondNum = MiscNum(kMiscFirstPrice);
    costEndDiamondNum = MiscNum(kMiscTopPrice);
    costDiamondCount = 0;
    ChallengeModeManager::lastOneSetEquip().clear();
    chooseingEquipPart = EquipPart::Weapon;
    // The free deals are the table's number plus the bonus of the current pay level. They are set
    // here and not per part, so one supply has to last for all parts of the visit.
    onceAgainCount = MiscNum(kMiscFreeDeals) + UIDataManager::GetCurrentPayLvTableData()->crackAdd;
    RefreshTexts();
    if (engine::Text* t = txt_costDiamondNum.get()) t->setText("x" + std::to_string(costFirstDiamondNum));
    for (const auto& slot : alreadyChooseEquipItems)
        if (RandomEquipItem* s = slot.get()) {
            // Has to be false before the slot gets its piece, because InitEquipItem reads it to
            // decide whether the card can be chosen.
            s->isCanSelect = false;
            s->InitBackOrFront(true);
        }
    InitOneSetChooseEquip(chooseingEquipPart);
}

// Deals one hand for a part. Both buttons are off at first; the cards slide in face down, and a
// delayed action then turns them over and lets the player act. It serves for the next part as well
// as for another hand of the same part.
void ChallengeRandomEquipPanel::InitOneSetChooseEquip(EquipPart part) {
    // Raised before Later is called below, so actions of the former hand are dropped and the new
    // one carries the new number.
    ++deal_;
    ready_ = false;
    SetButton(btn_confirm.get(), outline_confirm.get(), 1, false);
    kit::Show(goTxtChooseWeaponsTips, false);
    if (engine::Button* b = btn_onceRandom.get()) b->setInteractable(false);
    diamondsHeld_ = DiamondsHeld();

    auto hand =
        ChallengeModeManager::RandomOneSetEquip(static_cast<int32_t>(canChooseEquipItems.size()), part, true, true);
    ChallengeModeManager::lastOneSetEquip() = hand;
    float wait = 0;
    for (size_t i = 0; i < canChooseEquipItems.size(); ++i) {
        RandomEquipItem* card = Candidate(i);
        if (!card) continue;
        // A short hand (the draw ran out) shows only the pieces it got.
        const bool dealt = i < hand.size() && hand[i];
        card->gameObject()->SetActive(dealt);
        if (!dealt) continue;
        card->InitEquipItem(hand[i]);
        const float delay = 0.1f + 0.1f * static_cast<float>(i);
        // Each dealt card overwrites wait, so the last one decides. For card 2 the delay is 0.3,
        // the call returns 0.4 and wait becomes 0.7, after that card has come to rest at 0.45. An
        // empty hand leaves it at 0.
        wait = delay + card->InitEnterMovePosition(delay, true);
    }

    // Entry 0 is the free tip and entry 1 the price tip. The two conditions exclude each other, so
    // one tip shows at a time.
    kit::Show(randomTips.size() > 0 ? randomTips[0] : Ref<GameObject>{}, onceAgainCount > 0);
    kit::Show(randomTips.size() > 1 ? randomTips[1] : Ref<GameObject>{}, onceAgainCount <= 0);
    const int32_t step = MiscNum(kMiscPriceStep);
    // The price grows by one step with each paid deal up to a top price. With a first price of 20,
    // a step of 10 and a top of 50, no paid deal yet gives 20, two give 40, and five would give 70
    // but are held at 50.
    costDiamondNum = std::min(costEndDiamondNum, costFirstDiamondNum + step * costDiamondCount);
    if (engine::Text* t = txt_costDiamondNum.get())
        t->setText(std::to_string(costDiamondNum) + "/" + std::to_string(DiamondsHeld()));
    RefreshTexts();
    // Decides the look of the button now, but it can be tapped only when the cards turn. Both use
    // this stored result, so the look and the state agree.
    canRedeal_ = onceAgainCount > 0 || diamondsHeld_ >= costDiamondNum;
    SetButton(btn_onceRandom.get(), outline_onceRandom.get(), canRedeal_ ? 0 : 1, false);

    Later(wait, [this] {
        for (size_t i = 0; i < canChooseEquipItems.size(); ++i)
            if (RandomEquipItem* c = Candidate(i); c && c->gameObject()->activeSelf()) c->TurnBackToFront(0);
        if (engine::Button* b = btn_onceRandom.get()) b->setInteractable(canRedeal_);
        // Set as the turn starts, not when it ends, so a choice made while the cards are still
        // opening is accepted.
        ready_ = true;
    });
}

// Reacts to a tap on hand card k: every other card loses its selection, then the confirm button
// follows the state of card k. If the tap took the choice back, nothing is selected and the button
// goes off. A negative k or one past the end also ends with no selection.
void ChallengeRandomEquipPanel::CheckChooseRandomEquipState(int32_t k) {
    for (size_t i = 0; i < canChooseEquipItems.size(); ++i) {
        RandomEquipItem* c = Candidate(i);
        if (!c || static_cast<int32_t>(i) == k) continue;
        c->isSelect = false;
        c->CheckState();
    }
    RandomEquipItem* chosen = k >= 0 ? Candidate(static_cast<size_t>(k)) : nullptr;
    const bool selected = chosen && chosen->isSelect;
    if (selected) {
        const auto row = chosen->equipData ? chosen->equipData->StaticInfo() : nullptr;
        const auto open = ProfessionManager::GetOpenProfession();
        // The tip about a weapon whose profession is not open concerns the weapon hand only. It
        // informs and does not block: the confirm button is still switched on below.
        const bool locked = chooseingEquipPart == EquipPart::Weapon && row &&
                            std::find(open.begin(), open.end(), row->profession) == open.end();
        kit::Show(goTxtChooseWeaponsTips, locked);
        SetButton(btn_confirm.get(), outline_confirm.get(), 2, ready_);
    } else {
        kit::Show(goTxtChooseWeaponsTips, false);
        SetButton(btn_confirm.get(), outline_confirm.get(), 1, false);
    }
}

// Sends the visible cards out one after another and returns how long to wait before going on. With
// three cards the last starts at 0.15 and is gone at 0.4, while the wait is 0.25 + 0.3 = 0.55.
// With no card on show a short 0.05 is used.
float ChallengeRandomEquipPanel::LeaveAll() {
    int n = 0;
    for (size_t i = 0; i < canChooseEquipItems.size(); ++i)
        if (RandomEquipItem* c = Candidate(i); c && c->gameObject()->activeSelf()) {
            c->LeaveMoveAnim(0.05f + 0.05f * static_cast<float>(i));
            ++n;
        }
    return n == 0 ? 0.05f : 0.25f + 0.1f * static_cast<float>(n);
}

// Takes the selected card for the current part: stores the piece, shows it in the slot of that
// part, sends the hand away and then deals the next part or finishes.
void ChallengeRandomEquipPanel::OnConfirmChoosePartClick() {
    RandomEquipItem* chosen = SelectedCandidate();
    // Taps while the hand moves, or without a choice, are not a choice.
    if (!ready_ || !chosen) return;
    ExTools::ButtonClickSound("button_click_2");
    // Cleared before any animation starts, so a second tap on confirm or on the re-deal button is
    // refused until the next hand is turned over.
    ready_ = false;
    const EquipPart part = chooseingEquipPart;
    const auto at = static_cast<size_t>(static_cast<int32_t>(part) - 1);
    RandomEquipItem* slot = at < alreadyChooseEquipItems.size() ? alreadyChooseEquipItems[at].get() : nullptr;
    auto piece = chosen->equipData;
    // Done before the next hand is dealt, since the recommend marks of its cards are worked out
    // from the set in ChallengeModeManager.
    ChallengeModeManager::ChooseOneEquip(part, piece);
    if (slot) {
        slot->InitEquipItem(piece);
        slot->TurnBackToFront(0);
    }
    const float wait = LeaveAll();
    SetButton(btn_confirm.get(), outline_confirm.get(), 1, false);
    if (engine::Button* b = btn_onceRandom.get()) b->setInteractable(false);
    Later(wait, [this, part] {
        // Parts are worked through by number. Any part below kEquipPartCount is followed by the
        // next one, and the last leads to Finish.
        if (static_cast<int32_t>(part) < kEquipPartCount) {
            chooseingEquipPart = static_cast<EquipPart>(static_cast<int32_t>(part) + 1);
            InitOneSetChooseEquip(chooseingEquipPart);
        } else {
            Finish();
        }
    });
}

// Ends the choice: drops waiting actions, closes the panel, adds one use for each piece in the set
// and starts the run. The use is booked under staticId, or under Id() when staticId is 0.
void ChallengeRandomEquipPanel::Finish() {
    ++deal_;
    Close();
    for (const auto& [part, piece] : ChallengeModeManager::equipDatas())
        if (piece)
            ChallengeModeManager::AddChallengeModeEquipUseCount(piece->staticId ? piece->staticId : piece->Id(), 1);
    StartChallengeRun();
}

// Replaces the hand with another one for the same part. Free deals are used up first, and after
// that each deal costs the current price in diamonds.
void ChallengeRandomEquipPanel::OnOnceAgainRandomClick() {
    if (!ready_) return;
    // The amount is read again here, because it may have changed since the hand was dealt and
    // diamondsHeld_ was taken.
    const int32_t held = DiamondsHeld();
    if (onceAgainCount <= 0 && held < costDiamondNum) {
        // The button is off then; a tap that still arrives is refused.
        ExTools::FailButtonSound();
        if (auto* ui = UIManager::Instance()) ui->ShowTip(Vrel::VrelExtend::ToText("飘分提示_钻石不足"), 1, 300, false);
        return;
    }
    ExTools::ButtonClickSound("button_click_3");
    if (onceAgainCount > 0) {
        --onceAgainCount;
    } else {
        UserDataManager* user = UserDataManager::instance();
        // When the payment does not go through, the method leaves before ready_ is cleared, so the
        // present hand can still be used. Only paid deals raise costDiamondCount, so free ones do
        // not make the next price higher.
        if (!user || !user->AddUserItem(ItemType::Diamond, -costDiamondNum, true)) return;
        ++costDiamondCount;
    }
    ready_ = false;
    const float wait = LeaveAll();
    SetButton(btn_confirm.get(), outline_confirm.get(), 1, false);
    if (engine::Button* b = btn_onceRandom.get()) b->setInteractable(false);
    Later(wait, [this] { InitOneSetChooseEquip(chooseingEquipPart); });
}

// Asks before leaving. The panel stays as it is until the question is confirmed.
void ChallengeRandomEquipPanel::OnReturnClick() {
    ExTools::CloseButtonSound("button_cancle");
    auto* ui = UIManager::Instance();
    auto* tips = ui ? ui->OpenUIForms<TipsPanel>(UIPanelType::TipsPanel) : nullptr;
    if (!tips) {
        engine::Log::Error("ChallengeRandomEquipPanel: the return question did not open");
        return;
    }
    Ref<ChallengeRandomEquipPanel> self(this);
    tips->SetCommonTips(
        "通用文本_标题_提示", "深渊模式_取消_返回", "通用文本_按钮_取消", "通用文本_按钮_确定", [] {},
        [self] {
            ChallengeRandomEquipPanel* p = self.get();
            if (!p) return;
            // Drops a waiting deal, which would otherwise still run in the time before the panel
            // is gone. The mode is set back next, ahead of the refresh of equipment, attributes
            // and hero panel, so that those steps already meet the new mode.
            ++p->deal_;
            GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
            EquipManager::RefreshEquipmentEquip();
            RoleManager::Instance().RefreshCharacterAttributes();
            if (RolePanel* heroes = RolePanel::instance.get()) heroes->ReStart();
            p->Close();
        });
}

// ---- RandomEquipPanel ----

void RandomEquipPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void RandomEquipPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("btnSprit", btnSprit);
    v("randomCount", randomCount);
}

void RandomEquipPanel::Awake() {
    BaseUIForm::Awake();
    if (engine::Button* b = okBtn.get()) BindClick(b->gameObject(), this, &RandomEquipPanel::OnClick_Stage_OK);
    if (engine::Button* b = cancelBtn.get()) BindClick(b->gameObject(), this, &RandomEquipPanel::OnClick_Stage_Cancel);
    if (engine::Transform* close = transform()->FindDeep("btn_close"))
        BindClick(close->gameObject(), this, &RandomEquipPanel::OnClick_Close);
}

void RandomEquipPanel::OpenUIAnim() { BaseUIForm::OpenUIAnim(); }

// Opens the panel on the stored set with the given number of replacements. The cancel button
// carries the confirm text because tapping it accepts the set and starts the run.
void RandomEquipPanel::Init(int32_t count) {
    randomCount = count;
    ExTools::AutoToText(title.get(), "挑战模式_标题_装备选择");
    ExTools::AutoToText(cancelBtnText.get(), "通用文本_按钮_确定");
    if (engine::Text* t = tips.get()) ExTools::MySetActive(t->gameObject(), true);
    ShowSet();
}

// Fills the cards from the stored set. Empty parts are left out without a gap, so a card's place
// does not tell its part; code that needs the part has to read equipPart from the card. Setting
// the cards up clears their ticks, which is why the buttons are refreshed last.
void RandomEquipPanel::ShowSet() {
    equipDatas.clear();
    for (const auto& [part, piece] : ChallengeModeManager::equipDatas())
        if (piece) equipDatas.push_back(piece);
    for (size_t i = 0; i < randomEquipItems.size(); ++i) {
        RandomEquipItem* card = randomEquipItems[i].get();
        if (!card) continue;
        const bool shown = i < equipDatas.size();
        card->gameObject()->SetActive(shown);
        if (shown) {
            // The template leaves both faces active with the back on top, so the front has to be
            // chosen before the piece can be seen.
            card->InitBackOrFront(false);
            card->Init(this, equipDatas[i]);
        }
    }
    RefreshBtn();
}

// Sets both buttons from the ticks: the replace button is on with at least one tick and a
// replacement left, the other only with no tick at all. With no replacement left and a card ticked
// both are off until the tick is removed. During the slide neither can be tapped, but each keeps
// the face that fits its state.
void RandomEquipPanel::RefreshBtn() {
    const bool any = std::any_of(randomEquipItems.begin(), randomEquipItems.end(), [](const auto& c) {
        const RandomEquipItem* card = c.get();
        return card && card->isSelect && card->gameObject()->activeSelf();
    });
    const int32_t count = randomCount;
    ExTools::ToDynamicText(okBtnText.get(), [t = okBtnText, count] {
        if (engine::Text* text = t.get())
            text->setText(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("挑战模式_按钮_随机装备更换"), count));
    });
    auto face = [this](engine::Button* b, bool on) {
        if (!b) return;
        b->setInteractable(on && !moving_);
        const size_t at = on ? 0 : 1;
        if (auto* image = b->gameObject()->GetComponent<engine::Image>(); image && at < btnSprit.size())
            image->setSprite(btnSprit[at]);
    };
    face(okBtn.get(), any && randomCount > 0);
    face(cancelBtn.get(), !any);
}

// Replaces all ticked parts at once for one use of randomCount, however many are ticked. The cards
// slide away and come back, and the set itself is changed in a callback after the first card's
// slide.
void RandomEquipPanel::OnClick_Stage_OK() {
    if (moving_ || randomCount <= 0) return;
    // The parts are collected before anything moves and handed to the callback by copy, so it
    // works on the choice as it was at the tap.
    std::vector<EquipPart> parts;
    for (const auto& c : randomEquipItems)
        if (const RandomEquipItem* card = c.get(); card && card->isSelect && card->gameObject()->activeSelf())
            parts.push_back(card->equipPart);
    if (parts.empty()) return;
    ExTools::ButtonClickSound("button_click_2");
    --randomCount;
    moving_ = true;
    RefreshBtn();
    Ref<RandomEquipPanel> self(this);
    for (size_t i = 0; i < randomEquipItems.size(); ++i) {
        RandomEquipItem* card = randomEquipItems[i].get();
        if (!card) continue;
        engine::Transform* t = card->transform();
        // Every card has its own column, so its x is kept here for the way back from 1000.
        const float x = t->localPosition().x;
        const float stagger = 0.05f * static_cast<float>(i);
        engine::Tweens::Kill(card->gameObject());
        auto seq = ExTools::GetSequence(card->gameObject());
        seq->AppendInterval(stagger)
            .Append(engine::Tweens::LocalMoveX(t, 1000, 0.3f))
            .AppendInterval(0.6f + stagger)
            .Append(engine::Tweens::LocalMoveX(t, x, 0.3f))
            .SetUpdate(true);
        // The change must happen once and not per card, so only the first sequence carries it.
        // That sequence has no stagger and reaches the callback after 0.3 + 0.6 + 0.3 = 1.2
        // seconds.
        if (i == 0)
            seq->AppendCallback([self, parts] {
                RandomEquipPanel* p = self.get();
                if (!p) return;
                for (EquipPart part : parts) ChallengeModeManager::ChangeOneEquip(part);
                // Has to be cleared before ShowSet, whose RefreshBtn reads it; otherwise the
                // buttons would stay untappable.
                p->moving_ = false;
                p->ShowSet();
            });
    }
}

// Accepts the set as it stands and starts the run. It is refused during a slide, when the ticked
// parts have not been changed yet.
void RandomEquipPanel::OnClick_Stage_Cancel() {
    if (moving_) return;
    Close();
    StartChallengeRun();
}

// Closes the panel without starting a run.
void RandomEquipPanel::OnClick_Close() {
    ExTools::CloseButtonSound("button_cancle");
    Close();
}

// ---- templates ----

namespace {
using UiSprite::kWhite;
constexpr const char* kCardBack = "UI/Challenge/card_back";
constexpr const char* kFaceActive = "UI/Challenge/btn_active";
constexpr const char* kFaceOff = "UI/Challenge/btn_off";
constexpr const char* kFaceConfirm = "UI/Challenge/btn_confirm";
// One background per part in part order, so entry 0 belongs to part 1. ShowRecord relies on this
// order.
const char* const kPartBg[kEquipPartCount] = {"UI/Challenge/part_bg_1", "UI/Challenge/part_bg_2",
                                              "UI/Challenge/part_bg_3", "UI/Challenge/part_bg_4",
                                              "UI/Challenge/part_bg_5", "UI/Challenge/part_bg_6"};

// Builds the card template. The slide moves moveAnimNote inside the root, so the root keeps the
// place its panel gave it, and both faces hang under that node to travel together.
std::shared_ptr<GameObject> BuildCard() {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode root;
    auto tpl = UiNode::Template("RandomEquipItem", &root);
    root.Corner(TextAnchor::MiddleCenter, {200, 280});
    auto* card = root.Add<RandomEquipItem>();
    UiNode move = root.Child("moveAnimNote");
    move.Stretch();
    UiNode front = move.Child("frontNote");
    front.Stretch();
    UiNode partBg = front.Child("img_equipPartBg");
    partBg.Stretch().Image(kPartBg[0]).NoRaycast();
    UiNode select = front.Child("selectBG");
    select.Stretch(-6, -6, -6, -6).Image(kWhite, {1, 0.85f, 0.3f, 0.6f}).NoRaycast().Active(false);
    kit::Bind(card->nameText, front.Child("nameText").Corner(TextAnchor::LowerCenter, {190, 50}, {0, 10}).Text("", 24));
    UiNode normal = front.Child("normalRecommend");
    normal.Corner(TextAnchor::UpperRight, {50, 50}).Image(kWhite, {0.3f, 0.7f, 1, 1}).NoRaycast().Active(false);
    UiNode high = front.Child("highRecommend");
    high.Corner(TextAnchor::UpperRight, {50, 50}).Image(kWhite, {1, 0.4f, 0.2f, 1}).NoRaycast().Active(false);
    // Added after the front, so it covers the front while both are active.
    UiNode back = move.Child("backNote");
    back.Stretch().Image(kCardBack).NoRaycast();
    kit::Bind(card->moveAnimNote, move);
    kit::Bind(card->frontNote, front);
    kit::Bind(card->backNote, back);
    kit::Bind(card->selectBG, select);
    kit::Bind(card->img_equipPartBg, partBg);
    card->equipPartBg.assign(std::begin(kPartBg), std::end(kPartBg));
    kit::Bind(card->normalRecommend, normal);
    kit::Bind(card->highRecommend, high);
    return tpl;
}

// Makes a card from the registered template and sets its two role flags on the copy. It returns
// null when the template cannot be loaded, and the builders then leave that card out of their
// lists.
RandomEquipItem* AddCard(engine::UiNode& parent, const std::string& name, engine::Vector2 at, bool selectable,
                         bool recommend) {
    const GameObject* tpl = engine::Resources::Load(RandomEquipItem::kTemplatePath);
    if (!tpl) return nullptr;
    GameObject* go = engine::Instantiate(tpl, parent.go()->transform());
    go->setName(name);
    engine::UiNode(go).Pos(at.x, at.y);
    auto* card = go->GetComponent<RandomEquipItem>();
    card->isCanSelect = selectable;
    card->isShowRecommend = recommend;
    return card;
}

// Finds the first outline among the direct children of a button. Null is acceptable, since
// SetButton skips the colour without an outline.
engine::Outline* LabelOutline(GameObject* button) {
    engine::Transform* t = button->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* o = t->GetChild(i)->gameObject()->GetComponent<engine::Outline>()) return o;
    return nullptr;
}

// Makes a button that starts with its off face and gives each child an outline, which LabelOutline
// looks for afterwards.
GameObject* FaceButton(engine::UiNode& body, const char* name, engine::Vector2 offset, const std::string& key) {
    GameObject* b = ButtonNode(body, name, engine::TextAnchor::LowerCenter, {300, 100}, offset, key, 34);
    b->GetComponent<engine::Image>()->setSprite(kFaceOff);
    for (int i = 0; i < b->transform()->childCount(); ++i)
        engine::UiNode(b->transform()->GetChild(i)->gameObject()).Outline();
    return b;
}

std::shared_ptr<GameObject> BuildChallengePanel() {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode body;
    ChallengeRandomEquipPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::ChallengeRandomEquipPanel, body, p, 0, 0);
    body.Image(kWhite, {0.06f, 0.07f, 0.11f, 0.97f});
    body.Child("I18n_挑战模式_标题_装备选择").Corner(TextAnchor::UpperCenter, {900, 80}, {0, -40}).Text("", 42);

    UiNode slots = body.Child("alreadyChoose");
    slots.Corner(TextAnchor::UpperCenter, {720, 300}, {0, -140});
    for (int i = 0; i < kEquipPartCount; ++i) {
        // The slots are 120 apart starting at -300, so the sixth stands at 300. The scale of 0.55
        // makes a 200 wide card 110 wide, which leaves 10 between neighbours.
        const engine::Vector2 at{-300.0f + 120.0f * static_cast<float>(i), 0};
        if (auto* slot = AddCard(slots, "slot_" + std::to_string(i + 1), at, false, false)) {
            slot->transform()->setLocalScale({0.55f, 0.55f, 1});
            p->alreadyChooseEquipItems.emplace_back(slot);
        }
    }
    UiNode hand = body.Child("canChoose");
    // The mask cuts the cards off at the edge of this strip while they slide in and out.
    hand.Corner(TextAnchor::MiddleCenter, {720, 320}, {0, 20}).Mask();
    for (int i = 0; i < ChallengeRandomEquipPanel::kHandSize; ++i) {
        // Centres the hand around 0 with 230 between cards: a hand of three stands at -230, 0 and
        // 230.
        const float x = (static_cast<float>(i) - (ChallengeRandomEquipPanel::kHandSize - 1) / 2.0f) * 230.0f;
        if (auto* card = AddCard(hand, "card_" + std::to_string(i), {x, 0}, true, true)) {
            card->index = i;
            p->canChooseEquipItems.emplace_back(card);
        }
    }
    UiNode weaponTip = body.Child("goTxtChooseWeaponsTips");
    weaponTip.Corner(TextAnchor::MiddleCenter, {700, 60}, {0, -180}).Active(false);
    weaponTip.Child("I18n_挑战模式_提示_未解锁英雄武器").Stretch().Text("", 28);
    kit::Bind(p->goTxtChooseWeaponsTips, weaponTip);

    GameObject* confirm = FaceButton(body, "btn_confirm", {-180, 160}, "通用文本_按钮_确定");
    GameObject* again = FaceButton(body, "btn_onceRandom", {180, 160}, "挑战模式_按钮_重新随机");
    p->btn_confirm = Ref<engine::Button>(confirm->GetComponent<engine::Button>());
    p->outline_confirm = Ref<engine::Outline>(LabelOutline(confirm));
    p->btn_onceRandom = Ref<engine::Button>(again->GetComponent<engine::Button>());
    p->outline_onceRandom = Ref<engine::Outline>(LabelOutline(again));
    // The order is fixed by the face numbers given to SetButton: 0 active, 1 off, 2 confirm. The
    // outline colours on the next line follow the same order.
    p->btnSprit = {kFaceActive, kFaceOff, kFaceConfirm};
    p->btnOutLineColors = {{0.15f, 0.3f, 0.6f, 1}, {0.3f, 0.3f, 0.3f, 1}, {0.6f, 0.4f, 0.1f, 1}};

    UiNode freeTip = body.Child("randomTip_free");
    freeTip.Corner(TextAnchor::LowerCenter, {300, 50}, {180, 100});
    p->txt_freeRandomBtn =
        Ref<engine::Text>(freeTip.Child("txt_freeRandomBtn").Stretch().Text("", 26).Get<engine::Text>());
    // Lies on the same spot as the free tip and starts hidden; each deal decides which of the two
    // is shown.
    UiNode paidTip = body.Child("randomTip_paid");
    paidTip.Corner(TextAnchor::LowerCenter, {300, 50}, {180, 100}).Active(false);
    paidTip.Child("diamond")
        .Corner(TextAnchor::MiddleLeft, {40, 40}, {20, 0})
        .Image(kWhite, {0.4f, 0.8f, 1, 1})
        .NoRaycast();
    p->txt_costDiamondNum =
        Ref<engine::Text>(paidTip.Child("txt_costDiamondNum").Stretch(60, 0, 0, 0).Text("", 26).Get<engine::Text>());
    // Free first, paid second, as InitOneSetChooseEquip addresses them by index.
    p->randomTips = {Ref<GameObject>(freeTip.go()), Ref<GameObject>(paidTip.go())};

    // Bound when the panel wakes, like every button here.
    kit::BackButton(body, "btn_return", TextAnchor::UpperLeft, {160, 80}, {30, -30}, "通用文本_按钮_返回");
    return tpl;
}

std::shared_ptr<GameObject> BuildRandomEquipPanel() {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode body;
    RandomEquipPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::RandomEquipPanel, body, p, 760, 900);
    kit::Bind(p->title, body.Child("title").Top(80, 20).Text("", 40));
    UiNode tips = body.Child("tips");
    tips.Corner(TextAnchor::UpperCenter, {700, 60}, {0, -100}).Text("", 26);
    tips.Child("I18n_挑战模式_提示_随机装备更换").Stretch().Text("", 26);
    kit::Bind(p->tips, tips);
    UiNode grid = body.Child("cards");
    grid.Corner(TextAnchor::MiddleCenter, {720, 600}, {0, 0});
    for (int i = 0; i < kEquipPartCount; ++i) {
        // Three cards to a row: card 4 is in column 1 of row 1 and lands at x 0, y -150.
        const engine::Vector2 at{-230.0f + 230.0f * static_cast<float>(i % 3),
                                 150.0f - 300.0f * static_cast<float>(i / 3)};
        if (auto* card = AddCard(grid, "card_" + std::to_string(i), at, true, false)) {
            card->transform()->setLocalScale({0.9f, 0.9f, 1});
            p->randomEquipItems.emplace_back(card);
        }
    }
    // Both labels are left empty here. Init writes the one of the cancel button and RefreshBtn the
    // one of the replace button, with the remaining count.
    GameObject* cancel = ButtonNode(body, "cancelBtn", TextAnchor::LowerLeft, {300, 100}, {40, 30}, "", 32);
    GameObject* ok = ButtonNode(body, "okBtn", TextAnchor::LowerRight, {300, 100}, {-40, 30}, "", 32);
    p->cancelBtn = Ref<engine::Button>(cancel->GetComponent<engine::Button>());
    p->okBtn = Ref<engine::Button>(ok->GetComponent<engine::Button>());
    // Relies on the label being the first child of the button node.
    p->cancelBtnText = Ref<engine::Text>(cancel->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>());
    p->okBtnText = Ref<engine::Text>(ok->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>());
    p->btnSprit = {kFaceActive, kFaceOff};
    kit::CloseButton(body, "btn_close");
    return tpl;
}
} // namespace

// Makes the sprites and the three templates known under their paths. The panel builders load the
// card template by its path, so the card has to be registered before either of them runs.
void RegisterChallengeRandomEquipTemplates() {
    for (const char* path : {kCardBack, kFaceActive, kFaceOff, kFaceConfirm})
        engine::Sprite::Register(path, {300, 100});
    for (const char* path : kPartBg) engine::Sprite::Register(path, {200, 280});
    engine::Resources::RegisterTemplate(RandomEquipItem::kTemplatePath, BuildCard);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ChallengeRandomEquipPanel), BuildChallengePanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::RandomEquipPanel), BuildRandomEquipPanel);
}
