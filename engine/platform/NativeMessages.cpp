/*
 * Carries a message from the calling thread to a game object by moving its three strings into a
 * closure posted to the main thread.
 */
#include "engine/platform/NativeMessages.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void NativeMessages::Send(std::string objectName, std::string method, std::string message) {
    Engine::PostToMainThread(
        [objectName = std::move(objectName), method = std::move(method), message = std::move(message)] {
            // The lookup happens at delivery, not in Send, so an object created in the meantime
            // still gets the message.
            GameObject* target = GameObject::Find(objectName);
            if (!target) {
                Log::Warning("NativeMessages: no active object \"" + objectName + "\" for " + method);
                return;
            }
            MessageArg arg;
            arg.stringParameter = message;
            if (!target->SendMessage(method, arg))
                Log::Warning("NativeMessages: \"" + objectName + "\" has no receiver for " + method);
        });
}

} // namespace engine
