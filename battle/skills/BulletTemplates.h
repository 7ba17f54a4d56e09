#pragma once
#include <memory>

namespace engine {
class GameObject;
}

// Registers the bullet templates ("Bullet/<name>"), the area-damage templates ("Explosion/<name>"),
// the orbiting element balls and swords ("Skill/<name>") and the hit effects ("Effect/<name>") the
// pool rows of "table/table_prefab" name. Safe to call again.
void RegisterBulletTemplates();
// A one-shot burst template named `name`; the particle manager recycles it when it ends.
std::shared_ptr<engine::GameObject> BuildBurstEffect(const char* name);
