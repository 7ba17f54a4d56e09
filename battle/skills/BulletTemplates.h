#pragma once

// Registers the bullet templates ("Bullet/<name>") and the area-damage templates
// ("Explosion/<name>") the pool rows of "table/table_prefab" name. Safe to call again.
void RegisterBulletTemplates();
