#include "app/FightPilot.h"

#include <cmath>
#include <limits>

#include "app/HeadlessTaps.h"
#include "app/RunSteps.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "run/TransitionPanel.h"

namespace app {
namespace {

enum Key { kRight = 1, kLeft = 2, kUp = 4, kDown = 8 };
constexpr engine::KeyCode kCodes[] = {engine::KeyCode::D, engine::KeyCode::A, engine::KeyCode::W, engine::KeyCode::S};
// Walking stops this far inside the weapon's reach, so a monster's small step keeps it in reach.
constexpr float kReachShare = 0.8f;
// A hero that moves less than this in a frame while walking is held by a wall or a body.
constexpr float kStuckStep = 0.01f;
constexpr int kStuckLimit = 10;
constexpr int kSidestep = 15;
// Standing this long while the target's health does not fall (something between the two takes
// the blows), the hero steps round the target for a while.
constexpr int kNoHitLimit = 75;
constexpr int kCircle = 20;

// The keys that point along (dx, dz): x is the stick's horizontal axis, z its vertical one; a
// component much smaller than the other is left out, as a player walks in eight directions.
int KeysToward(float dx, float dz) {
    int keys = 0;
    const float ax = std::fabs(dx), az = std::fabs(dz);
    if (ax > 0.4f * az) keys |= dx > 0 ? kRight : kLeft;
    if (az > 0.4f * ax) keys |= dz > 0 ? kUp : kDown;
    return keys;
}

// The keys a quarter turn from `keys`, for stepping round what holds the hero.
int QuarterTurn(int keys) {
    int out = 0;
    if (keys & kRight) out |= kDown;
    if (keys & kDown) out |= kLeft;
    if (keys & kLeft) out |= kUp;
    if (keys & kUp) out |= kRight;
    return out;
}

} // namespace

void FightPilot::Hold(int keys) {
    for (int i = 0; i < 4; ++i)
        if (((held_ >> i) & 1) != ((keys >> i) & 1)) engine::Input::FeedKey(kCodes[i], (keys >> i) & 1);
    held_ = keys;
}

void FightPilot::Release() { Hold(0); }

void FightPilot::OnFrame() {
    CharacterBase* hero = play::Hero();
    if (!hero || hero->IsDead() || TransitionPanel::IsAnim() || taps::TopPopUp()) return Release();
    const engine::Vector3 at = hero->transform()->position();
    CharacterBase* target = nullptr;
    float best = std::numeric_limits<float>::max();
    // The monsters the hero's weapon may pick (taunting ones first, no traps), as its lock shows.
    auto* units = CharacterManager::instance.get();
    const auto* canHit = units ? units->GetCanAtkCharacter(Camp::Enemy) : nullptr;
    for (const auto& ref : canHit ? *canHit : std::vector<engine::Ref<CharacterBase>>{}) {
        CharacterBase* m = ref.get();
        if (!m || m->IsDead()) continue;
        const engine::Vector3 p = m->transform()->position();
        const float d = std::hypot(p.x - at.x, p.z - at.z);
        if (d < best) best = d, target = m;
    }
    if (!target) return Release();
    if (canHit->size() != enemiesLeft_) enemiesLeft_ = canHit->size(), told_ = false;
    const float reach = hero->skillDistance.empty() ? 2.0f : hero->skillDistance.front().y;
    const engine::Vector3 there = target->transform()->position();
    if (circleFrames_ > 0) {
        --circleFrames_;
        return Hold(QuarterTurn(KeysToward(there.x - at.x, there.z - at.z)));
    }
    if (best <= reach * kReachShare) {
        stuckFrames_ = sidestepFrames_ = 0;
        if (target != standTarget_ || target->CurHp() < standHp_) standFrames_ = 0;
        standTarget_ = target;
        standHp_ = target->CurHp();
        if (++standFrames_ >= kNoHitLimit) {
            standFrames_ = 0;
            circleFrames_ = kCircle;
        }
        return Release();
    }
    standFrames_ = 0;
    // Round walls and water by the mesh's path; straight at the monster when there is none.
    engine::Vector3 to = there;
    engine::NavMeshPath path;
    if (engine::NavMesh::CalculatePath(at, to, path) && path.corners.size() >= 2) {
        to = path.corners[1];
        for (size_t i = 1; i + 1 < path.corners.size(); ++i) {
            to = path.corners[i];
            if (std::hypot(to.x - at.x, to.z - at.z) > 0.3f) break;
        }
    }
    int keys = KeysToward(to.x - at.x, to.z - at.z);
    const bool moved = std::hypot(at.x - lastX_, at.z - lastZ_) > kStuckStep;
    lastX_ = at.x, lastZ_ = at.z;
    if (sidestepFrames_ > 0) {
        --sidestepFrames_;
        keys = QuarterTurn(keys);
    } else if (held_ != 0 && !moved && ++stuckFrames_ >= kStuckLimit) {
        stuckFrames_ = 0;
        sidestepFrames_ = kSidestep;
    } else if (moved) {
        stuckFrames_ = 0;
    }
    if (keys && !told_ && onWalk) onWalk();
    told_ = told_ || keys;
    Hold(keys);
}

} // namespace app
