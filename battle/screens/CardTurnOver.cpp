/*
 * Shows a two-sided card, turns it over by tween and dresses its face as a win or a loss. Init
 * poses both sides at once from a given state, while TurnOver swings the upper side edge-on, then
 * the other one flat, and only at the end records which side is up. The flag isTurn ties these
 * together: it refuses a second turn and keeps the button off until the sequence completes or Init
 * drops it. Nothing here enables the button again, so the owner has to do that after a turn. The
 * rest builds the card's object tree in code and registers it as a template.
 */
#include "battle/screens/CardTurnOver.h"

#include "battle/view/MotionWidgets.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

namespace {

// Euler angles in degrees. A side turned 90 about the vertical axis is seen edge-on and so
// vanishes, which lets the two sides swap without either object being deactivated.
const Vector3 kFlat{0, 0, 0};
const Vector3 kEdgeOn{0, 90, 0};

void SetWorldRotation(GameObject* side, const Vector3& euler) {
    if (side) side->transform()->setRotation(Quaternion::Euler(euler));
}

} // namespace

void CardTurnOver::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("turnTime", turnTime);
    v("isTurn", isTurn);
    v("cardState", cardState);
    v("isRigthCard", isRigthCard);
    v("cardsprites", cardsprites);
    v("isMove", isMove);
}

void CardTurnOver::Start() {
    // ShowRigthOrErrorCard only fills in the words, so the result stays hidden until something
    // else activates this object.
    if (engine::Text* t = txt_end.get()) t->gameObject()->SetActive(false);
}

void CardTurnOver::Update() {
    // Only the game enables the button again, once it is ready for the next tap.
    if (!isTurn) return;
    // Runs on each frame of a turn, so a button enabled too early is switched off again.
    if (engine::Button* b = turnOverBtn.get(); b && b->interactable()) b->setInteractable(false);
}

void CardTurnOver::Init(CardState _cardState, bool _isRigthCard) {
    // The kill comes first so that an old turn cannot write its end state over the values set
    // below. Its completion callback, which normally clears isTurn, will not run, so the flag is
    // cleared by hand.
    engine::Tweens::Kill(gameObject());
    cardState = _cardState;
    isRigthCard = _isRigthCard;
    isMove = false;
    isTurn = false;
    CloseLight();
    // One side lies flat and the other edge-on, the same pose a finished turn leaves. For Back the
    // face stands at 90 degrees and the back at 0.
    const bool faceUp = cardState == CardState::Fornt;
    SetWorldRotation(frontCard.get(), faceUp ? kFlat : kEdgeOn);
    SetWorldRotation(backCard.get(), faceUp ? kEdgeOn : kFlat);
    ShowRigthOrErrorCard(isRigthCard);
}

void CardTurnOver::ShowRigthOrErrorCard(bool isRight) {
    isRigthCard = isRight;
    const size_t index = isRight ? 0 : 1;
    engine::Image* face = frontCard ? frontCard->GetComponent<engine::Image>() : nullptr;
    if (!face)
        engine::Log::Error("CardTurnOver \"" + gameObject()->name() + "\": the face has no image to dress");
    else if (index >= cardsprites.size())
        engine::Log::Error("CardTurnOver \"" + gameObject()->name() + "\": no " + (isRight ? "winning" : "losing") +
                           " face sprite (cardsprites has " + std::to_string(cardsprites.size()) + " entries)");
    else
        face->setSprite(cardsprites[index]);
    // The words are set even when the picture could not be, so they always match isRigthCard.
    Vrel::ExTools::AutoToText(txt_end.get(), isRight ? kRightText : kErrorText);
}

void CardTurnOver::TurnOver(std::function<void()> trunAction) {
    if (isTurn) return;
    isTurn = true;
    // The tap that started the turn must not reach the button again before the next Update.
    if (engine::Button* b = turnOverBtn.get()) b->setInteractable(false);

    // The side that is up is read from cardState, not from the rotations, so the two must agree
    // when a turn starts.
    const bool toFace = cardState == CardState::Back;
    GameObject* first = toFace ? backCard.get() : frontCard.get();
    GameObject* second = toFace ? frontCard.get() : backCard.get();
    engine::Tweens::Kill(gameObject());
    auto seq = Vrel::ExTools::GetSequence(gameObject());
    // A side missing from the card still takes its half, so the game's flow goes on.
    auto half = [&](GameObject* side, const Vector3& to, const char* which) {
        if (side) {
            seq->Append(engine::Tweens::Rotate(side->transform(), to, turnTime));
            return;
        }
        engine::Log::Error("CardTurnOver \"" + gameObject()->name() + "\": no " + which + " side to turn");
        seq->AppendInterval(turnTime);
    };
    // The halves are appended, so the second starts only when the first has ended and the sides
    // are never both visible. With a turnTime of 0.5 the whole turn takes 1 second.
    half(first, kEdgeOn, toFace ? "back" : "face");
    half(second, kFlat, toFace ? "face" : "back");
    Ref<CardTurnOver> self(this);
    const CardState end = toFace ? CardState::Fornt : CardState::Back;
    // State is settled before the action runs, so the action sees the new side up and may start
    // another turn at once. If the card is gone, the action is skipped too.
    seq->OnComplete([self, end, action = std::move(trunAction)] {
        CardTurnOver* card = self.get();
        if (!card) return;
        card->cardState = end;
        card->isTurn = false;
        if (action) action();
    });
    // Open panels pause the game, so the card turns on real time.
    seq->SetUpdate(true);
}

void CardTurnOver::OpenLight() {
    engine::Image* light = img_light.get();
    if (!light) return;
    auto* flash = light->gameObject()->GetComponent<LightFlashing>();
    // A second call restarts the flash rather than running two on the same image.
    if (flash) flash->CloseLifhtFlash();
    // Full alpha gives each flash the same start, whatever value the image was left with.
    engine::Color c = light->color();
    c.a = 1;
    light->setColor(c);
    light->gameObject()->SetActive(true);
    if (flash) flash->OpenLifhtFlash();
}

void CardTurnOver::CloseLight() {
    engine::Image* light = img_light.get();
    if (!light) return;
    if (auto* flash = light->gameObject()->GetComponent<LightFlashing>()) flash->CloseLifhtFlash();
    light->gameObject()->SetActive(false);
}

namespace {

using UiSprite::kWhite;
constexpr float kCardW = 200, kCardH = 280;

std::shared_ptr<GameObject> BuildCardTurnOver() {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode root;
    auto tpl = UiNode::Template("CardTurnOverItem", &root);
    root.Size(kCardW, kCardH);

    // The glow sits behind the card and shows a little around it.
    UiNode light = root.Child("img_light");
    light.Stretch(-14, -14, -14, -14).Image(kWhite, {1.0f, 0.86f, 0.3f, 1}).NoRaycast().Active(false);
    auto* flash = light.Add<LightFlashing>();
    kit::Bind(flash->img, light);

    UiNode back = root.Child("backCard");
    back.Stretch().Image(kWhite, {0.22f, 0.3f, 0.55f, 1}).NoRaycast();
    back.Child("pattern").Stretch(16, 16, 16, 16).Image(kWhite, {0.33f, 0.42f, 0.7f, 1}).NoRaycast();

    UiNode front = root.Child("frontCard");
    // The losing picture matches the default isRigthCard of false until the card is dressed.
    front.Stretch().Image(CardTurnOver::kErrorSprite).NoRaycast();
    UiNode result = front.Child("txt_end");
    result.Corner(TextAnchor::LowerCenter, {kCardW - 20, 48}, {0, 16}).Text("", 28).Outline().NoRaycast();

    // Taps land on the whole card; the game sets the listeners.
    UiNode button = root.Child("turnOverBtn");
    // Fully transparent, yet it is the one image that takes raycasts; the other images and the
    // text opt out with NoRaycast.
    button.Stretch().Image(kWhite, {1, 1, 1, 0}).Button();

    auto* card = root.Add<CardTurnOver>();
    kit::Bind(card->frontCard, front);
    kit::Bind(card->backCard, back);
    kit::Bind(card->turnOverBtn, button);
    kit::Bind(card->img_light, light);
    kit::Bind(card->txt_end, result);
    // ShowRigthOrErrorCard picks entry 0 for a win and entry 1 for a loss, so this order is fixed.
    card->cardsprites = {CardTurnOver::kRightSprite, CardTurnOver::kErrorSprite};
    return tpl;
}

} // namespace

void RegisterCardTurnOverTemplate() {
    // The two face pictures; the renderer draws registered sprites as stand-ins.
    for (const char* path : {CardTurnOver::kRightSprite, CardTurnOver::kErrorSprite})
        engine::Sprite::Register(path, {kCardW, kCardH});
    engine::Resources::RegisterTemplate(CardTurnOver::kTemplatePath, BuildCardTurnOver);
}
