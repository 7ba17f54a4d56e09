#include "services/login/GiftItemInfo.h"

#include "framework/VrelExtend.h"

int32_t GiftItemInfo::Type() const { return Vrel::VrelExtend::TryParseTo<int32_t>(type); }
int32_t GiftItemInfo::ID() const { return Vrel::VrelExtend::TryParseTo<int32_t>(id); }
int32_t GiftItemInfo::Number() const { return Vrel::VrelExtend::TryParseTo<int32_t>(number); }
