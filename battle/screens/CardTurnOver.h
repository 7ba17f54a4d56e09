#pragma once
// One card of the card-flip game of the run's events: a face and a back that turn edge-on one after
// the other, a winning or losing face picture with its result text, a flashing highlight and a turn
// button. The game decides what is shown and when; the card only turns and dresses itself.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

// Which side is up. "Fornt" is the name the game's data and code use for the face.
enum class CardState { Fornt = 0, Back = 1 };

class CardTurnOver : public kit::View {
public:
    static constexpr const char* kTypeName = "CardTurnOver";
    // The code-built card the game instantiates.
    static constexpr const char* kTemplatePath = "UI/Event/CardTurnOverItem";
    static constexpr const char* kRightSprite = "UI/Event/CardTurnOver/face_right";
    static constexpr const char* kErrorSprite = "UI/Event/CardTurnOver/face_error";
    static constexpr const char* kRightText = "翻卡牌_结果_成功";
    static constexpr const char* kErrorText = "翻卡牌_结果_失败";

    kit::Widget<engine::GameObject> frontCard{this}; // its image shows the winning or losing picture
    kit::Widget<engine::GameObject> backCard{this};
    kit::Widget<engine::Button> turnOverBtn{this}; // listeners are the game's
    kit::Widget<engine::Image> img_light{this};    // carries a LightFlashing
    kit::Widget<engine::Text> txt_end{this};
    float turnTime = 0.5f; // seconds of each half turn
    bool isTurn = false;
    CardState cardState = CardState::Fornt;
    bool isRigthCard = false;
    std::vector<std::string> cardsprites; // sprite paths: 0 winning face, 1 losing face
    bool isMove = false;                  // set by the game while it moves the card

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // Sets the card without animation; a running turn is dropped (its action never runs).
    void Init(CardState _cardState, bool _isRigthCard);
    void ShowRigthOrErrorCard(bool isRight);
    // Turns to the other side in two half turns on real time, then runs trunAction. Ignored while a
    // turn runs.
    void TurnOver(std::function<void()> trunAction = {});
    void OpenLight();
    void CloseLight();
};

// Registers the card template under CardTurnOver::kTemplatePath with the sprites it uses.
void RegisterCardTurnOverTemplate();
