#pragma once
#include <string>

namespace engine {

// The channel from the Android side into the game: a message names an object and a method and
// carries one text. Send may be called from any thread; the message is delivered on the main
// thread at the start of a later frame (the Input phase), to every component of the active object
// of that name that registered the method (ComponentTypeInfo::Message), with the text as
// MessageArg::stringParameter. A missing object or receiver is logged as a warning.
class NativeMessages {
public:
    static void Send(std::string objectName, std::string method, std::string message);
};

} // namespace engine
