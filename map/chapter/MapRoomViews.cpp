/*
 * Draws the parts of the chapter map from the state of the run and turns taps on rooms into room
 * entries. A line re-reads its two cells from the current grid at each refresh, while a room node
 * works from its own oneRoomData, which must be filled in before RefreshRoom. For the row chest,
 * Init picks the first unclaimed one, RefreshItem moves the progress bar and queues a claim when
 * the chest's row is done, and Claim records it, grants the items and calls Init again for the
 * next. The chapter lock view just switches between two pictures.
 */
#include "map/chapter/MapRoomViews.h"

#include <algorithm>

#include "battle/BattleDataManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "map/chapter/GameMapPanel.h"
#include "map/chapter/MapScreenParts.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/ModeRewardTables.h"
#include "meta/modes/SmallGameModeManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "run/RoomTables.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"

using engine::GameObject;
using engine::Ref;
using mapscreen::Entry;
using mapscreen::InBattleGuide;

namespace {

// An unbound or destroyed widget counts as inactive, so callers need no null check of their own.
template <class C> bool Active(const Ref<C>& c) { return c && c->gameObject()->activeInHierarchy(); }

// Returns null when there is no map or the position lies outside it. The pointer leads into the
// live grid, so read it at once and copy what is needed; do not store it.
const OneMapRoomData* CurrentCell(int row, int column) {
    const PlayerMapManager::Grid* map = PlayerMapManager::CurrentMap();
    if (!map || row < 0 || row >= map->XSize() || column < 0 || column >= map->YSize()) return nullptr;
    return &(*map)(row, column);
}

// The default covers normal rooms and any kind not listed. The map's legend uses the same five
// colours.
const char* RoomColour(RoomType type) {
    switch (type) {
    case RoomType::StoryRoom:
    case RoomType::EventRoom:
    case RoomType::CampRoom: return "46eff4";
    case RoomType::BoxRoom:
    case RoomType::StoreRoom: return "e3e72c";
    case RoomType::EliteRoom: return "ac4bd0";
    case RoomType::BossRoom: return "eb2929";
    default: return "d04b4b";
    }
}

// Rows and States have data for just these two modes; in the others the chest stays hidden.
bool IsRowChestMode() {
    return GameManager::gameSchemaType == GameSchemaType::EndlessDeepSchema ||
           GameManager::gameSchemaType == GameSchemaType::ChallengeModeSchma;
}

} // namespace

// ---- line ----

void MapLineImage::Fields(engine::FieldVisitor& v) {
    v("lineSprites", lineSprites);
    v("startRoomData", startRoomData);
    v("endRoomData", endRoomData);
    v("starroomState", starroomState);
    v("endroomState", endroomState);
}

// Looks both ends up again by row and column, so the line follows the grid and not the copies it
// was created with. If either cell cannot be found, the line keeps its present look.
void MapLineImage::RefreshLineState() {
    const OneMapRoomData* start = CurrentCell(startRoomData.row, startRoomData.column);
    const OneMapRoomData* end = CurrentCell(endRoomData.row, endRoomData.column);
    if (!start || !end) return;
    startRoomData = *start;
    endRoomData = *end;
    starroomState = start->roomState;
    endroomState = end->roomState;
    auto* image = GetComponent<engine::Image>();
    auto* rect = GetComponent<engine::RectTransform>();
    if (!image || !rect) return;
    int sprite = 0;
    float width = 6;
    // A passed start with an enterable end gives sprite 2 at width 10, and two passed ends give
    // sprite 1 at width 36. Every other pair, such as two rooms not yet reached, keeps sprite 0 at
    // width 6.
    if (starroomState == RoomState::Pass && endroomState == RoomState::CanPass) {
        sprite = 2;
        width = 10;
    } else if (starroomState == RoomState::Pass && endroomState == RoomState::Pass) {
        sprite = 1;
        width = 36;
        image->setColor(Vrel::ExTools::GetColor("b17c65"));
    }
    if (const std::string& path = Entry(lineSprites, sprite); image->spritePath() != path) image->setSprite(path);
    // Only the width depends on the state. The height is the length of the link and must survive
    // the refresh.
    rect->setSizeDelta({width, rect->sizeDelta().y});
}

// ---- room node ----

void OneMapRoomInfo::Describe(engine::ComponentTypeInfo& info) {
    info.Message("OnChooseRoomClick", &OneMapRoomInfo::OnChooseRoomClick);
}

void OneMapRoomInfo::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("oneRoomData", oneRoomData);
    v("roomSprites", roomSprites);
    v("roomPassSprites", roomPassSprites);
    v("roomBgSpritesNoPass", roomBgSpritesNoPass);
    v("roomBgSpritesPass", roomBgSpritesPass);
    v("roomType", roomType);
    v("lineList", lineList);
    v("roomState", roomState);
}

void OneMapRoomInfo::Awake() {
    // The listener holds a Ref and checks it at each click, so a click that arrives after the node
    // is gone does nothing.
    Ref<OneMapRoomInfo> self(this);
    if (engine::Button* b = chooseBtn.get())
        b->onClick.AddListener([self] {
            if (OneMapRoomInfo* n = self.get()) n->OnChooseRoomClick();
        });
}

// Tells whether the room's data is usable: a kind from 1 to 8 and an id found in the room table.
// Whether the player may go there now is a separate matter, held in roomState.
bool OneMapRoomInfo::CanBeEntered() const {
    const int kind = static_cast<int>(oneRoomData.roomType);
    return kind >= 1 && kind <= 8 && RoomStaticInfo::Find(oneRoomData.roomID) != nullptr;
}

// RefreshRoom switches the button on or off by state, so its enabled flag doubles as the answer
// here. A node without a button cannot be tapped.
bool OneMapRoomInfo::tappable() const { return chooseBtn && chooseBtn->enabled(); }

// An imageType of 0 selects the passed set and any other value the set for rooms not yet passed.
// An elite room has index 2, so 1 gives "BaseElite" and 0 gives "BaseEliteDone".
const std::string& OneMapRoomInfo::GetBgDownImage(RoomType type, int imageType) const {
    const int index = type == RoomType::NormalRoom  ? 1
                      : type == RoomType::EliteRoom ? 2
                      : type == RoomType::BossRoom  ? 3
                                                    : 0;
    return Entry(imageType != 0 ? roomBgSpritesNoPass : roomBgSpritesPass, index);
}

void OneMapRoomInfo::OpenItemAnim() {
    kit::Show(canPassImage, true);
    // The clip starts at a random point between 0 and 1 so that several open rooms do not all move
    // in step.
    if (gameObject()->activeInHierarchy() && Active(roomImage))
        if (engine::Animator* a = roomAnimator.get())
            a->Play(kCanPassState, 0, engine::Random::Cosmetic().Range(0.0f, 1.0f));
}

// Works out the state to show, which can differ from the cell's own, then sets base, ring, marker
// and button to match, and lastly the picture. canPassRow is the row that a held pass charge
// opens.
void OneMapRoomInfo::RefreshRoom(int canPassRow) {
    const OneMapRoomData& cell = oneRoomData;
    roomType = cell.roomType;
    roomState = cell.roomState;
    if (engine::Image* pic = roomImage.get()) pic->transform()->setLocalScale({1, 1, 1});
    if (engine::Image* bg = img_RoomBg.get()) bg->setColor(Vrel::ExTools::GetColor(RoomColour(roomType)));

    // An empty cell is normal and is hidden further down, so it does not count as unknown. A room
    // with unusable data is logged once per node, since refreshes are frequent.
    const bool known = roomType == RoomType::Null || CanBeEntered();
    if (!known && !lockLogged_) {
        lockLogged_ = true;
        engine::Log::Error("GameMapPanel: the room at (" + std::to_string(cell.row) + ", " +
                           std::to_string(cell.column) + ") of kind " + std::to_string(static_cast<int>(roomType)) +
                           " and room id " + std::to_string(cell.roomID) +
                           " is not in table/table_room; it is shown locked");
    }
    BattleDataManager* run = BattleDataManager::instance.get();
    // A held charge opens the whole of canPassRow, whatever state its cells have. With one charge
    // and canPassRow 4, a NoPass room in row 4 is shown as enterable, while oneRoomData keeps
    // NoPass; OnChooseRoomClick relies on that difference.
    const bool byCharge = run && run->PassNum.Value() > 0 && cell.row == canPassRow;
    // The unknown case is tested first, so a charge cannot open a room that has no table entry.
    if (!known)
        roomState = RoomState::NoPass;
    else if (byCharge)
        roomState = RoomState::CanPass;
    // Takes the node out of the can-pass animation; without it a room that has just been passed
    // would go on moving.
    auto playNull = [this] {
        if (gameObject()->activeInHierarchy() && Active(roomImage))
            if (engine::Animator* a = roomAnimator.get()) a->Play(kNullState, 0, 0);
    };
    engine::Button* button = chooseBtn.get();
    switch (roomState) {
    case RoomState::CanPass:
        kit::SetSprite(bgDownImage, GetBgDownImage(roomType, 1));
        kit::Show(img_RoomBg, true);
        if (button) button->setEnabled(true);
        OpenItemAnim();
        break;
    case RoomState::Pass:
        playNull();
        kit::SetSprite(bgDownImage, GetBgDownImage(roomType, 0));
        kit::Show(img_RoomBg, true);
        kit::Show(canPassImage, false);
        if (button) button->setEnabled(false);
        break;
    case RoomState::NoPass:
        playNull();
        kit::SetSprite(bgDownImage, GetBgDownImage(roomType, 1));
        kit::Show(canPassImage, false);
        if (button) button->setEnabled(false);
        kit::Show(img_RoomBg, false);
        break;
    }
    // An empty cell leaves here, before the picture lookup, which has no entry for it.
    if (roomType == RoomType::Null) {
        kit::Show(gameObject(), false);
        return;
    }
    lineList = cell.lineList;
    const std::vector<std::string>& pictures = roomState == RoomState::Pass ? roomPassSprites : roomSprites;
    int index = static_cast<int>(roomType) - 1;
    float scale = 1;
    // The story room in the middle row of an endless run borrows the boss picture at index 7,
    // enlarged by 1.2, so 98 becomes about 118. roomType is unchanged, so ring colour and base are
    // still those of a story room.
    if (roomType == RoomType::StoryRoom && cell.row == EndLessDeepManager::CurrentDiffMiddleRoomRow()) {
        index = 7;
        scale = 1.2f;
    }
    // In this mode the chosen game decides the picture, whatever the room kind; a type value of 0
    // gives index 8, the dice picture. It comes after the story case so that its index wins.
    if (GameManager::gameSchemaType == GameSchemaType::SmallGameModeSchma)
        index = 8 + static_cast<int>(SmallGameModeManager::ChooseSmallGameType);
    kit::SetSprite(roomImage, Entry(pictures, index));
    if (engine::Image* pic = roomImage.get()) {
        pic->transform()->setLocalScale({scale, scale, 1});
        // A room out of reach shows dimmed.
        const float lit = roomState == RoomState::NoPass ? 0.5f : 1.0f;
        pic->setColor({lit, lit, lit, 1});
    }
}

void OneMapRoomInfo::OnChooseRoomClick() {
    if (!tappable()) return;
    Vrel::MusicManager::PlaySoundMustPlay("Sound/se_点击小关");
    // Tests the cell's own state, not the shown roomState. A tappable room whose cell is not
    // CanPass was opened by a charge, so one is spent; a room reachable on the grid costs nothing,
    // even with charges in hand.
    if (oneRoomData.roomState != RoomState::CanPass) {
        CharacterManager* registry = CharacterManager::instance.get();
        if (CharacterBase* hero = registry ? registry->CurrentControllerPalyer.get() : nullptr) hero->AddPass(-1);
    }
    RoomEventManager::Instance().EnterIntoOneRoom(oneRoomData);
}

// ---- row chest ----

void GameMapBoxItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("boxSprites", boxSprites);
    v("row", row);
    v("boxIndex", boxIndex);
    v("rowBoxState", rowBoxState);
}

void GameMapBoxItem::Awake() {
    Ref<GameMapBoxItem> self(this);
    if (engine::Button* b = btn_box.get())
        b->onClick.AddListener([self] {
            if (GameMapBoxItem* item = self.get()) item->OnOpenBoxClick();
        });
}

// Gives the map rows that carry a chest: in endless mode from the reward entry of the current
// difficulty, in challenge mode from its manager. An empty list makes Init hide the chest.
std::vector<int32_t> GameMapBoxItem::Rows() const {
    if (GameManager::gameSchemaType == GameSchemaType::ChallengeModeSchma)
        return ChallengeModeManager::ChallengeModeMapBoxRow();
    if (GameManager::gameSchemaType == GameSchemaType::EndlessDeepSchema)
        if (auto info = EndLessDeepManager::GetEndLessRewardStaticInfo(EndLessDeepManager::EndLessDeepdifficulty()))
            return info->lvward;
    return {};
}

// Runs parallel to Rows: entry i is the claim state of the chest on row entry i. Endless states
// are stored as an enum and converted to int so that both modes look alike to Init.
std::vector<int32_t> GameMapBoxItem::States() const {
    if (GameManager::gameSchemaType == GameSchemaType::ChallengeModeSchma)
        return ChallengeModeManager::ChallengeModeMapBoxState();
    std::vector<int32_t> states;
    if (GameManager::gameSchemaType == GameSchemaType::EndlessDeepSchema)
        if (auto record = EndLessDeepManager::GetMapRowBoxState(EndLessDeepManager::EndLessDeepdifficulty()))
            for (RewardGetState s : record->mapRowBoxStates) states.push_back(static_cast<int32_t>(s));
    return states;
}

void GameMapBoxItem::Init() {
    const std::vector<int32_t> rows = Rows();
    const std::vector<int32_t> states = States();
    // An index of -1 stands for no chest to offer; RefreshItem checks for it before looking at
    // row.
    boxIndex = -1;
    rowBoxState = 0;
    // The two lists come from different sources, so only the part they share is searched. With
    // rows 3, 6, 9 and just the first chest claimed, the loop stops at index 1 and row becomes 6.
    const size_t n = std::min(rows.size(), states.size());
    for (size_t i = 0; i < n; ++i)
        if (states[i] == static_cast<int32_t>(RewardGetState::NotClaimed)) {
            boxIndex = static_cast<int32_t>(i);
            rowBoxState = states[i];
            break;
        }
    if (InBattleGuide() || boxIndex < 0) {
        kit::Show(gameObject(), false);
        return;
    }
    kit::Show(gameObject(), true);
    row = rows[static_cast<size_t>(boxIndex)];
    // The text callback captures a copy of the row and a Ref to the text instead of this, so it
    // does not depend on the chest item still existing.
    const int shownRow = row;
    Ref<engine::Text> text = txt_row;
    Vrel::ExTools::ToDynamicText(txt_row.get(), [text, shownRow] {
        if (engine::Text* t = text.get())
            t->setText(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("通用文本_层数"), shownRow));
    });
    // Looked up when the chest is chosen; Claim grants this same list.
    reward = GameManager::gameSchemaType == GameSchemaType::ChallengeModeSchma
                 ? ChallengeModeManager::GetChallengeModeBoxReward(boxIndex)
                 : EndLessDeepManager::GetEndLessMapRowBoxReward(EndLessDeepManager::EndLessDeepdifficulty(), boxIndex);
    kit::SetSprite(img_box, Entry(boxSprites, rowBoxState));
    if (engine::Button* b = btn_box.get()) b->setEnabled(rowBoxState == 0);
}

void GameMapBoxItem::RefreshItem() {
    RoomEventManager& events = RoomEventManager::Instance();
    const OneMapRoomData entered = events.playerEnterOneRoomData.Value();
    GameMapPanel* panel = GameMapPanel::instance.get();
    const int rows = panel ? panel->rowCount : 0;
    // Rows count from 0, hence the plus 1: with row 4 entered on a map of 10 rows the bar is half
    // full. Without a panel or rows it stays empty, which also avoids dividing by zero.
    float fill = rows > 0 ? static_cast<float>(entered.row + 1) / static_cast<float>(rows) : 0.0f;
    // The first row counts only once its cell is passed, so a new map starts with an empty bar and
    // not with 1/rows.
    if (entered.row == 0) {
        const OneMapRoomData* cell = CurrentCell(entered.row, entered.column);
        if (!cell || cell->roomState != RoomState::Pass) fill = 0;
    }
    if (engine::Image* bar = img_bar.get()) bar->setFillAmount(fill);
    if (InBattleGuide() || boxIndex < 0 || !IsRowChestMode()) {
        kit::Show(gameObject(), false);
        return;
    }
    // The chest's row counts from 1 and the entered row from 0, so a chest on row 5 falls due at
    // entered row 4. The player must also have left the room, so entering it is not enough.
    if (rowBoxState == 0 && !events.IsInEnterRoom.Value() && entered.row + 1 >= row) {
        if (queuedIndex_ == boxIndex) return; // one claim per chest
        queuedIndex_ = boxIndex;
        UIManager* ui = UIManager::GetInstance();
        Ref<GameMapBoxItem> self(this);
        const int index = boxIndex;
        // The chest's index is captured with the claim because the action may run later, when
        // another chest could be on show; Claim compares the two.
        auto claim = [self, index] {
            if (GameMapBoxItem* item = self.get()) item->Claim(index);
        };
        if (ui)
            ui->AddAction(claim, 0);
        else
            claim();
        return;
    }
    // Reached when no claim is due: reads rows and states afresh. The claim path returns earlier,
    // since Claim ends with its own Init.
    Init();
}

void GameMapBoxItem::Claim(int index) {
    // Cleared before any check, so that a claim which gives up below can be queued again by a
    // later RefreshItem.
    queuedIndex_ = -1;
    // Drops a claim that has gone stale, either because the item has moved to another chest or
    // because this one is already claimed.
    if (index != boxIndex || rowBoxState != 0) return;
    UserDataManager* user = UserDataManager::instance();
    // Checked before any state is written, so without a profile the chest remains claimable.
    if (!user) {
        engine::Log::Error("GameMapBoxItem: no player profile to grant chest " + std::to_string(index) +
                           " to; it stays unclaimed");
        return;
    }
    const bool endless = GameManager::gameSchemaType == GameSchemaType::EndlessDeepSchema;
    // The claim and its items land together; the reward panel only shows what was granted.
    Vrel::DataCoder::Group together;
    rowBoxState = static_cast<int32_t>(RewardGetState::Claimed);
    if (endless) {
        if (auto record = EndLessDeepManager::GetMapRowBoxState(EndLessDeepManager::EndLessDeepdifficulty());
            record && index < static_cast<int>(record->mapRowBoxStates.size())) {
            record->mapRowBoxStates[static_cast<size_t>(index)] = RewardGetState::Claimed;
            record->Save();
        }
    } else {
        // This is a copy, so the changed list has to be handed back to the manager; the endless
        // branch edits its record in place and saves it.
        std::vector<int32_t> states = ChallengeModeManager::ChallengeModeMapBoxState();
        if (index < static_cast<int>(states.size())) {
            states[static_cast<size_t>(index)] = rowBoxState;
            ChallengeModeManager::SetChallengeModeMapBoxState(std::move(states));
        }
    }
    // Entries with no positive amount are skipped. If one item cannot be added, that is logged and
    // the rest are still granted.
    for (const ResourceItem& item : reward)
        if (item.num > 0 && !user->AddUserItem(item.itemType, item.num, false))
            engine::Log::Error("GameMapBoxItem: chest " + std::to_string(index) + " could not grant " +
                               std::to_string(item.num) + " of item " +
                               std::to_string(static_cast<int>(item.itemType)));
    if (UIManager* ui = UIManager::GetInstance()) ui->OpenUIForms(UIPanelType::EndLessRewardPanel);
    kit::SetSprite(img_box, Entry(boxSprites, rowBoxState));
    if (engine::Button* b = btn_box.get()) b->setEnabled(false);
    // Must follow the state change: the chest just claimed no longer matches NotClaimed, so Init
    // moves on to the next one or hides the item when none is left.
    Init();
}

// A tap just opens the reward panel. Claiming does not depend on it; that starts in RefreshItem
// when the row is done.
void GameMapBoxItem::OnOpenBoxClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (UIManager* ui = UIManager::GetInstance()) ui->OpenUIForms(UIPanelType::EndLessRewardPanel);
}

// ---- chapter lock ----

void ChapterMapState::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("chapterState", chapterState);
}

void ChapterMapState::RefreshState(ChapterState state) {
    // Any other state leaves both pictures as they are.
    if (state != ChapterState::Open && state != ChapterState::Lock) return;
    const bool open = state == ChapterState::Open;
    kit::Show(openState.get(), open);
    kit::Show(lockState.get(), !open);
}

// Completes the KIT_WIDGET_TYPE declaration in GameMapPanel.h, where the class is only
// forward-declared; it belongs in a source file that sees the full class.
KIT_WIDGET_TYPE_OPS(GameMapBoxItem)
