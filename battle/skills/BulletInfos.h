#pragma once
// The small value records a bullet carries: each behaviour (homing, curve, split, pause, wall
// children, return, explosions) is one record, copied from the firing unit's attack settings at
// launch. Values only: copies never share state.
#include <optional>
#include <string>

#include "battle/units/BattleTypes.h"
#include "battle/units/DamageInfo.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace DataStruct {

// A limited-use counter (wall bounces, jumps, pierces); each use scales the hit by multPerTime.
struct FrequencyDependentInfo {
    int maxNum = 0;
    int curCount = 0;
    float multPerTime = 1.0f;
    FrequencyDependentInfo() = default;
    FrequencyDependentInfo(int max, int count, float mult) : maxNum(max), curCount(count), multPerTime(mult) {}
    bool IsExhausted() const { return curCount >= maxNum; }
    void Use() { ++curCount; }
    // Exhausted: a pooled bullet has no uses left until its launch gives it some.
    void Reset() { curCount = maxNum; }
};

// Homing towards a target, or towards a point when the target is gone.
struct BulletFollowInfo {
    bool isFollow = false;
    float rotateSpeed = 0.0f; // degrees per second
    engine::Ref<engine::Transform> target;
    std::optional<engine::Vector3> targetPos;
    void Reset() {
        isFollow = false;
        rotateSpeed = 0.0f;
        target = {};
        targetPos.reset();
    }
};

// Flight along a quadratic curve from beginPot over controlPot to endPot.
struct BezierInfo {
    bool followBezier = false;
    float timer = 0.0f;
    float duration = 0.0f; // 0: derived from the distance and the speed at arming
    engine::Vector3 beginPot{};
    engine::Vector3 controlPot{};
    engine::Vector3 endPot{};
    float controlPotDisZ = 0.0f; // 0: half the distance
    float controlPotDisY = 0.0f;
    float controlPotDisX = 0.0f;
    // The control offsets stay: a verb sets them once for a whole attack.
    void Reset() {
        followBezier = false;
        timer = 0.0f;
        duration = 0.0f;
    }
};

// Splitting into children: in flight at splitTime (a ring), or when the bullet ends (a ring, or
// high arcs with highBullet). splitCount counts the generations left.
struct BulletSplitInfo {
    int splitCount = 0;
    int childrenNum = 0;
    bool highBullet = false;
    float damageScale = 1.0f;
    float speedScale = 1.0f;
    float splitTime = 0.0f;
    void Reset() { *this = BulletSplitInfo{}; }
};

// One pause in mid-air.
struct BulletWaitInfo {
    bool enable = false;
    float timeToWait = 0.0f;
    float waitTime = 0.0f;
    float speedBeforeWait = 0.0f;
    bool isWait = false;
    void Reset() { *this = BulletWaitInfo{}; }
};

// Children spawned in a fan at each wall bounce.
struct BulletBounceInfo {
    bool enable = false;
    int spawnNum = 0;
    float beginEuler = 0.0f;
    float endEuler = 0.0f;
    void Reset() { *this = BulletBounceInfo{}; }
};

// The return to the owner: 0 straight (facing the owner every step), 1 along a curve.
struct BulletBackInfo {
    bool enable = false;
    int backType = 0;
    float backTime = 0.0f;
    float backDamageScale = 0.0f;
    bool isBacking = false;
    // The return time stays: it belongs to the weapon, not to one attack.
    void Reset() {
        enable = false;
        backType = 0;
        backDamageScale = 0.0f;
        isBacking = false;
    }
};

// An explosion left where a bullet ends.
struct BulletExplosionInfo {
    float scale = 1.0f;
    std::string explosionName;
    float damageScale = 1.0f;
    DamageInfo damageInfo;
    ElementAttribute element = ElementAttribute::None;
    float aliveTime = -1.0f;
    float damageCD = -1.0f;
};

} // namespace DataStruct
