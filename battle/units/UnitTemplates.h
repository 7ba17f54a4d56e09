#pragma once
#include <memory>

namespace engine {
class GameObject;
}

// Registers the unit templates: "Monster/<model>" for every model of the enemy table and
// "Character/Player" for the hero, with the shared animator controller "Anim/Unit" and the unit
// physics layers. Safe to call again.
void RegisterUnitTemplates();

class ObjectPool;

// The hero's display model ("Character/PlayerModel").
std::shared_ptr<engine::GameObject> BuildPlayerModel();
// Puts a copy of the hero's display model into the pool as the run-time template "PlayerModel",
// which the hero unit takes its model from. The hero display does this with the merged model.
bool RegisterPlayerModel(ObjectPool& pool);
