#pragma once
// The battle screen's strip of held props: one pooled icon per prop (and per equipment piece when
// a caller adds one) that flashes, loops, stops or turns grey at the run's moments, with an
// optional counter. Icons run their steps on real time, so they play while the game is paused.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/ai/PersonalTimer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Animator;
class Image;
class Text;
class Transform;
} // namespace engine
enum class AttributeSource : int32_t;
enum class GameTimePoint : int32_t;
enum class SkillItemEvent : int32_t;

namespace DataStruct {
// What one icon shows: its owner, the animations per moment and the counter (-1: none set).
struct SkillItemEventInfo {
    bool enable = false;
    int32_t id = 0;
    AttributeSource source{};
    std::map<GameTimePoint, std::vector<SkillItemEvent>> skillItemEvents;
    float value = -1;
};
} // namespace DataStruct

class ItemBase : public PersonalTimer, public kit::Bound {
public:
    static constexpr const char* kTypeName = "ItemBase";
    static constexpr const char* kClip = "ShowItemAnim";

    DataStruct::SkillItemEventInfo info;
    kit::Widget<engine::Image> icon{this};
    kit::Widget<engine::Text> text{this};
    kit::Widget<engine::Animator> animator{this};
    float animLength = 0;
    bool isLoop = false;
    // Clip starts since the icon was created (the developer overlay and the HUD's checks read it).
    int plays = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // Fills the icon for a prop or an equipment piece. A pooled icon taken again starts enabled and
    // without the grey look an earlier Invalid left on it.
    void Init(int id, AttributeSource source);
    // Shows the counter; a value of 0 or less hides it and greys the icon when autoFail is set.
    void SetValue(float value, const std::string& valueFormat, bool autoFail = true, bool playAnim = true);
    // Drops the pending steps and schedules these: only Flash delays what follows, by one clip.
    void SetItemStatus(const std::vector<SkillItemEvent>& itemEvents);
    void PlayAnim();
    // Real time: the strip keeps playing while the game's time scale is 0.
    void TimerTick(float timerSpeedScaleKeys) override;
    // Whether Invalid has greyed and frozen the icon.
    bool IsInvalid() const;

private:
    void SetCounterShown(bool shown);
};

// The HUD's strip of the controlled hero's props and equipment pieces, as pooled icons. The units
// reach it only through the HUD hooks the battle room wires; its icons run on real time, so they
// play while a panel pauses the game.
class ItemShowLayout : public kit::View {
public:
    static constexpr const char* kTypeName = "ItemShowLayout";
    // The pooled icon's name in "table/table_prefab".
    static constexpr const char* kItemName = "ShowItem";
    static inline engine::Single<ItemShowLayout> instance;

    kit::Widget<engine::Transform> equipContent{this};
    kit::Widget<engine::Transform> propContent{this};
    // In order of addition.
    std::vector<engine::Ref<ItemBase>> items;

    void Awake() override;
    void OnDestroy() override;

    // A pooled icon for the prop or equipment piece, under its content node; null (logged) when
    // the pool has no icon to give.
    ItemBase* AddItem(int id, AttributeSource source);
    // The first icon of that prop or piece back to the pool; false when there is none.
    bool RemoveItem(int id, AttributeSource source);
    void SetAllItemStatusByGameTimePoint(GameTimePoint point);
    void SetItemStatusByGameTimePoint(ItemBase* item, GameTimePoint point);
    ItemBase* GetItemByIdAndSource(int id, AttributeSource source) const;

    // What the battle's units raise on the strip of the scene (nothing without one): one status
    // event on a prop's icon, a prop's counter given as text, a moment of the run on every icon.
    static void HudItemStatus(int propId, int itemEvent);
    static void HudItemValue(int propId, const std::string& text, const std::string& format, bool autoFail,
                             bool playAnim);
    static void HudGameTimePoint(int gameTimePoint);
};

// The pooled icon "UI/Pool/ShowItem" with its flash clip.
void RegisterItemShowTemplates();
