/*
 * Turns what a finished run recorded into points, using one table row per kind of score. The map
 * builder asks for the kinds in rising number; each request finds its row, takes the factor its
 * type selects, combines it with run counters, passed rooms or held cards, and cuts the result to
 * a whole number. The layer score and the challenge bonus come last because they are computed from
 * entries already in the map or from the map position. The current game mode picks the column set
 * at every read, so it must stay the same from scoring until the results are shown.
 */
#include "meta/modes/EndLessPoints.h"

#include <cmath>
#include <string>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/cards/SkillManager.h"
#include "battle/units/BattleTypes.h"
#include "engine/core/Log.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "run/RoomType.h"

void ReplacePoint::Fields(engine::FieldVisitor& v) {
    v("replaceNum", replaceNum, Vrel::OrdinalAttribute(0));
    v("point", point, Vrel::OrdinalAttribute(1));
}

// The endless columns 0 to 3 mirror the challenge columns 4 to 7, so a new column needs its
// partner and a getter that chooses between them.
void EndLessPointStaticInfo::Fields(engine::FieldVisitor& v) {
    v("sort", sort);
    v("type", type);
    v("isPass", isPass);
    v("fraction0", fraction0);
    v("fraction1", fraction1);
    v("fraction2", fraction2);
    v("fraction3", fraction3);
    v("fraction4", fraction4);
    v("fraction5", fraction5);
    v("fraction6", fraction6);
    v("fraction7", fraction7);
    Vrel::StaticInfo::Fields(v);
}

namespace {
// An enumeration cell: a number within [0, last].
// The loader names the table, the row and the column.
template <class E> E EnumCell(std::string_view cell, int32_t last, const char* column) {
    const auto n = Vrel::UniversalValueConverter::ConvertStringToUniversalValue<int32_t>(cell, true);
    // Both ends are allowed: with last 3, a cell of 3 passes, while 4 or -1 throws before the cast
    // can produce a value without an enumerator.
    if (n < 0 || n > last)
        throw Vrel::ConvertError(std::string(column) + " \"" + std::string(cell) + "\" is not one of 0.." +
                                 std::to_string(last));
    return static_cast<E>(n);
}
} // namespace

bool EndLessPointStaticInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (progressInfo.IsFinished) {
        // Runs once the row is finished, when both columns hold their raw values: 50 becomes 0.05.
        // Dividing earlier or a second time would shrink the layer score and the challenge bonus.
        fraction3 /= 1000.0f;
        fraction7 /= 1000.0f;
        return false;
    }
    if (progressInfo.TableKey == "sort") {
        // The 3 is the last enumerator of EndLessPointSort; it has to grow with the enum, or the
        // new value is rejected at load.
        sort = EnumCell<EndLessPointSort>(progressInfo.TableValue, 3, "sort");
        return true;
    }
    if (progressInfo.TableKey == "type") {
        type = EnumCell<EndLessPointType>(progressInfo.TableValue, 3, "type");
        return true;
    }
    return false;
}

namespace {
// Modes other than the challenge mode fall to the endless columns.
bool ChallengeRun() { return GameManager::gameSchemaType == GameSchemaType::ChallengeModeSchma; }
} // namespace

float EndLessPointStaticInfo::Getfraction0() const { return ChallengeRun() ? fraction4 : fraction0; }
const std::vector<ReplacePoint>& EndLessPointStaticInfo::Getfraction1() const {
    return ChallengeRun() ? fraction5 : fraction1;
}
float EndLessPointStaticInfo::Getfraction2() const { return ChallengeRun() ? fraction6 : fraction2; }
float EndLessPointStaticInfo::Getfraction3() const { return ChallengeRun() ? fraction7 : fraction3; }

namespace {

using Points = Vrel::StaticGroup<EndLessPointStaticInfo>;

// The enum number is the row id, so renumbering a kind would make it score by another kind's row.
// Callers must handle null, which they turn into 0 points.
std::shared_ptr<EndLessPointStaticInfo> PointRow(EndLessScoreType kind) {
    if (!Points::HasReloaded()) Points::ReloadFromJsonFile(EndLessPointStaticInfo::kTablePath);
    auto row = Points::GetStaticInfoById(static_cast<int32_t>(kind));
    if (!row)
        engine::Log::Error("EndLessDeepManager: no row " + std::to_string(static_cast<int32_t>(kind)) + " in " +
                           EndLessPointStaticInfo::kTablePath + "; the kind scores 0");
    return row;
}

// Replace lands in the default and yields 0, since threshold kinds take their points straight from
// GetReplaceTypePoint. A kind that multiplies by this factor therefore scores nothing if its row
// is typed Replace.
float Factor(const EndLessPointStaticInfo& row) {
    switch (row.type) {
    case EndLessPointType::Ratio: return row.Getfraction3();
    case EndLessPointType::Independent: return row.Getfraction2();
    case EndLessPointType::Stack: return row.Getfraction0();
    default: return 0;
    }
}

// Cuts toward zero, so 12.9 gives 12. NaN and infinity become 0 before the integer cast, which has
// no defined result for them.
int32_t Truncate(double points) {
    if (!std::isfinite(points)) return 0;
    return static_cast<int32_t>(std::trunc(points));
}

int Hits(BattleDataManager* run, ElementAttribute element) {
    return run ? run->DamageElementAttributeCount(static_cast<int32_t>(element)) : 0;
}

// Hits of the one element, none of the other three.
bool OnlyElement(BattleDataManager* run, ElementAttribute only) {
    // A run without a hit of the element fails here, so dealing no elemental damage earns none of
    // the four kinds.
    if (Hits(run, only) <= 0) return false;
    for (ElementAttribute e :
         {ElementAttribute::Poison, ElementAttribute::Fire, ElementAttribute::Water, ElementAttribute::Thunder})
        if (e != only && Hits(run, e) != 0) return false;
    return true;
}

int32_t OnceKills(BattleDataManager* run, int32_t enemyType) {
    if (!run) return 0;
    const auto& kills = run->BattleOnceKillNum.Value();
    auto it = kills.find(enemyType);
    return it == kills.end() ? 0 : it->second;
}

// The member pointer lets one helper read counters of different types; without battle data it
// returns the type's zero value.
template <class T> T Counter(BattleDataManager* run, Vrel::AutoSaveValue<T> BattleDataManager::*field) {
    return run ? (run->*field).Value() : T{};
}

int32_t Sum(const EndLessScoreMap& scores) {
    int64_t sum = 0;
    for (const auto& entry : scores) sum += entry.second;
    return static_cast<int32_t>(sum);
}

bool Has(const EndLessScoreMap& scores, EndLessScoreType kind) {
    for (const auto& entry : scores)
        if (entry.first == kind) return true;
    return false;
}

} // namespace

// The loop has no early exit and the last match wins, so the list must be in rising replaceNum.
// With steps 3 for 10 points and 6 for 25, a count of 7 gives 25, 4 gives 10 and 2 gives 0.
float EndLessDeepManager::GetReplaceTypePoint(EndLessScoreType kind, int count) {
    auto row = PointRow(kind);
    if (!row) return 0;
    float point = 0;
    for (const ReplacePoint& step : row->Getfraction1())
        if (step.replaceNum <= count) point = step.point;
    return point;
}

int32_t EndLessDeepManager::GetEndLessPointTypeScore(EndLessScoreType kind, bool isPass) {
    auto row = PointRow(kind);
    if (!row) return 0;
    if (!isPass && row->isPass == 1) return 0;
    const double factor = Factor(*row);
    BattleDataManager* run = BattleDataManager::instance.get();
    const auto flag = [factor](bool earned) { return earned ? factor : 0.0; };
    const auto passedRooms = [factor](RoomType type) {
        // Adds in float room by room, so rounding can differ from count times factor. With a
        // factor of 1.5, three matching rooms sum to 4.5 and score 4.
        float sum = 0;
        for (RoomType passed : PlayerMapManager::GetPlayerPassRoomTypes())
            if (passed == type) sum += static_cast<float>(factor);
        return static_cast<double>(sum);
    };
    const auto skillCards = [] { return CardManager::GetSkillRemoveEquipSkill(); };
    using K = EndLessScoreType;
    double points = 0;
    switch (kind) {
    case K::NormalRoomPassed: points = passedRooms(RoomType::NormalRoom); break;
    case K::EliteRoomPassed: points = passedRooms(RoomType::EliteRoom); break;
    case K::BossRoomPassed: points = passedRooms(RoomType::BossRoom); break;
    case K::EventRoomsPassed: {
        int events = 0;
        for (RoomType passed : PlayerMapManager::GetPlayerPassRoomTypes()) events += passed == RoomType::EventRoom;
        points = GetReplaceTypePoint(kind, events);
        break;
    }
    case K::ClearTime:
        // The time loses its fraction before the lookup: 299.9 is compared as 299.
        points = GetReplaceTypePoint(kind, static_cast<int>(Counter(run, &BattleDataManager::BattleTime)));
        break;
    case K::NormalRoomNoDamage: points = factor * Counter(run, &BattleDataManager::NotDamagePassNormalRoom); break;
    case K::EliteRoomNoDamage: points = factor * Counter(run, &BattleDataManager::NotDamagePassEliteRoom); break;
    case K::BossRoomNoDamage: points = factor * Counter(run, &BattleDataManager::NotDamagePassBossRoom); break;
    case K::BronzeCoinsLeft: points = GetReplaceTypePoint(kind, Counter(run, &BattleDataManager::BattleMedal)); break;
    case K::CursesHeld:
        points = GetReplaceTypePoint(kind, static_cast<int>(CardManager::GetCharacterProp(PropProperty::Curse).size()));
        break;
    case K::NoExtraSkillCards: points = flag(skillCards().Count() == 0); break;
    // Missing battle data counts as earned here, unlike the kinds read through Counter, where it
    // reads as zero.
    case K::NoDamageTaken: points = flag(!run || run->TakeDamageCounts.Value().empty()); break;
    case K::OnlyFireDamage: points = flag(OnlyElement(run, ElementAttribute::Fire)); break;
    case K::OnlyWaterDamage: points = flag(OnlyElement(run, ElementAttribute::Water)); break;
    // Earth is scored from Poison hits, and Wind below from Thunder hits.
    case K::OnlyEarthDamage: points = flag(OnlyElement(run, ElementAttribute::Poison)); break;
    case K::OnlyWindDamage: points = flag(OnlyElement(run, ElementAttribute::Thunder)); break;
    case K::FiveSecondNormalRoom: {
        // Zero is also what Counter returns without battle data, so it must not pass as a fast
        // room; exactly 5 still earns the points.
        const float best = Counter(run, &BattleDataManager::BattleNormalRoomMinTime);
        points = flag(best > 0 && best <= 5);
        break;
    }
    case K::FirstHitHeadshot: points = flag(Counter(run, &BattleDataManager::IsFirstTakeDamageBeHeadShoot)); break;
    case K::AllGoldSkillCards: {
        const auto cards = skillCards();
        // Starts false for an empty list, so a run cannot earn both this kind and
        // NoExtraSkillCards, which needs the same list empty. A card without info also fails it.
        bool allGold = cards.Count() > 0;
        for (SkillType card : cards.keys) {
            const auto info = SkillManager::GetSkillInfo(card);
            allGold = allGold && info && info->quality == SkillQuality::Gold;
        }
        points = flag(allGold);
        break;
    }
    case K::UnderThirteenRooms: points = flag(PlayerMapManager::GetPlayerPassRoomTypes().size() <= 12); break;
    case K::OneHitBossKill: points = flag(OnceKills(run, 3) >= 1); break;
    case K::OneHitEliteKill: points = flag(OnceKills(run, 2) >= 1); break;
    case K::OneHitNormalKill: points = flag(OnceKills(run, 1) >= 1); break;
    case K::ThirdScavengeSuccess: points = flag(Counter(run, &BattleDataManager::BattleEvent10508Num) >= 1); break;
    case K::ThreeMealsEaten: points = flag(Counter(run, &BattleDataManager::BattleEventEatSuccessNum) >= 3); break;
    default: points = 0; break; // the layer score and the challenge bonus are set by the map builder
    }
    return Truncate(points);
}

EndLessScoreMap EndLessDeepManager::GetEndLessScoreDic(bool isPass) {
    EndLessScoreMap scores;
    // The layer and bonus kinds are visited too, but score 0 in the switch and are dropped by the
    // test below, so appending them later creates no duplicates.
    for (int32_t n = 0; n < kEndLessScoreTypeCount; ++n) {
        const auto kind = static_cast<EndLessScoreType>(n);
        const int32_t p = GetEndLessPointTypeScore(kind, isPass);
        if (p > 0) scores.emplace_back(kind, p);
    }
    auto layerRow = PointRow(EndLessScoreType::LayerScore);
    int32_t layerScore = 0;
    if (layerRow && GameManager::gameSchemaType == GameSchemaType::ChallengeModeSchma) {
        const int32_t row = RoomEventManager::Instance().playerEnterOneRoomData.Value().row;
        // The factor is cut to a whole number before multiplying. On row 7 with a factor of 10.5,
        // a passed run gets (7 + 1) x 10 = 80 and a lost one 70.
        layerScore = (row + (isPass ? 1 : 0)) * static_cast<int32_t>(layerRow->Getfraction0());
    } else if (layerRow && GameManager::gameSchemaType == GameSchemaType::EndlessDeepSchema) {
        // Sum covers just the ordinary kinds, as the layer entry is appended afterwards. A factor
        // of 0.05, 200 points and layer 3 give 30.
        layerScore = Truncate(static_cast<double>(layerRow->Getfraction3()) * Sum(scores) * EndLessDeepdifficulty());
    }
    scores.emplace_back(EndLessScoreType::LayerScore, layerScore);
    // Must follow the layer entry, because the bonus is a share of the sum including it: 200
    // points plus a layer score of 80 at 0.1 give 28.
    if (GameManager::gameSchemaType == GameSchemaType::ChallengeModeSchma &&
        !ChallengeModeManager::ChallengeModeIsDefaultEquip() && !Has(scores, EndLessScoreType::ChallengeRandomBonus)) {
        auto bonusRow = PointRow(EndLessScoreType::ChallengeRandomBonus);
        if (bonusRow)
            scores.emplace_back(EndLessScoreType::ChallengeRandomBonus,
                                Truncate(static_cast<double>(bonusRow->Getfraction3()) * Sum(scores)));
    }
    return scores;
}

int32_t EndLessDeepManager::GetEndLessTotalScore(const EndLessScoreMap& scores) { return Sum(scores); }

// Undoes the multiplication of a stacking kind: 60 points at a factor of 20 mean 3 times. A zero
// factor returns 0 instead of dividing, and the mode must match the one the score was made in.
int32_t EndLessDeepManager::GetAddPointCount(EndLessScoreType kind, int32_t score) {
    if (score == 0) return 0;
    auto row = PointRow(kind);
    if (!row || row->Getfraction0() == 0) return 0;
    return Truncate(static_cast<double>(score) / row->Getfraction0());
}
