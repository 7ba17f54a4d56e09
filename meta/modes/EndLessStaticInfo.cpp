#include "meta/modes/EndLessStaticInfo.h"

#include <string>

#include "framework/save/UniversalValueConverter.h"

void EndLessStaticInfo::Fields(engine::FieldVisitor& v) {
    v("power", power);
    v("powerLimit", powerLimit);
    v("difficultIndex", difficultIndex);
    v("range", range);
    Vrel::StaticInfo::Fields(v);
}

bool EndLessStaticInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (!progressInfo.IsFinished) return false;
    // The arena draws from range[0] to range[1]; anything else has no draw.
    if (range.size() != 2 || range[0] > range[1]) {
        std::string got;
        for (int32_t n : range) got += (got.empty() ? "" : "|") + std::to_string(n);
        throw Vrel::ConvertError("layer " + IdStr() + ": range \"" + got + "\" is not two ascending numbers");
    }
    return false;
}
