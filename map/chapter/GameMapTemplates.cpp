// The code-built templates of the chapter map screen: the panel, the room and boss-room nodes, the
// link line, and the stand-in pictures they name.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tools/ExTools.h"
#include "map/chapter/GameMapPanel.h"
#include "map/chapter/MapRoomViews.h"
#include "meta/modes/ChallengeEffectItem.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

using UiSprite::kWhite;
constexpr const char* kRoomController = "UI/Animators/OneMapRoom";
const std::string kArt = "UI/GameMap/";

// Keeps the order of the names, because the views pick pictures by index. Art({"LineDim"}) gives
// one entry, "UI/GameMap/LineDim".
std::vector<std::string> Art(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const char* n : names) out.push_back(kArt + n);
    return out;
}

// Pictures by room kind − 1, then the small games'.
const std::vector<std::string>& RoomArt() {
    // The order is a contract with OneMapRoomInfo::RefreshRoom: indices 0 to 7 are looked up as
    // room kind minus 1, and 8 to 10 as 8 plus the chosen small game. A new picture put in the
    // middle would shift all those after it.
    static const auto a =
        Art({"Normal", "Story", "Event", "Chest", "Elite", "Shop", "Camp", "Boss", "Dice", "Cards", "Darts"});
    return a;
}
// Must match RoomArt entry for entry: RefreshRoom works out one index and uses it on this list
// when the room is passed and on RoomArt when it is not.
const std::vector<std::string>& RoomPassArt() {
    static const auto a = Art({"NormalDone", "StoryDone", "EventDone", "ChestDone", "EliteDone", "ShopDone", "CampDone",
                               "BossDone", "DiceDone", "CardsDone", "DartsDone"});
    return a;
}
// OneMapRoomInfo::GetBgDownImage fixes this order: 0 for the other kinds, 1 normal, 2 elite, 3
// boss. BasePassArt follows the same order.
const std::vector<std::string>& BaseArt() {
    static const auto a = Art({"BaseOther", "BaseNormal", "BaseElite", "BaseBoss"});
    return a;
}
const std::vector<std::string>& BasePassArt() {
    static const auto a = Art({"BaseOtherDone", "BaseNormalDone", "BaseEliteDone", "BaseBossDone"});
    return a;
}
// MapLineImage::RefreshLineState chooses by index: 0 by default, 1 when both ends are passed, 2
// when the link leads from a passed room to one that can be entered.
const std::vector<std::string>& LineArt() {
    static const auto a = Art({"LineDim", "LinePassed", "LineOpen"});
    return a;
}
// Indexed by GameMapBoxItem's rowBoxState, so the closed chest has to stay at 0, the state in
// which it can still be claimed.
const std::vector<std::string>& ChestArt() {
    static const auto a = Art({"ChestClosed", "ChestOpened"});
    return a;
}
const std::vector<std::string>& TulieArt() {
    static const auto a = Art({"LegendOpen", "LegendClosed"});
    return a;
}
// [0] the modes' map, then chapter 1 and up.
std::vector<std::string> MapArt(const char* part) {
    // Because the modes' picture takes slot 0, a chapter's number is its index: MapArt("Top")[3]
    // is "UI/GameMap/TopChapter3". The result has six entries.
    std::vector<std::string> out{kArt + part + "Modes"};
    for (int chapter = 1; chapter <= 5; ++chapter) out.push_back(kArt + part + "Chapter" + std::to_string(chapter));
    return out;
}

// Stand-in pictures: registered sprites without a texture are drawn labelled with their name.
void RegisterArt() {
    // Taking the addresses is fine here because the four functions return references to
    // function-local statics, which live until the program ends.
    for (const auto* list : {&RoomArt(), &RoomPassArt(), &BaseArt(), &BasePassArt()})
        for (const std::string& p : *list) engine::Sprite::Register(p, {128, 128});
    for (const std::string& p : LineArt()) engine::Sprite::Register(p, {8, 64});
    for (const std::string& p : ChestArt()) engine::Sprite::Register(p, {96, 96});
    for (const std::string& p : TulieArt()) engine::Sprite::Register(p, {96, 96});
    // MapArt returns a new vector, which the range-for keeps alive for the whole inner loop. Two
    // parts with six pictures each make 12 sprites.
    for (const char* part : {"Top", "Middle"})
        for (const std::string& p : MapArt(part)) engine::Sprite::Register(p, {720, 720});
}

// The label starts with empty text and carries its text key only in the child's name, "I18n_" plus
// labelKey, so renaming the child loses the key. The label ignores raycasts so that a tap on it
// lands on the button behind it.
GameObject* Button(UiNode& parent, const char* name, TextAnchor at, engine::Vector2 size, engine::Vector2 offset,
                   const char* labelKey, engine::Color colour = {0.85f, 0.55f, 0.12f, 1}) {
    UiNode b = parent.Child(name);
    b.Corner(at, size, offset).Image(kWhite, colour).Button();
    b.Child(std::string("I18n_") + labelKey).Stretch(4, 4, 4, 4).Text("", 28).NoRaycast();
    return b.go();
}

// Ordinary and boss rooms share this layout and differ only in size; the inner parts shrink by
// fixed amounts. Size 128 gives a base of 116 and a picture of 98, size 200 gives 188 and 170.
std::shared_ptr<GameObject> BuildRoomNode(const char* name, float size) {
    UiNode root;
    auto tpl = UiNode::Template(name, &root);
    // The child pictures all ignore raycasts, so this invisible full-size image is the area that
    // takes the tap for the button added further down.
    root.Corner(TextAnchor::MiddleCenter, {size, size}).Image(kWhite, engine::Color::clear());
    auto* node = root.Add<OneMapRoomInfo>();
    auto* animator = root.Add<engine::Animator>();
    // On scaled time the room's animation would stand still, since the game is paused while the
    // map is open.
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    animator->setRuntimeAnimatorController(engine::AnimatorController::Load(kRoomController));
    node->roomAnimator = Ref<engine::Animator>(animator);

    // Siblings draw in order, so ring, base and picture stack from back to front. The base is 12
    // smaller than the ring, which leaves a border 6 wide in the colour RefreshRoom gives for the
    // room kind.
    UiNode ring = root.Child("img_RoomBg");
    ring.Corner(TextAnchor::MiddleCenter, {size, size}).Image(kWhite).NoRaycast();
    UiNode base = root.Child("bgDownImage");
    base.Corner(TextAnchor::MiddleCenter, {size - 12, size - 12}).Image(BaseArt()[0]).NoRaycast();
    UiNode picture = root.Child("roomImage");
    picture.Corner(TextAnchor::MiddleCenter, {size - 30, size - 30}).Image(RoomArt()[0]).NoRaycast();
    UiNode open = root.Child("canPassImage");
    open.Corner(TextAnchor::LowerCenter, {size, 10}, {0, -16}).Image(kWhite, {1, 0.95f, 0.4f, 1}).NoRaycast();
    // Starts hidden; OpenItemAnim shows the marker once RefreshRoom finds that the room can be
    // entered.
    open.go()->SetActive(false);

    kit::Bind(node->img_RoomBg, ring);
    kit::Bind(node->bgDownImage, base);
    kit::Bind(node->roomImage, picture);
    kit::Bind(node->canPassImage, open);
    root.Button();
    kit::Bind(node->chooseBtn, root);
    node->roomSprites = RoomArt();
    node->roomPassSprites = RoomPassArt();
    node->roomBgSpritesNoPass = BaseArt();
    node->roomBgSpritesPass = BasePassArt();
    root.go()->SetActive(false);
    return tpl;
}

std::shared_ptr<GameObject> BuildLine() {
    UiNode root;
    auto tpl = UiNode::Template(MapLineImage::kTemplatePath, &root);
    // The pivot at the bottom centre makes the line grow and turn from its starting end. The 4 by
    // 100 size is only a starting value: RefreshLineState replaces the width and leaves the height
    // as it finds it.
    root.Corner(TextAnchor::MiddleCenter, {4, 100}).Pivot(0.5f, 0).Image(LineArt()[0]).NoRaycast();
    root.Add<MapLineImage>()->lineSprites = LineArt();
    root.go()->SetActive(false);
    return tpl;
}

// One legend row: the kind's colour and its name.
void LegendRow(UiNode& list, const char* colour, const char* key) {
    UiNode row = list.Child(std::string("row_") + key);
    row.Element(260, 50);
    row.Child("swatch")
        .Corner(TextAnchor::MiddleLeft, {36, 36}, {10, 0})
        .Image(kWhite, Vrel::ExTools::GetColor(colour));
    // The swatch covers 10 to 46 from the left, so the label at 56 leaves a gap of 10 and ends at
    // 256, inside the 260 of the row.
    row.Child(std::string("I18n_") + key)
        .Corner(TextAnchor::MiddleLeft, {200, 44}, {56, 0})
        .Text("", 26, TextAnchor::MiddleLeft)
        .NoRaycast();
}

// Builds the panel as one tree and points the widget fields of GameMapPanel at its parts along the
// way. PanelRoot fills in p, so nothing may use p before that call.
std::shared_ptr<GameObject> BuildPanel() {
    RegisterArt();
    UiNode root;
    GameMapPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::GameMapPanel, root, p);
    root.Image(kWhite, {0.06f, 0.07f, 0.1f, 0.94f});
    auto* animator = root.Add<engine::Animator>();
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    animator->setRuntimeAnimatorController(engine::AnimatorController::Load(GameMapPanel::kControllerPath));
    // This animator sits on the panel's root and runs the controller of the whole screen; the
    // legend node gets none of its own.
    p->animatorTuLi = Ref<engine::Animator>(animator);
    kit::Bind(p->mapBg, root);
    p->topMapSprites = MapArt("Top");
    p->middleSprites = MapArt("Middle");
    p->spritesBtnTulie = TulieArt();

    // The unrolling frame and, inside it, the map.
    UiNode frame = root.Child(BaseUIForm::kMainChild);
    frame.Corner(TextAnchor::MiddleCenter, {800, 1560}, {0, -20}).Image(kWhite, {0.36f, 0.26f, 0.17f, 1});
    p->gameMapOne = Ref<engine::Transform>(frame.go()->transform());
    UiNode top = frame.Child("mapBgTop");
    top.Corner(TextAnchor::UpperCenter, {780, 120}, {0, -10}).Image(p->topMapSprites[0]).NoRaycast();
    kit::Bind(p->mapBgTop, top);

    UiNode inner = frame.Child("gameMapTwo");
    // The 140 inset keeps the map clear of the top picture, which starts 10 below the frame's edge
    // and is 120 high, so it ends at 130.
    inner.Stretch(20, 20, 140, 20);
    p->gameMapTwo = Ref<engine::Transform>(inner.go()->transform());
    UiNode scroll = inner.Child("scrollRect");
    scroll.Stretch().Image(kWhite, {0.1f, 0.12f, 0.16f, 1});
    // Scroll returns the content node, and whatever is to move with the map must be a child of
    // that node, not of scroll itself.
    UiNode content = scroll.Scroll(true, false);
    auto* scrollRect = scroll.Get<engine::ScrollRect>();
    // Clamped stops the map at its ends, where an elastic scroll would let a drag pull it past
    // them and spring back.
    scrollRect->movementType = engine::ScrollRect::MovementType::Clamped;
    p->scrollRect = Ref<engine::ScrollRect>(scrollRect);
    UiNode middle = content.Child("mapBgMiddle");
    middle.Corner(TextAnchor::LowerCenter, {GameMapPanel::kMapWidth, 337})
        .Image(p->middleSprites[0], {1, 1, 1, 0.35f})
        .NoRaycast();
    kit::Bind(p->mapBgMiddle, middle);
    UiNode lines = content.Child("lineParentTrans");
    // Lines come before rooms among the siblings so that the rooms draw over the link ends. Both
    // parents are points of zero size at the bottom centre of the content, so positions given to
    // their children count from there.
    lines.Corner(TextAnchor::LowerCenter, {0, 0});
    p->lineParentTrans = Ref<engine::Transform>(lines.go()->transform());
    UiNode rooms = content.Child("roomsParent");
    rooms.Corner(TextAnchor::LowerCenter, {0, 0});
    p->roomsParent = Ref<engine::Transform>(rooms.go()->transform());

    UiNode start = frame.Child("startGameBg");
    // As a later child of the frame it draws over the map, and it ignores raycasts so that drags
    // and taps still reach the map beneath.
    start.Corner(TextAnchor::LowerCenter, {520, 64}, {0, 40}).Image(kWhite, {0, 0, 0, 0.6f}).NoRaycast();
    start.Child("I18n_地图_开始冒险").Stretch().Text("", 30).NoRaycast();
    kit::Bind(p->startGameBg, start);

    // The title over the frame's top, with the layer counter.
    UiNode title = frame.Child("goTitle");
    // Has the same anchor, size and offset as mapBgTop, so a change to one has to be made to the
    // other or the title slips off its picture.
    title.Corner(TextAnchor::UpperCenter, {780, 120}, {0, -10}).NoRaycast();
    kit::Bind(p->goTitle, title);
    title.Child("titlePlate")
        .Corner(TextAnchor::MiddleCenter, {520, 88})
        .Image(kWhite, {0.05f, 0.04f, 0.03f, 0.85f})
        .NoRaycast();
    kit::Bind(p->txt_chapterName,
              title.Child("txt_chapterName").Corner(TextAnchor::MiddleCenter, {480, 80}).Text("", 44).Outline());
    UiNode layer = title.Child("txt_layer");
    layer.Corner(TextAnchor::MiddleRight, {150, 70}, {-14, 0}).Text("", 36, TextAnchor::MiddleRight).Outline();
    kit::Bind(p->txt_layer, layer);

    // The side buttons and the legend they open.
    UiNode side = root.Child("rightBtns");
    side.Corner(TextAnchor::MiddleRight, {120, 420}, {-8, 200});
    kit::Bind(p->rightBtns, side);
    UiNode tulie = side.Child("btn_Tulie");
    // Starts with the closed picture, entry 1, to agree with the legend, which is switched off
    // below.
    tulie.Corner(TextAnchor::UpperCenter, {110, 110}).Image(p->spritesBtnTulie[1]).Button();
    kit::Bind(p->btn_Tulie, tulie);
    // Offsets run down the column: the first button ends at 110, this one covers 130 to 220 and
    // the next 240 to 330, so the gaps are 20 and all fit in the column's 420.
    p->btn_NewTulie =
        Ref<engine::Button>(Button(side, "btn_NewTulie", TextAnchor::UpperCenter, {110, 90}, {0, -130}, "地图_图例")
                                ->GetComponent<engine::Button>());
    p->btn_endLessEffect = Ref<engine::Button>(
        Button(side, "btn_endLessEffect", TextAnchor::UpperCenter, {110, 90}, {0, -240}, "地图_深渊效果")
            ->GetComponent<engine::Button>());
    UiNode legend = root.Child("goTulie");
    // The button column takes up 8 to 128 from the right edge, so an offset of 136 puts the legend
    // just to its left with a gap of 8.
    legend.Corner(TextAnchor::MiddleRight, {290, 440}, {-136, 200}).Image(kWhite, {0, 0, 0, 0.8f});
    UiNode legendList = legend.Child("list");
    legendList.Stretch(10, 10, 10, 10).Vertical(4, {}, TextAnchor::UpperLeft, true);
    // These colours repeat those of RoomColour in MapRoomViews.cpp, which tints the room rings.
    // Change both together or the legend no longer explains the map.
    LegendRow(legendList, "d04b4b", "地图_图例_战斗");
    LegendRow(legendList, "46eff4", "地图_图例_事件");
    LegendRow(legendList, "e3e72c", "地图_图例_宝箱商店");
    LegendRow(legendList, "ac4bd0", "地图_图例_精英");
    LegendRow(legendList, "eb2929", "地图_图例_首领");
    legend.go()->SetActive(false);
    kit::Bind(p->goTulie, legend);

    // The row chest at the left edge: its progress bar, picture and row.
    UiNode chest = root.Child("gameMapBoxItem");
    chest.Corner(TextAnchor::MiddleLeft, {120, 460}, {8, 120});
    auto* box = chest.Add<GameMapBoxItem>();
    UiNode barBack = chest.Child("bar");
    barBack.Corner(TextAnchor::UpperCenter, {24, 300}).Image(kWhite, {0, 0, 0, 0.6f}).NoRaycast();
    UiNode bar = barBack.Child("img_bar");
    bar.Stretch(3, 3, 3, 3).Image(kWhite, {0.3f, 0.9f, 1, 1}).NoRaycast();
    auto* fill = bar.Get<engine::Image>();
    // A filled image draws only the share given by its fill amount. Vertical with origin 0 fills
    // from the bottom up, the direction in which the map is climbed; GameMapBoxItem::RefreshItem
    // sets the amount.
    fill->setType(engine::Image::Type::Filled);
    fill->setFillMethod(engine::Image::FillMethod::Vertical);
    fill->setFillOrigin(0);
    fill->setFillAmount(0);
    UiNode boxPic = chest.Child("img_box");
    boxPic.Corner(TextAnchor::LowerCenter, {110, 110}, {0, 40}).Image(ChestArt()[0]).Button();
    UiNode rowText = chest.Child("txt_row");
    rowText.Corner(TextAnchor::LowerCenter, {120, 40}).Text("", 26).Outline().NoRaycast();
    box->img_bar = Ref<engine::Image>(fill);
    kit::Bind(box->img_box, boxPic);
    kit::Bind(box->btn_box, boxPic);
    kit::Bind(box->txt_row, rowText);
    box->boxSprites = ChestArt();
    p->gameMapBoxItem = Ref<GameMapBoxItem>(box);
    // Stays hidden until GameMapBoxItem::Init finds an unclaimed chest to offer.
    chest.go()->SetActive(false);

    // The challenge effect cards under the frame.
    for (int i = 0; i < 3; ++i) {
        UiNode card = root.Child("challengeEffectItem" + std::to_string(i));
        // The centres fall at -250, 0 and 250; with cards 240 wide that leaves 10 between
        // neighbours.
        card.Corner(TextAnchor::LowerCenter, {240, 60}, {-250.0f + 250.0f * static_cast<float>(i), 6})
            .Image(kWhite, {0.2f, 0.3f, 0.5f, 0.9f});
        auto* item = card.Add<ChallengeEffectItem>();
        item->txt_name =
            Ref<engine::Text>(card.Child("txt_name").Stretch().Text("", 24).NoRaycast().Get<engine::Text>());
        p->challengeEffectItems.emplace_back(item);
        card.go()->SetActive(false);
    }
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

// Hands Resources a builder for each path, not a finished tree. It has to run before the map
// screen, its rooms or its lines are loaded by path.
void RegisterGameMapTemplates() {
    RegisterArt();
    engine::Resources::RegisterTemplate(OneMapRoomInfo::kRoomTemplatePath,
                                        [] { return BuildRoomNode(OneMapRoomInfo::kRoomTemplatePath, 128); });
    engine::Resources::RegisterTemplate(OneMapRoomInfo::kBossTemplatePath,
                                        [] { return BuildRoomNode(OneMapRoomInfo::kBossTemplatePath, 200); });
    engine::Resources::RegisterTemplate(MapLineImage::kTemplatePath, BuildLine);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::GameMapPanel), BuildPanel);
}
