/*
 * Loads and checks one row of the endless layer table. Fields names the columns.
 * OnFieldLoadProgress is consulted while the cells are read, where it converts the effect cell
 * itself, and again when the row is finished, where it checks the draw bounds. A bad cell throws a
 * ConvertError that names the layer.
 */
#include "meta/modes/EndLessStaticInfo.h"

#include <charconv>
#include <string>

#include "framework/save/UniversalValueConverter.h"

void EndLessStaticInfo::Fields(engine::FieldVisitor& v) {
    v("atk", atk);
    v("hp", hp);
    v("power", power);
    v("powerLimit", powerLimit);
    v("difficultIndex", difficultIndex);
    v("range", range);
    v("endLessAddType", endLessAddType);
    v("subject", subject);
    v("Decorationlist", Decorationlist);
    Vrel::StaticInfo::Fields(v);
}

bool EndLessStaticInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (!progressInfo.IsFinished) {
        if (progressInfo.TableKey != "endLessAddType") return false;
        const std::string_view cell = progressInfo.TableValue;
        int32_t kind = 0;
        // An empty cell or "-" leaves kind at 0, which is Null. Anything else must be a number to
        // its last character: "7" gives StartWithCurse, while "7x" and "17" are refused.
        if (!cell.empty() && cell != "-") {
            auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), kind);
            if (ec != std::errc{} || end != cell.data() + cell.size() || kind < 0 || kind >= kEndLessEffectKinds)
                throw Vrel::ConvertError("layer " + IdStr() + ": endLessAddType \"" + std::string(cell) +
                                         "\" is not an effect kind 0.." + std::to_string(kEndLessEffectKinds - 1));
        }
        endLessAddType = static_cast<EndLessEffcctType>(kind);
        return true;
    }
    // The arena draws from range[0] to range[1]; anything else has no draw.
    if (range.size() != 2 || range[0] > range[1]) {
        std::string got;
        for (int32_t n : range) got += (got.empty() ? "" : "|") + std::to_string(n);
        throw Vrel::ConvertError("layer " + IdStr() + ": range \"" + got + "\" is not two ascending numbers");
    }
    return false;
}
