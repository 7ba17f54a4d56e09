#pragma once
#include <memory>
#include <string>

class NoticeGiftPackInfo;
struct NoticeCloudUnit;

// A source of cloud notices, registered with NoticeManager under its name. What is here is what
// stored notices need of their receiver; the header and body requests join with the notice fetch.
class NoticeReceiver {
public:
    virtual ~NoticeReceiver() = default;

    virtual std::string ReceiverName() const = 0;
    virtual bool IsCloudPackReceiver() const = 0;
    // Whether the player state of its realtime-cloud-mode notices is saved ("NMUR-" + id).
    virtual bool IsRealtimeCloudModeSaveEnabled() const { return isRealtimeCloudModeSaveEnabled; }
    // The gift pack a notice's bridge arguments describe, or null; receivers of other notices may
    // set secondary arguments of the body here instead.
    virtual std::shared_ptr<NoticeGiftPackInfo>
    MethodConvertGiftPackInfoOrSetOtherSecondaryArgs(NoticeCloudUnit& unit) = 0;

    bool isRealtimeCloudModeSaveEnabled = true;
};
