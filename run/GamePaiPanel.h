#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class Image;
class Text;
} // namespace engine
class CardTurnOver;
class LightFlashing;
KIT_WIDGET_TYPE(LightFlashing)

// A help badge of the small games: its light flashes while its help acts.
class GamePaiSkillItem : public kit::View {
public:
    static constexpr const char* kTypeName = "GamePaiSkillItem";
    kit::Widget<LightFlashing> lightFlashingImage{this};
    kit::Widget<engine::GameObject> lightImage{this};

    void OnEnable() override;
    void OpenLightImage();
    void CloseLightImage();
    bool LightOn() const;
};

// The won or lost display of the card-flip game. Its clip's event shows the particle of the
// outcome.
class GameResult : public kit::View {
public:
    static constexpr const char* kTypeName = "GameResult";
    static constexpr const char* kControllerPath = "UI/Animators/GamePaiResult";
    static constexpr const char* kWonState = "Succed";
    static constexpr const char* kLostState = "Failed";

    kit::Widget<engine::Image> image{this};
    kit::Widget<engine::Image> bg{this};
    std::vector<std::string> sprites;   // 0 won, 1 lost
    std::vector<std::string> spritesBG; // 0 won, 1 lost
    kit::Widget<engine::Text> textSucced{this};
    kit::Widget<engine::Text> textFailed{this};
    kit::WidgetList<engine::GameObject> gameResultNode{this};
    kit::Widget<engine::GameObject> succedParticle{this};
    kit::Widget<engine::GameObject> failedParticle{this};
    kit::Widget<engine::GameObject> succed2{this};
    kit::Widget<engine::GameObject> failed2{this};
    kit::Widget<engine::GameObject> targetParticle{this};
    kit::Widget<engine::Animator> aniOver{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void PlayGameResult(bool won);
    void AniCallBack();
};

// Where the card-flip game stands; scripts wait for Ready and Picking.
enum class GamePaiStep : int32_t {
    Dealing = 0,   // extra right cards still flying in
    Ready = 1,     // the start button is shown
    Shuffling = 2, // cards turning down or moving
    Revealing = 3, // wrong cards being shown by the help
    Picking = 4,   // face-down cards take taps
    Judging = 5,   // the picked card turns
    Over = 6,      // the game has ended; the result follows
    Left = 7,      // the panel handed the room on
};

// The card-flip small game of an event: a row of cards dealt face up, some of them right; they
// turn down, are shuffled in passes, and the player turns cards to find enough right ones within
// the picks. The hero's attributes give four helps. The outcome picks the next event from the
// event's choice list; after a loss one replay is offered by advert or ticket.
class GamePaiPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "GamePaiPanel";
    static constexpr const char* kAdsScene = "Restart Minigame";
    static constexpr int kCardCount = 12;
    static constexpr int kMovePerPass = 9;
    static constexpr int kDailyTaskWins = 7;

    int32_t gameDifficulty = 0;
    int32_t alreadyCount = 0;
    int32_t needRightCount = 0;
    int32_t startRightCount = 0;
    int32_t chooseHaveCount = 0;
    float exchangeCardSpeed = 0;
    int32_t exchangeCardCount = 0;
    int32_t moveNum = kMovePerPass;
    float onceMoveInterval = 0;
    int32_t chooseRightCount = 0;
    float skill0reduceSpeed = 0;
    int32_t skill1AdditionalRightNum = 0;
    int32_t skill2AdditionalChooseCount = 0;
    int32_t skill3ErrorBeRightNum = 0;
    bool isSucceed = false;
    int32_t clickCardIndex = -1;
    kit::WidgetList<engine::GameObject> cardStartTransList{this};
    kit::WidgetList<GamePaiSkillItem> gamePaiSkillGo{this}; // 0 speed, 1 right, 2 picks, 3 wrong
    kit::Widget<engine::GameObject> btn_start{this};
    kit::Widget<engine::GameObject> btn_continue{this};
    kit::Widget<engine::GameObject> desBggo{this};
    kit::Widget<engine::Text> txt_gameDes{this};
    std::vector<engine::Ref<CardTurnOver>> cardTurnOversList;
    std::vector<int32_t> rightCardIndexList;
    std::vector<int32_t> errorCardIndexList;
    kit::Widget<engine::GameObject> flyLigthGo{this};
    int32_t currentEventID = 0;
    kit::Widget<GameResult> gameResult{this};
    int32_t adsNum = 0;
    kit::Widget<engine::GameObject> adsGo{this};
    kit::Widget<engine::GameObject> continueGO{this};
    kit::Widget<engine::Text> txt_targe{this};
    // Where the cards are laid out; the deal places them on it.
    kit::Widget<engine::GameObject> cardRoot{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    float CloseUIAnim() override;

    void Init(int eventID);
    void InitPanel();
    void OnStartBtnClick();
    void OnChooseCardClick(int index);
    void OnGameOverClick(bool byAds);

    GamePaiStep step() const { return step_; }
    // Flights of the help lights not landed yet.
    int flightsLeft() const { return pending_; }

private:
    GamePaiStep step_ = GamePaiStep::Dealing;
    // Bumped by every deal and by leaving: callbacks of an older deal do nothing.
    int deal_ = 0;
    int pending_ = 0;
    bool replaying_ = false;
    std::vector<engine::Vector2> slots_; // where each card is dealt

    void BuildCards();
    void InitGameDataInfo();
    void SetTurnButtons(bool faceDownOn);
    void AdditionalRightCard(int n);
    void LightFly(int cardIndex, const engine::Vector3& from, std::function<void()> action);
    void StartExchange();
    void OnceMove();
    void CardMoveAnim(int cardIndex, const engine::Vector3& to);
    void OnCardArrived(int cardIndex);
    void CardMoveEndCallBack();
    void OpenPicking();
    void JudgePick();
    void TurnAllBackCard(bool won);
    void ShowResult(bool won);
    void Replay();
    void Leave();
    void Later(float seconds, std::function<void()> action);
    // A uniformly drawn card of the wrong list, taken out of it.
    int TakeWrongCard();
    engine::Vector3 BadgePosition(int badge) const;
    GamePaiSkillItem* Badge(int k) const;
    CardTurnOver* Card(int i) const;
};

void RegisterGamePaiPanelTemplate();

// Ends a small game of an event: the next event from its success (0) or failure (1) list, handed
// to the room controller.
void EndSmallGameEvent(int eventID, bool won);
