// Every component type of the engine layer, registered before the first lookup by name so that a
// JSON template can name any of them. A new engine component type is added here.
#include "engine/anim/ComponentTypes.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/ui/UiComponents.h"

namespace engine {

void RegisterEngineComponentTypes() {
    ComponentRegistry::Ensure<Transform>();
    RegisterUiComponents();
    RegisterAnimComponentTypes();
    NavMesh::RegisterComponentTypes();
    Physics::RegisterComponentTypes();
    Physics2D::RegisterComponentTypes();
}

} // namespace engine
