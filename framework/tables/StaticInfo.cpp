/*
 * Converts row ids between number and text, and stores one table cell in the row that a load
 * progress record points to.
 */
#include "framework/tables/StaticInfo.h"

#include "framework/save/UniversalValueConverter.h"
#include "framework/tools/NumberText.h"

namespace Vrel {

int32_t StaticId::AsInt() const {
    if (kind_ == Kind::Int) return int_;
    int32_t value = 0;
    if (kind_ == Kind::Text && NumberText::ParseInteger(text_, value)) return value;
    return 0;
}

std::string StaticId::AsText() const {
    if (kind_ == Kind::Text) return text_;
    if (kind_ == Kind::Int) return std::to_string(int_);
    return {};
}

void FieldLoadProgressInfo::AutoSetTableValueToFieldInfo(bool isStrId) {
    if (!ObjectInstance) return;
    if (TableKey != "id") {
        // Without a field there is nowhere to write, so the cell is dropped without an error.
        if (NowFieldInfo) UniversalValueConverter::ConvertStringToUniversalValue(TableValue, *NowFieldInfo, false);
        return;
    }
    if (isStrId) {
        ObjectInstance->id = StaticId(std::string(TableValue));
        return;
    }
    int32_t value = 0;
    // The throw ends the whole load: LoadRows catches it and reports the row and column.
    if (!NumberText::ParseInteger(TableValue, value))
        throw ConvertError("DataCoder: \"" + std::string(TableValue) + "\" is not a valid int id");
    ObjectInstance->id = StaticId(value);
}

} // namespace Vrel
