/*
 * Plays a card-flipping game for a room event: cards are dealt face up, hidden, shuffled, then
 * picked until the goal is met or out of reach. step_ decides which taps count, and each phase
 * starts the next once its last card reports back. Delayed callbacks remember the deal_ they were
 * made under; a new deal or leaving raises deal_ and so turns the old ones into no-ops. GameResult
 * shows the outcome and Leave hands it to the room events. The last part builds the panel's
 * template in code.
 */
#include "run/GamePaiPanel.h"

#include <algorithm>
#include <memory>
#include <string>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/CardTurnOver.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/SkillAttribute.h"
#include "battle/view/MotionWidgets.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/modes/SmallGameModeInfo.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "run/RoomTables.h"
#include "run/RunPanelTemplate.h"
#include "shop/ads/AdsManager.h"
#include "ui/framework/BoundWidgets.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// An event without a row is still passed on, with 0 as the next choice, so the room is told the
// outcome either way. A win asks for the choice at index 0, a loss for the one at index 1.
void EndSmallGameEvent(int eventID, bool won) {
    auto event = EventStaticInfo::Find(eventID);
    if (!event) engine::Log::Error("small game: event " + std::to_string(eventID) + " has no row");
    const int next = event ? event->GetEventChoiceIDForWeight(won ? 0 : 1) : 0;
    RoomEventManager::Instance().PassSmallGameEvent(next, won);
}

// ---- GamePaiSkillItem ----

void GamePaiSkillItem::OnEnable() {
    // A badge starts dark whenever it is switched on, whatever state it was hidden in.
    if (GameObject* light = lightImage.get()) light->SetActive(false);
}

void GamePaiSkillItem::OpenLightImage() {
    if (GameObject* light = lightImage.get()) light->SetActive(true);
    if (LightFlashing* flash = lightFlashingImage.get()) {
        // A second opening restarts the loop rather than running two.
        flash->CloseLifhtFlash();
        flash->OpenLifhtFlash();
    }
}

// Stops the flashing loop as well as hiding the light. Closing a badge that was not lit is normal
// here: InitPanel closes all four before a deal.
void GamePaiSkillItem::CloseLightImage() {
    if (GameObject* light = lightImage.get()) light->SetActive(false);
    if (LightFlashing* flash = lightFlashingImage.get()) flash->CloseLifhtFlash();
}

// Reads the light's own flag, not whether the badge around it is visible. A badge without a light
// counts as off.
bool GamePaiSkillItem::LightOn() const {
    const GameObject* light = lightImage.get();
    return light && light->activeSelf();
}

// ---- GameResult ----

void GameResult::Describe(engine::ComponentTypeInfo& info) { info.Message("AniCallBack", &GameResult::AniCallBack); }

void GameResult::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("sprites", sprites);
    v("spritesBG", spritesBG);
}

// Hides the picture and the title on each enable. PlayGameResult relies on this and shows them
// again once its clip has started.
void GameResult::OnEnable() {
    for (const auto& node : gameResultNode)
        if (GameObject* go = node.get()) go->SetActive(false);
}

// The order counts: old particles go off, the object is enabled, the pictures and particle for the
// outcome are chosen, and then the clip starts. A missing widget or clip costs its own part of the
// picture, not the whole result.
void GameResult::PlayGameResult(bool won) {
    Vrel::ExTools::AutoToText(textSucced.get(), CardTurnOver::kRightText);
    Vrel::ExTools::AutoToText(textFailed.get(), CardTurnOver::kErrorText);
    for (GameObject* p : {succedParticle.get(), failedParticle.get()})
        if (p) p->SetActive(false);
    // Enabling the object runs OnEnable, which hides the gameResultNode entries; the delayed call
    // at the end brings them back. InitPanel hides the object before a deal, so there is an enable
    // to trigger.
    gameObject()->SetActive(true);
    // Index 0 is the won picture and 1 the lost one, the order in which BuildGamePaiPanel fills
    // sprites and spritesBG. A list that is too short leaves the old picture.
    const size_t at = won ? 0 : 1;
    if (engine::Image* i = image.get(); i && at < sprites.size()) i->setSprite(sprites[at]);
    if (engine::Image* b = bg.get(); b && at < spritesBG.size()) b->setSprite(spritesBG[at]);
    // Set before the clip plays, because AniCallBack shows whatever is stored here.
    targetParticle = won ? succedParticle : failedParticle;
    if (GameObject* s = succed2.get()) s->SetActive(won);
    if (GameObject* f = failed2.get()) f->SetActive(!won);
    const char* state = won ? kWonState : kLostState;
    // Plays from time 0, so a second result after a replay starts the clip over instead of
    // resuming it.
    if (engine::Animator* a = aniOver.get(); a && a->HasState(0, state))
        a->Play(state, 0, 0);
    else
        engine::Log::Error(std::string("GameResult: no \"") + state + "\" clip to play; the result shows without it");
    Ref<GameResult> self(this);
    // The nodes appear 0.01 s after the clip has begun. The last argument puts the delay on real
    // time, as in GamePaiPanel::Later, because the game is paused behind the panel.
    Vrel::VrelExtend::DelayCall(
        this, 0.01f,
        [self] {
            if (GameResult* r = self.get())
                for (const auto& node : r->gameResultNode)
                    if (GameObject* go = node.get()) go->SetActive(true);
        },
        false);
}

// Reached by name through Describe. Before a PlayGameResult has chosen a particle it has nothing
// to show.
void GameResult::AniCallBack() {
    if (GameObject* p = targetParticle.get()) p->SetActive(true);
}

// ---- GamePaiPanel ----

void GamePaiPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

// Visits the rules and progress of the game. The control state step_, deal_, pending_ and
// replaying_ is not visited; InitPanel sets it up for each deal.
void GamePaiPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("gameDifficulty", gameDifficulty);
    v("alreadyCount", alreadyCount);
    v("needRightCount", needRightCount);
    v("startRightCount", startRightCount);
    v("chooseHaveCount", chooseHaveCount);
    v("exchangeCardSpeed", exchangeCardSpeed);
    v("exchangeCardCount", exchangeCardCount);
    v("moveNum", moveNum);
    v("onceMoveInterval", onceMoveInterval);
    v("chooseRightCount", chooseRightCount);
    v("skill0reduceSpeed", skill0reduceSpeed);
    v("skill1AdditionalRightNum", skill1AdditionalRightNum);
    v("skill2AdditionalChooseCount", skill2AdditionalChooseCount);
    v("skill3ErrorBeRightNum", skill3ErrorBeRightNum);
    v("isSucceed", isSucceed);
    v("clickCardIndex", clickCardIndex);
    v("rightCardIndexList", rightCardIndexList);
    v("errorCardIndexList", errorCardIndexList);
    v("currentEventID", currentEventID);
    v("adsNum", adsNum);
}

void GamePaiPanel::Awake() {
    BaseUIForm::Awake();
    // The cards are created once here; InitPanel reuses the same objects for each deal.
    BuildCards();
    if (GameObject* start = btn_start.get()) BindClick(start, this, &GamePaiPanel::OnStartBtnClick);
    Ref<GamePaiPanel> self(this);
    // Both end buttons share one handler. The flag tells the advert replay (true) from leaving
    // with the present result (false).
    OnButtonClick(adsGo.get(), [self] {
        if (GamePaiPanel* p = self.get()) p->OnGameOverClick(true);
    });
    OnButtonClick(continueGO.get(), [self] {
        if (GamePaiPanel* p = self.get()) p->OnGameOverClick(false);
    });
}

// There is no closing animation: the panel is hidden at once and 0 is returned as its length.
float GamePaiPanel::CloseUIAnim() {
    gameObject()->SetActive(false);
    return 0;
}

void GamePaiPanel::BuildCards() {
    // A second call would otherwise add another set of cards on top of the first.
    if (!cardStartTransList.empty()) return;
    const GameObject* tpl = engine::Resources::Load(CardTurnOver::kTemplatePath);
    GameObject* root = cardRoot.get();
    if (!tpl || !root) {
        engine::Log::Error("GamePaiPanel: no card template or card holder; the game has no cards");
        return;
    }
    // Four columns of three rows, centred on the holder.
    constexpr int kColumns = 4;
    constexpr float kStepX = 220, kStepY = 300;
    for (int i = 0; i < kCardCount; ++i) {
        GameObject* go = engine::Instantiate(tpl, root->transform());
        go->setName("card_" + std::to_string(i));
        const int col = i % kColumns, row = i / kColumns;
        // Card 0 lands at (-330, 300), card 5 (column 1, row 1) at (-110, 0) and card 11 at (330,
        // -300). The 1.5 and 1.0 are the middle column and row, which centres the grid.
        const engine::Vector2 at{(static_cast<float>(col) - 1.5f) * kStepX, (1.0f - static_cast<float>(row)) * kStepY};
        engine::UiNode(go).Pos(at.x, at.y);
        // slots_ and cardStartTransList grow together, so index i names the same card in both.
        // InitPanel uses that to put shuffled cards back in place.
        slots_.push_back(at);
        cardStartTransList.emplace_back(go);
    }
}

// Gives null for a bad index as well as for a badge that is gone, so callers need just one check.
GamePaiSkillItem* GamePaiPanel::Badge(int k) const {
    return k >= 0 && static_cast<size_t>(k) < gamePaiSkillGo.size() ? gamePaiSkillGo[static_cast<size_t>(k)].get()
                                                                    : nullptr;
}

// Accepts any index: -1 stands for "no card" in clickCardIndex and in OnCardArrived, and gives
// null like a card that is gone.
CardTurnOver* GamePaiPanel::Card(int i) const {
    return i >= 0 && static_cast<size_t>(i) < cardTurnOversList.size() ? cardTurnOversList[static_cast<size_t>(i)].get()
                                                                       : nullptr;
}

// Runs the action after the delay if the panel still exists and still plays the same deal. The
// deal number is copied when the call is scheduled, so an action from before a replay is dropped.
void GamePaiPanel::Later(float seconds, std::function<void()> action) {
    Ref<GamePaiPanel> self(this);
    const int deal = deal_;
    // Real time: the open panel pauses the game.
    Vrel::VrelExtend::DelayCall(
        this, seconds,
        [self, deal, action = std::move(action)] {
            GamePaiPanel* p = self.get();
            if (p && p->deal_ == deal) action();
        },
        false);
}

void GamePaiPanel::Init(int eventID) {
    currentEventID = eventID;
    // One replay per event. InitPanel leaves this count alone, since it also runs for the replay
    // itself and would otherwise renew the offer each time.
    adsNum = 1;
    InitPanel();
}

// Reloads the rules from the table and then adds the hero's bonuses. Because the row values are
// written first, a replay does not stack bonuses: a row value of 3 with a bonus of 1 gives 4 on
// each deal. InitPanel has already made sure that the row exists.
void GamePaiPanel::InitGameDataInfo() {
    auto event = EventStaticInfo::Find(currentEventID);
    gameDifficulty = event ? event->game : 0;
    chooseRightCount = 0;
    moveNum = kMovePerPass;
    alreadyCount = 0;
    if (auto row = SmallGameModeInfo::Find(gameDifficulty)) {
        startRightCount = row->startRightCount;
        exchangeCardSpeed = row->exchangeCardSpeed;
        exchangeCardCount = row->exchangeCardCount;
        needRightCount = row->needRightCount;
        chooseHaveCount = row->chooseHaveCount;
        onceMoveInterval = row->onceMoveInterval;
    }
    const Ref<engine::Text> target = txt_targe;
    const int need = needRightCount;
    // The callback holds its own copy of the goal and a Ref to the text, so it depends neither on
    // later changes to the panel nor on the widget still existing.
    Vrel::ExTools::ToDynamicText(txt_targe.get(), [target, need] {
        if (engine::Text* t = target.get())
            Vrel::ExTools::SetText(t, Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("翻卡牌_目标"), need));
    });

    skill0reduceSpeed = CharacterManager::ControlledHeroFinal(SkillAttribute::CardGameExtraSpeed);
    // The cast drops the fraction, so a bonus of 1.9 counts as 1 and one below 1 gives nothing and
    // hides the badge.
    skill1AdditionalRightNum =
        static_cast<int>(CharacterManager::ControlledHeroFinal(SkillAttribute::CardGameRightHints));
    skill2AdditionalChooseCount =
        static_cast<int>(CharacterManager::ControlledHeroFinal(SkillAttribute::CardGameExtraDraws));
    skill3ErrorBeRightNum = static_cast<int>(CharacterManager::ControlledHeroFinal(SkillAttribute::CardGameWrongHints));
    const bool helps[4] = {skill0reduceSpeed > 0, skill1AdditionalRightNum > 0, skill2AdditionalChooseCount > 0,
                           skill3ErrorBeRightNum > 0};
    // The badge index matches the skill number: 0 speed, 1 extra right cards, 2 extra picks, 3
    // revealed wrong cards. Badges without an effect stay hidden.
    for (int k = 0; k < 4; ++k)
        if (GamePaiSkillItem* badge = Badge(k)) badge->gameObject()->SetActive(helps[k]);

    chooseHaveCount += skill2AdditionalChooseCount;
    // The result is in layout units per second, as CardMoveAnim divides a distance by it. A row
    // value of 5 with a bonus of 1 gives 600.
    exchangeCardSpeed = (exchangeCardSpeed + skill0reduceSpeed) * 100;
}

// Starts a fresh deal, for the first game and for the replay alike. It resets the state, sorts the
// cards into right and wrong ones, and ends in Ready either directly or after the extra right
// cards have been shown.
void GamePaiPanel::InitPanel() {
    // Raised before anything else, so callbacks still under way from the previous deal no longer
    // match and drop out.
    ++deal_;
    pending_ = 0;
    replaying_ = false;
    step_ = GamePaiStep::Dealing;
    if (GameResult* r = gameResult.get()) r->gameObject()->SetActive(false);

    auto event = EventStaticInfo::Find(currentEventID);
    auto row = event ? SmallGameModeInfo::Find(event->game) : nullptr;
    if (!row) {
        // Nothing to deal: the event goes on as a loss rather than leave the room stuck.
        engine::Log::Error(
            "GamePaiPanel: event " + std::to_string(currentEventID) +
            (event ? " names difficulty " + std::to_string(event->game) + ", which has no row" : " has no row") +
            "; the game ends as a loss");
        isSucceed = false;
        step_ = GamePaiStep::Over;
        // Leave is put off until the next frame, so Init has returned before the panel closes.
        AnswerNextFrame(this, [this] { Leave(); });
        return;
    }
    InitGameDataInfo();
    if (GameObject* a = adsGo.get()) a->SetActive(false);
    if (GameObject* c = continueGO.get()) c->SetActive(true);
    isSucceed = false;
    clickCardIndex = -1;
    cardTurnOversList.clear();
    rightCardIndexList.clear();
    errorCardIndexList.clear();
    for (GamePaiSkillItem* badge : {Badge(0), Badge(1), Badge(2), Badge(3)})
        if (badge) badge->CloseLightImage();

    Ref<GamePaiPanel> self(this);
    for (size_t i = 0; i < cardStartTransList.size(); ++i) {
        GameObject* go = cardStartTransList[i].get();
        CardTurnOver* card = go ? go->GetComponent<CardTurnOver>() : nullptr;
        // A missing card is stored as an empty entry, so that indexes still agree with
        // cardStartTransList and slots_. Such an index does not enter the right or wrong list.
        cardTurnOversList.emplace_back(card);
        if (!card) continue;
        if (engine::Button* b = card->turnOverBtn.get()) {
            // The card objects are reused. Without this a replayed card would carry two listeners
            // and handle a tap twice.
            b->onClick.RemoveAllListeners();
            const int index = static_cast<int>(i);
            b->onClick.AddListener([self, index] {
                if (GamePaiPanel* p = self.get()) p->OnChooseCardClick(index);
            });
        }
        // Every live card starts out wrong; the right ones are drawn from this list afterwards.
        errorCardIndexList.push_back(static_cast<int>(i));
        card->Init(CardState::Fornt, false);
        // A game left mid-shuffle may have stopped a card between places.
        if (i < slots_.size()) engine::UiNode(go).Pos(slots_[i].x, slots_[i].y);
    }
    // Moves random cards from the wrong list to the right one: 12 cards with a startRightCount of
    // 3 end as 3 right and 9 wrong. The empty check ends the draw when the row asks for more right
    // cards than there are.
    for (int n = 0; n < startRightCount && !errorCardIndexList.empty(); ++n) {
        const int index = TakeWrongCard();
        if (CardTurnOver* card = Card(index)) card->Init(CardState::Fornt, true);
        rightCardIndexList.push_back(index);
    }
    SetTurnButtons(false);
    for (GameObject* go : {btn_start.get(), btn_continue.get(), desBggo.get()})
        if (go) go->SetActive(false);

    // Without extra right cards the game can start now. Otherwise the start button stays hidden
    // until AdditionalRightCard has finished, so the shuffle cannot begin while cards are still
    // being changed.
    if (skill1AdditionalRightNum <= 0) {
        if (GameObject* s = btn_start.get()) s->SetActive(true);
        step_ = GamePaiStep::Ready;
        return;
    }
    const int extra = skill1AdditionalRightNum;
    Later(0.1f, [self, extra] {
        if (GamePaiPanel* p = self.get()) p->AdditionalRightCard(extra);
    });
}

// With true, just the cards that lie face down and are not turning become tappable; cards already
// picked or revealed stay off. With false the whole table is locked.
void GamePaiPanel::SetTurnButtons(bool faceDownOn) {
    for (const auto& ref : cardTurnOversList)
        if (CardTurnOver* card = ref.get())
            if (engine::Button* b = card->turnOverBtn.get())
                b->setInteractable(faceDownOn && card->cardState == CardState::Back && !card->isTurn);
}

// The list must not be empty; the callers cap their count by its size. Taking the index out keeps
// a card from being drawn twice. The caller decides whether the card now becomes a right one.
int GamePaiPanel::TakeWrongCard() {
    const int index = Vrel::ExTools::Random(errorCardIndexList);
    std::erase(errorCardIndexList, index);
    return index;
}

// A missing badge gives the panel's own position, so the light still has somewhere to start.
Vector3 GamePaiPanel::BadgePosition(int badge) const {
    const GamePaiSkillItem* item = Badge(badge);
    return item ? item->transform()->position() : transform()->position();
}

void GamePaiPanel::AdditionalRightCard(int n) {
    // Capped by the wrong cards that are left: a bonus of 4 with 2 wrong cards changes 2.
    const int count = std::min(n, static_cast<int>(errorCardIndexList.size()));
    if (count <= 0) {
        // Nothing left to fly: the game must still be startable.
        if (GameObject* s = btn_start.get()) s->SetActive(true);
        step_ = GamePaiStep::Ready;
        return;
    }
    // Set to the full count before the first flight starts. With 2 cards it goes 2, 1, 0, and the
    // start button appears at 0.
    pending_ = count;
    Ref<GamePaiPanel> self(this);
    const int deal = deal_;
    for (int k = 0; k < count; ++k) {
        const int index = TakeWrongCard();
        // The card counts as right from this moment; the flight and the turns below just show the
        // change.
        rightCardIndexList.push_back(index);
        if (GamePaiSkillItem* badge = Badge(1)) badge->OpenLightImage();
        // LightFly checks the deal before it runs this action, so the first step needs no check of
        // its own. The later steps run after further turns and check again.
        LightFly(index, BadgePosition(1), [self, deal, index] {
            GamePaiPanel* p = self.get();
            CardTurnOver* card = p ? p->Card(index) : nullptr;
            if (!card) return;
            // The card lies face up, so it turns twice: the first turn hides the face, the picture
            // is swapped, and the second turn shows it as a right card.
            card->TurnOver([self, deal, index] {
                GamePaiPanel* q = self.get();
                CardTurnOver* c = q && q->deal_ == deal ? q->Card(index) : nullptr;
                if (!c) return;
                c->ShowRigthOrErrorCard(true);
                if (GamePaiSkillItem* badge = q->Badge(1)) badge->CloseLightImage();
                c->TurnOver([self, deal] {
                    GamePaiPanel* r = self.get();
                    // The deal is tested before the decrement, so a leftover callback cannot count
                    // against the pending_ of a new deal.
                    if (!r || r->deal_ != deal || --r->pending_ > 0) return;
                    if (GameObject* s = r->btn_start.get()) s->SetActive(true);
                    r->step_ = GamePaiStep::Ready;
                });
            });
        });
    }
}

// Sends a copy of the light from a badge to a card, lights the card and then runs the action. The
// light lands after 0.2 + 0.3 + 1.0 = 1.5 s, and the action follows 0.3 s later. If the card is
// gone or the deal has changed, the action does not run.
void GamePaiPanel::LightFly(int cardIndex, const Vector3& from, std::function<void()> action) {
    CardTurnOver* card = Card(cardIndex);
    GameObject* tpl = flyLigthGo.get();
    if (!card) return;
    Ref<GamePaiPanel> self(this);
    Ref<CardTurnOver> target(card);
    const int deal = deal_;
    GameObject* copy = tpl ? engine::Instantiate(tpl, tpl->transform()->parent()) : nullptr;
    Ref<GameObject> light(copy);
    // The sequence belongs to the card's object, which ties the flight to the card: it ends when
    // the card's tweens are killed.
    auto seq = Vrel::ExTools::GetSequence(card->gameObject());
    if (copy) {
        // Start and target share the same depth of -100, so the light keeps its depth through the
        // whole flight.
        copy->transform()->setPosition({from.x, from.y, -100});
        copy->SetActive(true);
        const Vector3 to = card->transform()->position();
        seq->AppendInterval(0.2f);
        seq->Append(engine::Tweens::Scale(copy->transform(), 1.0f, 0.3f));
        auto move = engine::Tweens::Move(copy->transform(), {to.x, to.y, -100}, 1.0f);
        move->SetEase(engine::Ease::InOutCubic);
        seq->Append(move);
        // Joined to the move, so the light grows to 1.6 during the same second in which it
        // travels.
        seq->Join(engine::Tweens::Scale(copy->transform(), 1.6f, 1.0f));
    } else {
        engine::Log::Error("GamePaiPanel: no flying light to copy; the help lands at once");
    }
    // Shared by the landing and the kill callback. Once the light has landed, the landing callback
    // is in charge of destroying it after its particles stop, and the kill callback must leave it
    // alone.
    auto landed = std::make_shared<bool>(false);
    seq->AppendCallback([light, target, landed] {
        *landed = true;
        if (GameObject* l = light.get())
            Vrel::ExTools::StopParticles(l, [light] {
                if (GameObject* gone = light.get()) engine::Object::Destroy(gone);
            });
        if (CardTurnOver* c = target.get()) c->OpenLight();
    });
    seq->AppendInterval(0.3f);
    seq->AppendCallback([self, deal, target, action = std::move(action)] {
        GamePaiPanel* p = self.get();
        CardTurnOver* c = target.get();
        if (!p || p->deal_ != deal || !c) return;
        c->CloseLight();
        action();
    });
    // A flight cut short before it landed (the card re-dealt, the panel left) takes its light with it.
    seq->OnKill([light, landed] {
        if (GameObject* l = light.get(); l && !*landed) engine::Object::Destroy(l);
    });
    // Runs on real time, because the open panel pauses the game.
    seq->SetUpdate(true);
}

void GamePaiPanel::OnStartBtnClick() {
    // Accepts a single tap per deal: the step changes at once, so a second tap finds Shuffling and
    // returns.
    if (step_ != GamePaiStep::Ready) return;
    step_ = GamePaiStep::Shuffling;
    if (GameObject* s = btn_start.get()) s->SetActive(false);
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // The live cards are counted before any is turned. Counting and turning in one loop could let
    // an early callback bring the number to zero and start the shuffle too soon.
    auto left = std::make_shared<int>(0);
    for (const auto& ref : cardTurnOversList)
        if (ref) ++*left;
    // With no card to turn no callback would come, so the shuffle is started directly.
    if (*left == 0) {
        StartExchange();
        return;
    }
    Ref<GamePaiPanel> self(this);
    const int deal = deal_;
    for (const auto& ref : cardTurnOversList)
        if (CardTurnOver* card = ref.get())
            card->TurnOver([self, deal, left] {
                GamePaiPanel* p = self.get();
                // The last card to finish turning starts the shuffle. A callback from an older
                // deal stops at the deal check and does not count.
                if (p && p->deal_ == deal && --*left == 0) p->StartExchange();
            });
}

void GamePaiPanel::StartExchange() {
    // The speed badge stays lit for the whole shuffle; CardMoveEndCallBack switches it off.
    if (skill0reduceSpeed > 0)
        if (GamePaiSkillItem* badge = Badge(0)) badge->OpenLightImage();
    if (alreadyCount <= exchangeCardCount) {
        // A pass cannot move more cards than the table holds.
        moveNum = std::min(moveNum, static_cast<int>(cardTurnOversList.size()));
        OnceMove();
        return;
    }
    alreadyCount = 0;
    CardMoveEndCallBack();
}

// Plans one shuffle pass: it draws up to moveNum different cards and hands their places around
// among them. The cards keep their indexes and just change position, so the right and wrong lists
// stay valid through the shuffle.
void GamePaiPanel::OnceMove() {
    std::vector<int> pool;
    for (size_t i = 0; i < cardTurnOversList.size(); ++i)
        if (cardTurnOversList[i]) pool.push_back(static_cast<int>(i));
    std::vector<int> picked;
    auto& rng = engine::Random::Gameplay();
    while (static_cast<int>(picked.size()) < moveNum && !pool.empty()) {
        const size_t at = static_cast<size_t>(rng.Range(0, static_cast<int>(pool.size())));
        picked.push_back(pool[at]);
        // Drawn cards leave the pool, so no card is picked twice in a pass.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    std::vector<int> targets = picked;
    // Repeated swaps with the first entry turn targets into a reordering of picked, so each place
    // left is taken by exactly one card. With picked {2, 5, 7} and targets {5, 7, 2}, card 2 goes
    // to the place of 5, 5 to that of 7 and 7 to that of 2.
    for (int swap = 0; swap < 50 && !targets.empty(); ++swap)
        std::swap(targets[0], targets[static_cast<size_t>(rng.Range(0, static_cast<int>(targets.size())))]);
    // Counted when the pass is planned, so OnCardArrived already sees this pass included.
    ++alreadyCount;
    Ref<GamePaiPanel> self(this);
    Later(onceMoveInterval, [self, picked, targets] {
        GamePaiPanel* p = self.get();
        if (!p) return;
        // Every target's place as it is now, before any card leaves its own.
        std::vector<Vector3> places;
        for (int t : targets) {
            CardTurnOver* c = p->Card(t);
            places.push_back(c ? c->transform()->localPosition() : Vector3{});
        }
        bool moving = false;
        for (size_t k = 0; k < picked.size(); ++k) {
            // A card that drew its own place stays put and is not marked as moving, so
            // OnCardArrived does not wait for it.
            if (picked[k] == targets[k] || !p->Card(picked[k])) continue;
            p->CardMoveAnim(picked[k], places[k]);
            moving = true;
        }
        // A pass in which every card drew its own place has nothing to wait for.
        if (!moving) p->OnCardArrived(-1);
    });
}

// Slides one card to its new place at constant speed, so longer ways take longer: at a speed of
// 600 one column (220) takes about 0.37 s.
void GamePaiPanel::CardMoveAnim(int cardIndex, const Vector3& to) {
    CardTurnOver* card = Card(cardIndex);
    if (!card) return;
    engine::Transform* t = card->transform();
    engine::Tweens::Kill(card->gameObject());
    // Marked before the move starts, because OnCardArrived ends the pass as soon as it finds no
    // marked card.
    card->isMove = true;
    const float distance = glm::length(to - t->localPosition());
    // A speed of zero or less would make the division meaningless, so the move then takes no time.
    const float seconds = exchangeCardSpeed > 0 ? distance / exchangeCardSpeed : 0.0f;
    Ref<GamePaiPanel> self(this);
    const int deal = deal_;
    auto move = engine::Tweens::LocalMove(t, to, seconds);
    move->SetTarget(card->gameObject());
    move->OnComplete([self, deal, cardIndex] {
        GamePaiPanel* p = self.get();
        if (p && p->deal_ == deal) p->OnCardArrived(cardIndex);
    });
    move->SetUpdate(true);
}

// Called by each card as it finishes and with -1 by a pass in which nothing moved. Just the last
// arrival gets past the loop and starts the next pass or ends the shuffle.
void GamePaiPanel::OnCardArrived(int cardIndex) {
    if (CardTurnOver* card = Card(cardIndex)) card->isMove = false;
    for (const auto& ref : cardTurnOversList)
        if (CardTurnOver* c = ref.get(); c && c->isMove) return;
    // With an exchangeCardCount of 3 the first and second pass (counts 1 and 2) are followed by
    // another one, and the third ends the shuffle.
    if (alreadyCount < exchangeCardCount) {
        OnceMove();
        return;
    }
    alreadyCount = 0;
    CardMoveEndCallBack();
}

// Ends the shuffle and, when the hero has the bonus, reveals some wrong cards before picking
// opens.
void GamePaiPanel::CardMoveEndCallBack() {
    if (skill0reduceSpeed > 0)
        if (GamePaiSkillItem* badge = Badge(0)) badge->CloseLightImage();
    const int count = std::min(skill3ErrorBeRightNum, static_cast<int>(errorCardIndexList.size()));
    if (count <= 0) {
        OpenPicking();
        return;
    }
    step_ = GamePaiStep::Revealing;
    pending_ = count;
    Ref<GamePaiPanel> self(this);
    const int deal = deal_;
    for (int k = 0; k < count; ++k) {
        // A revealed card leaves the wrong list but does not join the right one. It is turned face
        // up, which is what keeps SetTurnButtons from making it tappable.
        const int index = TakeWrongCard();
        if (GamePaiSkillItem* badge = Badge(3)) badge->OpenLightImage();
        LightFly(index, BadgePosition(3), [self, deal, index] {
            GamePaiPanel* p = self.get();
            CardTurnOver* card = p ? p->Card(index) : nullptr;
            if (!card) return;
            if (GamePaiSkillItem* badge = p->Badge(3)) badge->CloseLightImage();
            card->TurnOver([self, deal] {
                GamePaiPanel* q = self.get();
                // Picking opens once the last revealed card is up, so no tap lands mid-reveal.
                if (q && q->deal_ == deal && --q->pending_ <= 0) q->OpenPicking();
            });
        });
    }
}

void GamePaiPanel::OpenPicking() {
    // Opening twice would show the first hint again over the running count.
    if (step_ == GamePaiStep::Picking) return;
    step_ = GamePaiStep::Picking;
    SetTurnButtons(true);
    Vrel::ExTools::AutoToText(txt_gameDes.get(), "翻卡牌_提示1");
    if (GameObject* d = desBggo.get()) d->SetActive(true);
}

void GamePaiPanel::OnChooseCardClick(int index) {
    CardTurnOver* card = Card(index);
    // The tap is checked against the step and the card itself, not just against the button state,
    // so a late or repeated tap has no effect.
    if (step_ != GamePaiStep::Picking || !card || card->cardState != CardState::Back || card->isTurn) return;
    Vrel::ExTools::ButtonClickSound("button_click_2");
    SetTurnButtons(false);
    // Judging blocks further picks until this card has turned and JudgePick has decided how to go
    // on.
    step_ = GamePaiStep::Judging;
    clickCardIndex = index;
    Ref<GamePaiPanel> self(this);
    const int deal = deal_;
    card->TurnOver([self, deal, index] {
        GamePaiPanel* p = self.get();
        if (!p || p->deal_ != deal) return;
        if (CardTurnOver* c = p->Card(index)) c->OpenLight();
        p->JudgePick();
    });
}

// Settles one pick. With 5 picks and a goal of 3, two wrong picks leave 3 picks for 3 cards and
// the game goes on; a third wrong one leaves 2 for 3 and loses.
void GamePaiPanel::JudgePick() {
    --chooseHaveCount;
    if (std::find(rightCardIndexList.begin(), rightCardIndexList.end(), clickCardIndex) != rightCardIndexList.end())
        ++chooseRightCount;
    const int remaining = needRightCount - chooseRightCount;
    // Reaching the goal wins at once, even with picks left over.
    if (remaining <= 0) {
        TurnAllBackCard(true);
        return;
    }
    // Goes on just while the goal can still be reached with the picks that are left.
    if (chooseHaveCount >= 1 && chooseHaveCount >= remaining) {
        if (skill2AdditionalChooseCount > 0)
            if (GamePaiSkillItem* badge = Badge(2)) badge->OpenLightImage();
        // The step goes back to Picking before the next tap can arrive; in Judging the tap would
        // be ignored.
        step_ = GamePaiStep::Picking;
        SetTurnButtons(true);
        const Ref<engine::Text> target = txt_gameDes;
        const std::string count = std::to_string(needRightCount) + "/" + std::to_string(chooseHaveCount);
        Vrel::ExTools::ToDynamicText(txt_gameDes.get(), [target, count] {
            if (engine::Text* t = target.get())
                Vrel::ExTools::SetText(t, Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("翻卡牌_提示2"), count));
        });
        return;
    }
    // The picks left can no longer reach the goal.
    TurnAllBackCard(false);
}

// Fixes the outcome, turns up the cards still hidden and shows the result half a second later.
// isSucceed is what Leave reports, so it is set here and not with the animation.
void GamePaiPanel::TurnAllBackCard(bool won) {
    step_ = GamePaiStep::Over;
    isSucceed = won;
    for (const auto& ref : cardTurnOversList)
        if (CardTurnOver* card = ref.get(); card && card->cardState == CardState::Back) card->TurnOver();
    if (GamePaiSkillItem* badge = Badge(2)) badge->CloseLightImage();
    Ref<GamePaiPanel> self(this);
    Later(0.5f, [self, won] {
        if (GamePaiPanel* p = self.get()) p->ShowResult(won);
    });
}

void GamePaiPanel::ShowResult(bool won) {
    // btn_continue is the holder of the two end buttons, so it has to be on for either of them to
    // show.
    if (GameObject* c = btn_continue.get()) c->SetActive(true);
    if (GameObject* d = desBggo.get()) d->SetActive(false);
    if (GameResult* r = gameResult.get()) r->PlayGameResult(won);
    if (GameObject* c = continueGO.get()) c->SetActive(true);
    if (won) {
        if (GameObject* a = adsGo.get()) a->SetActive(false);
        // A win counts for the daily task and the achievement here, when it is shown, and not when
        // the player leaves.
        FightEvents::Current().Push(fight::DailyTask{kDailyTaskWins, 1});
        AchievementManager::AddAchievementValue(AchievementType::CardWins, 1, true);
        Vrel::MusicManager::PlaySound("Sound/game_victory", 1.0f);
        engine::Log::Info("游戏胜利");
        return;
    }
    // A replay is offered after a loss when one is left, the run is not in the small-game mode and
    // an advert is ready. The advert check comes last, so it is made just when the other two hold.
    const bool offer = adsNum > 0 && GameManager::gameSchemaType != GameSchemaType::SmallGameModeSchma &&
                       AdsManager::IsAdsSceneReady(kAdsScene);
    if (GameObject* a = adsGo.get()) a->SetActive(offer);
    Vrel::MusicManager::PlaySound("Sound/game_defeat", 1.0f);
    engine::Log::Info("游戏失败");
}

void GamePaiPanel::OnGameOverClick(bool byAds) {
    // Ignores taps after leaving and while an advert is pending, so the event cannot end twice or
    // end under a running advert.
    if (step_ == GamePaiStep::Left || replaying_) return;
    // The replay is for a finished, lost game with its offer still open.
    if (byAds && (step_ != GamePaiStep::Over || isSucceed || adsNum <= 0)) return;
    Vrel::ExTools::ButtonClickSound("button_click_2");
    for (const auto& ref : cardTurnOversList)
        if (CardTurnOver* card = ref.get()) {
            // Stops what is still animating on the cards and unhooks their taps. InitPanel hooks
            // them up again for a replay.
            engine::Tweens::Kill(card->gameObject());
            if (engine::Button* b = card->turnOverBtn.get()) b->onClick.RemoveAllListeners();
        }
    if (byAds) {
        if (GameResult* r = gameResult.get()) r->gameObject()->SetActive(false);
        // Holds off both end buttons until the advert answers. A replay clears it in InitPanel, a
        // failed advert in the second callback.
        replaying_ = true;
        Ref<GamePaiPanel> self(this);
        const int deal = deal_;
        RunAdOrTicket(
            kAdsScene,
            [self, deal] {
                // An advert that ends after the panel moved on replays nothing.
                GamePaiPanel* p = self.get();
                if (!p || p->deal_ != deal || p->step_ != GamePaiStep::Over) return;
                p->Replay();
            },
            [self, deal] {
                if (GamePaiPanel* p = self.get(); p && p->deal_ == deal) p->replaying_ = false;
            });
        return;
    }
    Leave();
}

void GamePaiPanel::Replay() {
    // Goes from 1 to 0, so a replay that is lost as well makes no further offer.
    --adsNum;
    InitPanel();
}

void GamePaiPanel::Leave() {
    // Both the missing-row path and the continue button lead here; the step check lets the event
    // end once.
    if (step_ == GamePaiStep::Left) return;
    step_ = GamePaiStep::Left;
    // Drops delayed callbacks of the game that is being left.
    ++deal_;
    // Event and outcome are copied before Close, so nothing is read from the panel afterwards. The
    // event moves on last, when this panel has already been closed.
    const int eventID = currentEventID;
    const bool won = isSucceed;
    Close();
    EndSmallGameEvent(eventID, won);
}

// ---- template ----

namespace {

using UiSprite::kWhite;
constexpr const char* kWonSprite = "UI/Event/GamePai/result_won";
constexpr const char* kLostSprite = "UI/Event/GamePai/result_lost";
constexpr const char* kWonBg = "UI/Event/GamePai/result_bg_won";
constexpr const char* kLostBg = "UI/Event/GamePai/result_bg_lost";

GamePaiSkillItem* BuildBadge(engine::UiNode& parent, int k, engine::Color colour) {
    using engine::TextAnchor;
    engine::UiNode badge = parent.Child("skill" + std::to_string(k));
    // Badges stand in a row, 130 apart: number 0 at x 40, number 3 at x 430. At a width of 110
    // that leaves a gap of 20.
    badge.Corner(TextAnchor::UpperLeft, {110, 110}, {40.0f + 130.0f * static_cast<float>(k), -180})
        .Image(kWhite, colour)
        .NoRaycast();
    engine::UiNode light = badge.Child("lightImage");
    light.Stretch(-10, -10, -10, -10).Image(kWhite, {1, 0.9f, 0.4f, 0.8f}).NoRaycast().Active(false);
    auto* flash = light.Add<LightFlashing>();
    kit::Bind(flash->img, light);
    auto* item = badge.Add<GamePaiSkillItem>();
    kit::Bind(item->lightImage, light);
    item->lightFlashingImage = Ref<LightFlashing>(flash);
    // Off in the template; InitGameDataInfo switches on the badges whose bonus counts.
    badge.Active(false);
    return item;
}

// Builds the panel's node tree and binds it to the GamePaiPanel fields. The cards are missing on
// purpose: BuildCards puts them into cardRoot when the panel wakes.
std::shared_ptr<GameObject> BuildGamePaiPanel() {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode body;
    GamePaiPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::GamePaiPanel, body, p, 0, 0);
    body.Image(kWhite, {0.07f, 0.08f, 0.12f, 0.96f});

    kit::Bind(p->txt_targe, body.Child("txt_targe").Corner(TextAnchor::UpperCenter, {900, 80}, {0, -60}).Text("", 40));
    const engine::Color badgeColours[4] = {
        {0.3f, 0.6f, 0.9f, 1}, {0.3f, 0.8f, 0.4f, 1}, {0.9f, 0.7f, 0.2f, 1}, {0.8f, 0.3f, 0.3f, 1}};
    // The order of creation gives the badges the indexes by which Badge(k) finds them.
    for (int k = 0; k < 4; ++k) p->gamePaiSkillGo.emplace_back(BuildBadge(body, k, badgeColours[k]));

    UiNode cards = body.Child("cardRoot");
    cards.Corner(TextAnchor::MiddleCenter, {900, 900}, {0, 40});
    kit::Bind(p->cardRoot, cards);

    UiNode fly = body.Child("flyLigthGo");
    fly.Corner(TextAnchor::MiddleCenter, {80, 80}).Image(kWhite, {1, 0.95f, 0.5f, 0.9f}).NoRaycast().Active(false);
    // The light starts at 0.3 of its size; LightFly grows each copy to 1 before it sets off. The
    // template itself stays inactive and is just copied.
    fly.rect()->setLocalScale({0.3f, 0.3f, 0.3f});
    kit::Bind(p->flyLigthGo, fly);

    UiNode des = body.Child("desBggo");
    des.Corner(TextAnchor::LowerCenter, {900, 100}, {0, 300}).Image(kWhite, {0, 0, 0, 0.5f}).NoRaycast().Active(false);
    kit::Bind(p->desBggo, des);
    kit::Bind(p->txt_gameDes, des.Child("txt_gameDes").Stretch().Text("", 34));

    GameObject* start = ButtonNode(body, "btn_start", TextAnchor::LowerCenter, {320, 110}, {0, 140}, "翻卡牌_开始", 40);
    start->SetActive(false);
    p->btn_start = Ref<GameObject>(start);

    UiNode result = body.Child("gameResult");
    result.Corner(TextAnchor::MiddleCenter, {760, 520}, {0, 80});
    auto* shown = result.Add<GameResult>();
    UiNode bg = result.Child("bg");
    bg.Stretch().Image(kWonBg).NoRaycast();
    UiNode image = result.Child("image");
    image.Corner(TextAnchor::MiddleCenter, {300, 300}, {0, 60}).Image(kWonSprite).NoRaycast();
    kit::Bind(shown->bg, bg);
    kit::Bind(shown->image, image);
    // Won first, lost second, here and in spritesBG, as PlayGameResult picks by that index.
    shown->sprites = {kWonSprite, kLostSprite};
    shown->spritesBG = {kWonBg, kLostBg};
    UiNode title = result.Child("title");
    title.Stretch();
    UiNode won = title.Child("succed2");
    won.Corner(TextAnchor::LowerCenter, {600, 90}, {0, 30});
    UiNode lost = title.Child("failed2");
    lost.Corner(TextAnchor::LowerCenter, {600, 90}, {0, 30});
    kit::Bind(shown->succed2, won);
    kit::Bind(shown->failed2, lost);
    kit::Bind(shown->textSucced, won.Child("textSucced").Stretch().Text("", 48));
    kit::Bind(shown->textFailed, lost.Child("textFailed").Stretch().Text("", 48));
    UiNode wonGlow = result.Child("succedParticle");
    wonGlow.Stretch(-30, -30, -30, -30).Image(kWhite, {1, 0.9f, 0.3f, 0.35f}).NoRaycast().Active(false);
    UiNode lostGlow = result.Child("failedParticle");
    lostGlow.Stretch(-30, -30, -30, -30).Image(kWhite, {0.5f, 0.5f, 0.6f, 0.35f}).NoRaycast().Active(false);
    kit::Bind(shown->succedParticle, wonGlow);
    kit::Bind(shown->failedParticle, lostGlow);
    // These nodes stay hidden until the clip has started; the background is not among them and
    // shows at once.
    shown->gameResultNode = {Ref<GameObject>(image.go()), Ref<GameObject>(title.go())};
    auto* animator = result.Add<engine::Animator>();
    animator->controllerPath = GameResult::kControllerPath;
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime; // the panel pauses the game
    shown->aniOver = Ref<engine::Animator>(animator);
    // Built inactive, so the first PlayGameResult really enables it and OnEnable gets to run.
    result.Active(false);
    p->gameResult = Ref<GameResult>(shown);

    // A plain holder without a click of its own; the buttons adsGo and continueGO sit inside it
    // and appear with it.
    UiNode end = body.Child("btn_continue");
    end.Corner(TextAnchor::LowerCenter, {900, 130}, {0, 120}).Active(false);
    kit::Bind(p->btn_continue, end);
    GameObject* again = ButtonNode(end, "adsGo", TextAnchor::MiddleLeft, {400, 110}, {40, 0}, "翻卡牌_再来一次", 36);
    p->adsGo = Ref<GameObject>(again);
    GameObject* go_on =
        ButtonNode(end, "continueGO", TextAnchor::MiddleRight, {400, 110}, {-40, 0}, "通用文本_按钮_确定", 36);
    p->continueGO = Ref<GameObject>(go_on);

    return tpl;
}

} // namespace

// Registers the four result pictures and the builder under the panel's path. It has to run before
// the panel is first loaded by that path.
void RegisterGamePaiPanelTemplate() {
    for (const char* path : {kWonSprite, kLostSprite, kWonBg, kLostBg}) engine::Sprite::Register(path, {300, 300});
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::GamePaiPanel), BuildGamePaiPanel);
}

KIT_WIDGET_TYPE_OPS(LightFlashing)
