#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "map/chapter/ChapterMapData.h"
#include "player/RewardUnits.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Animator;
class Button;
class Image;
class Text;
} // namespace engine

// One link line of the chapter map screen between two cells; its look follows both rooms' states.
class MapLineImage : public engine::Component {
public:
    static constexpr const char* kTypeName = "MapLineImage";
    static constexpr const char* kTemplatePath = "Prefabs/MapLineImage";

    // [0] plain, [1] between two passed rooms, [2] from a passed room to an enterable one.
    std::vector<std::string> lineSprites;
    OneMapRoomData startRoomData, endRoomData;
    RoomState starroomState = RoomState::NoPass, endroomState = RoomState::NoPass;

    void Fields(engine::FieldVisitor& v) override;
    // Re-reads both cells from the run's current map (nothing when either is not on it) and sets
    // the sprite, width and colour; the length stays.
    void RefreshLineState();
};

// One room node of the chapter map screen: its cell, its look by kind and state, and the tap that
// enters it.
class OneMapRoomInfo : public kit::View {
public:
    static constexpr const char* kTypeName = "OneMapRoomInfo";
    static constexpr const char* kRoomTemplatePath = "Prefabs/OneMapRoom";
    static constexpr const char* kBossTemplatePath = "Prefabs/OneMapBossRoom";
    static constexpr const char* kCanPassState = "OneMapRoomCanPassAnim";
    static constexpr const char* kNullState = "RoomNullAnimation";

    // The cell shown; refreshed from the current map before every refresh of the screen.
    OneMapRoomData oneRoomData;
    // By kind − 1; [7] is the boss picture, [8] and up the small games'.
    std::vector<std::string> roomSprites, roomPassSprites;
    // [0] other kinds, [1] normal, [2] elite, [3] boss.
    std::vector<std::string> roomBgSpritesNoPass, roomBgSpritesPass;
    kit::Widget<engine::Image> roomImage{this}, canPassImage{this}, bgDownImage{this};
    RoomType roomType = RoomType::Null;
    std::vector<int32_t> lineList;
    kit::Widget<engine::Button> chooseBtn{this};
    // The state as shown (a pass charge shows the frontier row enterable).
    RoomState roomState = RoomState::NoPass;
    kit::Widget<engine::Animator> roomAnimator{this};
    kit::Widget<engine::Image> img_RoomBg{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void RefreshRoom(int canPassRow);
    // Enters the room; only while the node's button is enabled. A room opened by a pass charge
    // spends one charge.
    void OnChooseRoomClick();
    const std::string& GetBgDownImage(RoomType type, int imageType) const;
    void OpenItemAnim();
    // Whether the run flow can enter this cell: a kind of 1..8 whose room id is a row of the room
    // table. Other cells are shown locked.
    bool CanBeEntered() const;
    bool tappable() const;

private:
    bool lockLogged_ = false;
};

// The row chest of the endless and challenge maps: the first unclaimed chest with the map row it
// needs, claimed (through the pop-up queue) once the player's row reaches it.
class GameMapBoxItem : public kit::View {
public:
    static constexpr const char* kTypeName = "GameMapBoxItem";

    kit::Widget<engine::Image> img_box{this}, img_bar{this};
    // By claim state: [0] closed, [1] opened.
    std::vector<std::string> boxSprites;
    kit::Widget<engine::Button> btn_box{this};
    kit::Widget<engine::Text> txt_row{this};
    // The 1-based map row the chest needs; the chest's index in its list (−1: none); its claim state.
    int32_t row = 0;
    int32_t boxIndex = -1;
    int32_t rowBoxState = 0;
    std::vector<ResourceItem> reward;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init();
    void RefreshItem();
    void OnOpenBoxClick();
    // The queued claim: marks the chest claimed (saved), shows its reward, moves on.
    void Claim(int index);

private:
    int queuedIndex_ = -1;
    std::vector<int32_t> Rows() const;
    std::vector<int32_t> States() const;
};

enum class ChapterState : int32_t { Lock = 0, Open = 1 };

// A chapter's lock look: on its first frame the open or the lock picture shows.
class ChapterMapState : public kit::View {
public:
    static constexpr const char* kTypeName = "ChapterMapState";

    kit::Widget<engine::GameObject> lockState{this}, openState{this};
    ChapterState chapterState = ChapterState::Lock;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override { RefreshState(chapterState); }
    void RefreshState(ChapterState state);
};

// A marker with no behaviour.
class Line : public engine::Component {
public:
    static constexpr const char* kTypeName = "Line";
};
