#pragma once

// Registers the bullet templates ("Bullet/<name>"), the area-damage templates ("Explosion/<name>"),
// the orbiting element balls and swords ("Skill/<name>") and the hit effects ("Effect/<name>") the
// pool rows of "table/table_prefab" name. Safe to call again.
void RegisterBulletTemplates();
