#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/tables/StaticInfo.h"

// The kinds of points an endless or challenge run scores; the number is the points table's row id.
enum class EndLessScoreType : int32_t {
    LayerScore = 0,
    NormalRoomPassed = 1,
    EliteRoomPassed = 2,
    BossRoomPassed = 3,
    EventRoomsPassed = 4,
    ClearTime = 5,
    NormalRoomNoDamage = 6,
    EliteRoomNoDamage = 7,
    BossRoomNoDamage = 8,
    BronzeCoinsLeft = 9,
    CursesHeld = 10,
    NoExtraSkillCards = 11,
    NoDamageTaken = 12,
    OnlyFireDamage = 13,
    OnlyWaterDamage = 14,
    OnlyEarthDamage = 15,
    OnlyWindDamage = 16,
    FiveSecondNormalRoom = 17,
    FirstHitHeadshot = 18,
    AllGoldSkillCards = 19,
    UnderThirteenRooms = 20,
    OneHitBossKill = 21,
    OneHitEliteKill = 22,
    OneHitNormalKill = 23,
    ThirdScavengeSuccess = 24,
    ThreeMealsEaten = 25,
    ChallengeRandomBonus = 26,
};
inline constexpr int32_t kEndLessScoreTypeCount = 27;

// Which factor column a kind multiplies by.
enum class EndLessPointType : int32_t { Stack = 0, Replace = 1, Independent = 2, Ratio = 3 };
// The display group of a kind.
enum class EndLessPointSort : int32_t { Basic = 0, Achievement = 1, Challenge = 2, Difficulty = 3 };

// One threshold of a replace kind: from replaceNum on, the kind is worth point.
struct ReplacePoint {
    int32_t replaceNum = 0;
    float point = 0;
    void Fields(engine::FieldVisitor& v);
};

// A run's points per kind, in the order the result lists them.
using EndLessScoreMap = std::vector<std::pair<EndLessScoreType, int32_t>>;

// One row of "table/table_points": how one kind scores, with one set of columns for the endless
// mode (fraction0..3) and one for the challenge mode (fraction4..7).
class EndLessPointStaticInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_points";

    EndLessPointSort sort = EndLessPointSort::Basic;
    EndLessPointType type = EndLessPointType::Stack;
    // 1: the kind scores only in a run that was passed.
    int32_t isPass = 0;
    float fraction0 = 0;
    std::vector<ReplacePoint> fraction1;
    float fraction2 = 0;
    // Written in thousandths; a fraction once loaded.
    float fraction3 = 0;
    float fraction4 = 0;
    std::vector<ReplacePoint> fraction5;
    float fraction6 = 0;
    float fraction7 = 0;

    void Fields(engine::FieldVisitor& v);
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    // The current run's columns: the challenge ones in a challenge run, else the endless ones.
    float Getfraction0() const;
    const std::vector<ReplacePoint>& Getfraction1() const;
    float Getfraction2() const;
    float Getfraction3() const;
};
