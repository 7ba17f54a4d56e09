/*
 * Converts the cells of the particle table that are not stored as they stand, and starts effects
 * by prefab name. Playing looks for an object of that name under the given parent first and goes
 * to the object pool only when there is none, so repeated calls on one parent do not pile up
 * copies. A name without a prefab is logged and gives null, as does a pool that hands out no copy,
 * so the result needs a check before use.
 */
#include "battle/skills/ParticleManager.h"

#include <charconv>

#include "battle/skills/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/ExTools.h"

using engine::GameObject;

namespace {

// The whole cell has to be the number: an empty cell, "12a", "1.5" and a value too large for int
// all throw, with the column named in the message.
int ParseInt(std::string_view cell, std::string_view column) {
    int v = 0;
    auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
    if (ec != std::errc() || end != cell.data() + cell.size())
        throw Vrel::ConvertError("table_particle: " + std::string(column) + " cell '" + std::string(cell) +
                                 "' is not an integer");
    return v;
}

} // namespace

// True means the cell has been stored here; false leaves it to the caller, as for a column that
// needs no conversion.
bool ParticleTableInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progress) {
    if (progress.IsFinished) return false;
    const auto key = progress.TableKey;
    const auto cell = progress.TableValue;
    if (key == "effectPos") {
        using P = DataStruct::ParticlePosType;
        static constexpr std::pair<std::string_view, P> names[] = {
            {"None", P::None}, {"Head", P::Head}, {"Center", P::Center}, {"Foot", P::Foot}};
        for (auto& [n, v] : names)
            if (cell == n) {
                effectPos = v;
                return true;
            }
        // A cell that is none of the names is read as the enum's number, so "2" gives Center just
        // as the name does.
        effectPos = static_cast<P>(ParseInt(cell, key));
        return true;
    }
    if (key == "size") {
        // A cell of 1500 gives a size of 1.5.
        size = static_cast<float>(ParseInt(cell, key)) / 1000.0f;
        return true;
    }
    if (key == "followModelSize") {
        followModelSize = ParseInt(cell, key) == 1;
        return true;
    }
    return false;
}

void ParticleManager::Awake() {
    // An instance that fails the claim leaves here, so it does not load the table again.
    if (!instance.Claim(this)) return;
    Vrel::StaticGroup<ParticleTableInfo>::ReloadFromJsonFile(kTablePath);
}

GameObject* ParticleManager::PlayParticle(PrefabTypes::EffectType effectType, engine::Transform* parent) {
    return PlayParticle(std::string(PrefabTypes::EffectTypeName(effectType)), parent, 1, true);
}

GameObject* ParticleManager::PlayParticle(const std::string& prefabName, engine::Transform* parent,
                                          float particleSpeedScale, bool isCanPause) {
    if (parent) {
        GameObject* found = nullptr;
        // The walk goes on while the callback returns true; the first object with the name ends
        // it.
        parent->gameObject()->WalkTree(true, [&](GameObject& go) {
            if (go.name() != prefabName) return true;
            found = &go;
            return false;
        });
        if (found) {
            // an effect hanging under its unit is made once and replayed at normal speed
            Vrel::ExTools::PlayParticles(found, 1);
            return found;
        }
    }
    auto* pool = ObjectPool::GetInstance();
    GameObject* prefab = pool ? pool->GetPrefab(prefabName) : nullptr;
    if (!prefab) {
        engine::Log::Error("找不到" + prefabName + ",请检查预制体信息");
        return nullptr;
    }
    GameObject* copy =
        pool->GetObj(prefabName, prefab->transform()->position(), prefab->transform()->rotation(), parent);
    if (!copy) return nullptr;
    Vrel::ExTools::PlayParticles(copy, particleSpeedScale);
    // Only a copy made without a parent is passed as free-standing; one made under a parent stays
    // there for the search above to find next time.
    Vrel::ExTools::SetAutoRecycle(copy, parent == nullptr, isCanPause);
    if (auto* node = freeEffectParent.get(); node && !parent) copy->transform()->SetParent(node, true);
    return copy;
}
