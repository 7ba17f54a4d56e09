#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/cards/CardManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/cards/WeightUnits.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/tables/StaticInfo.h"

// A prop or curse; the value is its row id in "table/table_props" (relics 101-142, curses 501-517).
// Only the props other systems name in code are listed; every other prop is a plain number.
enum class PropType : int32_t {
    None = 0,
    WardAmulet = 101,
    HunterBadge = 102,
    ExtraLargeCoin = 109,
    ExtraLargeUpgradeStone = 110,
    ExtraLargeBreakStone = 111,
    PhilosophersStone = 124,
    CursedBlade = 126,
    ShinyScepter = 128,
    FineShield = 129,
    Whetstone = 132,
    SoulRing = 133,
    GemCoat = 138,
    RustedChain = 501,
    HeavyHeart = 502,
    BrittleBones = 503,
};
// The member name ("GemCoat"), or the number as text for an unnamed prop.
std::string PropTypeName(PropType type);
// A member name or a number; None for a text that is neither.
PropType PropTypeFromText(std::string_view text);

// The moments at which the HUD strip plays a prop's animations.
enum class GameTimePoint : int32_t {
    OnGet = 0,
    GameStart = 1,
    CardSelectStart = 2,
    CardSelectEnd = 3,
    EnterShop = 4,
    LeaveShop = 5,
    EnterCamp = 6,
    LeaveCamp = 7,
    SkillChanged = 8,
    CurseGot = 9,
    EnterBattleNormal = 10,
    EnterBattleElite = 11,
    EnterBattleBoss = 12,
    SettlementOpenNormal = 13,
    SettlementOpenElite = 14,
    SettlementOpenBoss = 15,
    SettlementDoneNormal = 16,
    SettlementDoneElite = 17,
    SettlementDoneBoss = 18,
    HeroHurt = 19,
};
inline constexpr int32_t kGameTimePointCount = 20;

// One HUD animation step of a prop's item.
enum class SkillItemEvent : int32_t {
    None = 0,
    Flash = 1,
    LoopFlash = 2,
    StopFlash = 3,
    Invalid = 4,
    RefreshValue = 5,
    Show = 6
};
inline constexpr int32_t kSkillItemEventCount = 7;

// One row of "table/table_props". The row id is its PropType.
class PropTableInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_props";

    std::string propName;
    std::vector<int32_t> nounDes;
    PropProperty property = PropProperty::Gain;
    int32_t job = 0;
    PropType type = PropType::None;
    SkillQuality quality = SkillQuality::Grey;
    ElementAttribute elements = ElementAttribute::None;
    // The prop's effects as read; each holder gets its own copies.
    SkillInfoList effect;
    std::string icon;
    int32_t value = 0;
    int32_t isOpen = 0;
    int32_t showType = 0;
    int32_t isShow = 0;
    // The "show" cell as written, and its HUD animations per moment.
    std::string show;
    std::map<GameTimePoint, std::vector<SkillItemEvent>> skillItemEvents;

    void Fields(engine::FieldVisitor& v);
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    std::string Icon() const { return "UI/PropCard/" + icon; }
    std::string Name() const { return "props_name_" + std::to_string(Id()); }
    std::string Desc() const { return "props_info_" + std::to_string(Id()); }
    bool ShowNoun() const { return !nounDes.empty(); }

    // A prop effect cell: the card syntax, with "200" also empty and the per-attack triggers lasting
    // the whole run. Throws SkillEffectError on a malformed entry.
    static SkillInfoList ParseEffect(std::string_view cell, int32_t type);
    // "point:event|event;point:..."; "-" or empty gives none. Throws SkillEffectError naming the fault.
    static std::map<GameTimePoint, std::vector<SkillItemEvent>> ParseShow(std::string_view cell);

private:
    std::string effectText;
};

// The prop table's owner: lookups, prices and weighted draws. Added by the card keeper; the first
// one is the scene's instance. Main thread only.
class PropManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "PropManager";
    static inline engine::Ref<PropManager> instance;
    // Draw attempts before giving up.
    static constexpr int kMaxDrawAttempts = 1000;

    void Awake() override;
    void OnDestroy() override;
    static bool LoadTable();

    // Null for an unknown prop (the table is loaded on first use).
    static std::shared_ptr<PropTableInfo> GetPropInfo(PropType type);
    // Normal for an unknown prop.
    static PropProperty GetPropProperty(PropType type);
    // The row's own records (holders copy them); empty for an unknown prop.
    static const SkillInfoList& GetPropEffect(PropType type);
    static bool CanBuyProp(PropType type);
    // Up to `count` different open props drawn by weight, none of them in `held`.
    static std::vector<PropType> RandomProp(const std::vector<PropType>& held,
                                            std::vector<WeightItemLibUnit>& weightItemLibUnits, int count = 3);
};
