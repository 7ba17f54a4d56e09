/*
 * Shows the equipped items as face-down cards, turns them up and throws them at the HUD's pack
 * button on closing. Awake makes one card per cell and notes where each belongs; Init fills and
 * resets them and plays the clip, whose events call DealCards and then AniOver. AniOver flips the
 * cards one after another and schedules Close, which a tap on the button can bring forward.
 * CloseUIAnim leaves the cards shrunk, moved and hidden, so Init has to run before each new show.
 * The tweens take the panel's object as their target, and both Init and CloseUIAnim begin by
 * stopping them.
 */
#include "run/StartFightingShowPanel.h"

#include <string>

#include "battle/screens/BattleGamePanel.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipSkillCards.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "run/RunPanelTemplate.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::Tweens;
using engine::Vector3;

// Ties the clip's event names to methods. The same two constants are put into the controller at
// registration, so the names must stay equal or the clip would reach neither method.
void StartFightingShowPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message(kEndEvent, &StartFightingShowPanel::AniOver);
    info.Message(kDealEvent, &StartFightingShowPanel::DealCards);
}

void StartFightingShowPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(okButton.get(), this, &StartFightingShowPanel::OnClick);
    // The card view is its own template: one copy in each cell, made once.
    if (equipCardItems.empty()) {
        const GameObject* card = engine::Resources::Load(EquipCardItem::kTemplatePath);
        for (const auto& cell : cardGroups) {
            GameObject* made = card && cell ? engine::Instantiate(card, cell->transform()) : nullptr;
            auto* item = made ? made->GetComponent<EquipCardItem>() : nullptr;
            // One failure empties the whole list: the show has a card for every cell or none at
            // all. The later loops then do nothing, and the panel still closes by its timer.
            if (!item) {
                engine::Log::Error(std::string("StartFightingShowPanel: no card template \"") +
                                   EquipCardItem::kTemplatePath + "\"; the show deals no cards");
                equipCardItems.clear();
                break;
            }
            made->setName("EquipCardItem");
            equipCardItems.emplace_back(item);
        }
    }
    // Taken here, before any flight has moved a card. A missing card still gets an entry, so that
    // the index stays the same as in equipCardItems.
    cardHomes_.clear();
    for (const auto& card : equipCardItems) cardHomes_.push_back(card ? card->transform()->localPosition() : Vector3{});
}

void StartFightingShowPanel::Init() {
    // Comes first, because a tween left from the last show would go on writing to the cards being
    // reset below.
    StopTweens(true);
    flipped_ = false;
    const EquippedMap set = EquipManager::EquippedEquipment();
    for (size_t i = 0; i < equipCardItems.size(); ++i) {
        EquipCardItem* card = equipCardItems[i].get();
        if (!card) continue;
        // Parts count from 1 and cells from 0, so cell 0 shows part 1. A part with nothing
        // equipped passes null, and the card is dealt all the same.
        const int part = static_cast<int>(i) + 1;
        const auto it = set.find(static_cast<EquipPart>(part));
        card->Init(it == set.end() ? nullptr : it->second, part);
        engine::Transform* t = card->transform();
        // Undoes the last throw, which ended with the card at scale 0.1, away from its cell,
        // inactive and with its group faded to 0.
        t->setLocalScale({1, 1, 1});
        if (i < cardHomes_.size()) t->setLocalPosition(cardHomes_[i]);
        card->gameObject()->SetActive(true);
        if (i < cardGroups.size() && cardGroups[i]) cardGroups[i]->setAlpha(1);
        card->ShowCard(false);
        card->ShowCardBack(true);
    }
    kit::Show(okButton, false);
    // The body stays hidden until DealCards, so the reset cards are not seen before the clip
    // starts.
    kit::Show(mainGO, false);
    if (titleGo) titleGo->setAlpha(1);
    engine::Animator* clip = animator.get();
    if (!clip || !clip->HasState(0, kShowState)) {
        // Without the clip nothing would flip the cards: go on as if it had ended.
        engine::Log::Error("StartFightingShowPanel: no \"StartFightingShow\" clip to play; the cards flip at once");
        DealCards();
        AniOver();
        return;
    }
    // Starts at time 0, so a reopened panel plays the clip from the beginning and its events come
    // again.
    clip->Play(kShowState, 0, 0);
}

// Harmless to repeat: the clip's deal event calls it, and AniOver calls it again in case that
// event did not come.
void StartFightingShowPanel::DealCards() { kit::Show(mainGO, true); }

void StartFightingShowPanel::AniOver() {
    // A second end event would start a second set of flips on the same cards and another closing
    // timer. Init clears the flag for the next show.
    if (flipped_) return;
    flipped_ = true;
    DealCards();
    GameObject* self = gameObject();
    const float T = kFlipTime;
    int dealt = 0;
    for (size_t i = 0; i < equipCardItems.size(); ++i) {
        EquipCardItem* card = equipCardItems[i].get();
        if (!card) continue;
        ++dealt;
        engine::Transform* t = card->transform();
        const Vector3 scale = t->localScale();
        card->gameObject()->SetActive(true);
        const bool hasSkill = card->skillShowInfo != nullptr;
        Ref<EquipCardItem> ref(card);
        auto flip = Tweens::NewSequence();
        // The wait grows with the slot: card 0 turns at once, card 3 after three gaps. All
        // sequences start together, so the delay alone keeps them in order.
        flip->AppendInterval(kFlipGap * static_cast<float>(i));
        // The card is narrowed to no width first, and the callback swaps its sides at that moment,
        // so the change of picture is not visible.
        flip->Append(Tweens::ScaleX(t, 0, T / 2));
        flip->AppendCallback([ref, hasSkill] {
            EquipCardItem* c = ref.get();
            if (!c) return;
            c->ShowCard(hasSkill);
            c->ShowCardBack(false);
            // An empty slot has nothing to turn up: its card shows neither side.
            if (!hasSkill) kit::Show(c->NoEquipNode, false);
            if (!hasSkill && c->TipsText) c->TipsText->gameObject()->SetActive(false);
            Vrel::MusicManager::PlaySoundA("Sound/car_show");
        });
        // Both ways take T in all: T/2 to close, then either two steps of T/4 with a swell to 1.15
        // or one plain T/2. The common length keeps the rhythm even when filled and empty slots
        // are mixed.
        if (hasSkill) {
            flip->Append(Tweens::Scale(t, scale * 1.15f, T / 4));
            flip->Append(Tweens::Scale(t, scale, T / 4));
        } else {
            flip->Append(Tweens::ScaleX(t, scale.x, T / 2));
        }
        flip->SetUpdate(true).SetTarget(self);
    }
    Ref<StartFightingShowPanel> me(this);
    auto close = Tweens::NewSequence();
    // Counts cards, empty slots included. With none at all it uses the delay for one, so the panel
    // still closes by itself.
    close->AppendInterval(CloseDelay(dealt > 0 ? dealt : 1));
    close->AppendCallback([me] {
        if (auto* p = me.get()) p->Close();
    });
    close->SetUpdate(true).SetTarget(self);
}

void StartFightingShowPanel::OnClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    Close();
}

float StartFightingShowPanel::CloseUIAnim() {
    // Ends flips still running after an early tap; they would otherwise fight the flight over the
    // card's scale.
    StopTweens(true);
    GameObject* self = gameObject();
    self->SetActive(true);
    GameObject* body = mainGO.get();
    engine::CanvasGroup* group = mainGroup();
    // The body's place and scale are noted now so that restore can put them back for the next
    // opening.
    const Vector3 bodyPos = body ? body->transform()->localPosition() : Vector3{};
    const Vector3 bodyScale = body ? body->transform()->localScale() : Vector3{1, 1, 1};
    if (group) {
        // Taps are shut out during the throw; restore lets them in again.
        group->setBlocksRaycasts(false);
        group->setAlpha(1);
    }
    if (engine::CanvasGroup* title = titleGo.get())
        engine::UiTweens::Fade(title, 0, 0.3f)->SetEase(engine::Ease::Linear).SetUpdate(true).SetTarget(self);
    auto sound = Tweens::NewSequence();
    // Half a second is when the card of slot 0 lands: it starts at 0 and flies for 0.5 s.
    sound->AppendInterval(0.5f).AppendCallback([] { Vrel::MusicManager::PlaySoundA("Sound/equipment"); });
    sound->SetUpdate(true).SetTarget(self);

    // The HUD's pack button; without a HUD the cards fly to where they are.
    BattleGamePanel* hud = BattleGamePanel::instance.get();
    engine::Transform* pack = hud ? hud->backPackTra.get() : nullptr;
    Ref<GameObject> selfRef(self);
    Ref<GameObject> bodyRef(body);
    Ref<engine::CanvasGroup> groupRef(group);
    // Holds Refs and copied values because it runs after this function has returned. It is copied
    // into every card's completion, but only the last card calls it.
    const auto restore = [selfRef, bodyRef, groupRef, bodyPos, bodyScale] {
        if (auto* p = selfRef.get()) p->SetActive(false);
        if (auto* b = bodyRef.get()) {
            b->transform()->setLocalPosition(bodyPos);
            b->transform()->setLocalScale(bodyScale);
        }
        if (auto* g = groupRef.get()) {
            g->setAlpha(1);
            g->setBlocksRaycasts(true);
        }
    };
    // size() stands for "no card found", as no real index can equal it.
    size_t last = equipCardItems.size();
    for (size_t i = 0; i < equipCardItems.size(); ++i)
        if (equipCardItems[i]) last = i;
    // Without a card no flight would ever complete and call restore, so it is called directly.
    if (last == equipCardItems.size()) {
        restore();
        return kThrowTime;
    }
    for (size_t i = 0; i <= last; ++i) {
        EquipCardItem* card = equipCardItems[i].get();
        if (!card) continue;
        engine::Transform* t = card->transform();
        const float start = 0.05f * static_cast<float>(i);
        // Without a pack button the target is the card's own position, leaving just the shrinking
        // and fading.
        const Vector3 to = pack ? pack->position() : t->position();
        auto fly = Tweens::NewSequence();
        fly->AppendInterval(start);
        fly->Append(Tweens::Move(t, to, 0.5f));
        fly->Join(Tweens::Scale(t, 0.1f, 0.5f));
        // The fade covers the last 0.2 s of the flight. Slot 2 starts at 0.1 s, fades from 0.4 and
        // both lands and vanishes at 0.6 s.
        if (i < cardGroups.size() && cardGroups[i])
            fly->Insert(start + 0.3f, engine::UiTweens::Fade(cardGroups[i].get(), 0, 0.2f));
        Ref<GameObject> cardRef(card->gameObject());
        // All flights are equally long and start later by slot, so the highest filled index lands
        // last and the panel is not switched off while others are in the air.
        const bool isLast = i == last;
        fly->OnComplete([cardRef, isLast, restore] {
            if (auto* c = cardRef.get()) c->SetActive(false);
            if (isLast) restore();
        });
        fly->SetUpdate(true).SetTarget(self);
    }
    return kThrowTime;
}

namespace {

using UiSprite::kWhite;

std::shared_ptr<GameObject> BuildStartFightingShowPanel() {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode body;
    StartFightingShowPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::StartFightingShowPanel, body, p, 0, 0);
    body.Group();
    UiNode title = body.Child("titleGo");
    title.Corner(TextAnchor::UpperCenter, {800, 120}, {0, -260}).Group().NoRaycast();
    title.Child("I18n_开局装备_标题").Stretch().Text("", 48).NoRaycast();
    kit::Bind(p->titleGo, title);

    // Two rows of three card cells, slot order left to right, top to bottom.
    for (int i = 0; i < StartFightingShowPanel::kSlots; ++i) {
        // Column and row come from the index: i = 4 gives column 1 and the lower row, so x = 0 and
        // y = -230.
        const float x = static_cast<float>(i % 3 - 1) * 320.0f;
        const float y = i < 3 ? 230.0f : -230.0f;
        UiNode cell = body.Child("card" + std::to_string(i + 1));
        cell.Corner(TextAnchor::MiddleCenter, {300, 420}, {x, y}).Group();
        // Awake makes the cards in this order and Init turns the index into the equipment part, so
        // the order decides which part each cell shows.
        p->cardGroups.emplace_back(cell.Get<engine::CanvasGroup>());
    }
    GameObject* ok = ButtonNode(body, "okButton", TextAnchor::LowerCenter, "通用文本_按钮_确定");
    ok->SetActive(false);
    p->okButton = Ref<GameObject>(ok);

    auto* animator = tpl->AddComponent<engine::Animator>();
    animator->controllerPath = StartFightingShowPanel::kControllerPath;
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime; // the show pauses the game
    p->animator = Ref<engine::Animator>(animator);
    return tpl;
}

} // namespace

void RegisterStartFightingShowPanelTemplate() {
    using P = StartFightingShowPanel;
    // The clip deals on its first frame and ends the intro on its last.
    engine::AnimatorController::Register(
        P::kControllerPath, OneShowController("StartFightingShowPanel", P::kShowState, P::kIntroSeconds,
                                              {{0.0f, P::kDealEvent, {}}, {P::kIntroSeconds, P::kEndEvent, {}}}));
    // The controller registered above and the path given to the Animator in the builder must
    // match; otherwise Init does not find its state and flips the cards without the clip.
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::StartFightingShowPanel),
                                        BuildStartFightingShowPanel);
}
