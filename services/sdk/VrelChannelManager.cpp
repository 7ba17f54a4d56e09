/*
 * Builds the text of a simulated channel reply and passes it to the frame scheduler as a platform
 * message.
 */
#include "services/sdk/VrelChannelManager.h"

#include "framework/events/PerFrameCallbacker.h"

void VrelChannelManager::FakePlatformMessage(const std::string& message) {
    std::string text(kChannelEventName);
    text += Vrel::PerFrameCallbacker::PlatformEventDelims;
    text += message;
    Vrel::PerFrameCallbacker::Instance()->OnPlatformMessage(text);
}
