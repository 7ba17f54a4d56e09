#include "equipment/EquipTableRow.h"

#include <exception>

#include "engine/core/Log.h"

bool EquipTableRow::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (progressInfo.IsFinished) {
        Finish();
        for (const auto& line : badCells_)
            engine::Log::Error(std::string("Equipment: table \"") + TablePath() + "\" row \"" + IdStr() + "\" " + line);
        badCells_.clear();
        return false;
    }
    // A bad id cannot keep its row: the loader refuses it.
    if (progressInfo.TableKey == "id") return false;
    if (TakeCell(progressInfo.TableKey, progressInfo.TableValue)) return true;
    try {
        progressInfo.AutoSetTableValueToFieldInfo();
    } catch (const std::exception& e) {
        // A list may hold the entries read before the bad one: the whole cell is dropped.
        const engine::Field* field = progressInfo.NowFieldInfo;
        if (field && field->kind() == engine::FieldKind::List && field->ops->resize) field->ops->resize(field->ptr, 0);
        BadCell(progressInfo.TableKey, progressInfo.TableValue, e.what());
    }
    return true;
}

void EquipTableRow::BadCell(std::string_view column, std::string_view cell, std::string_view what) {
    badCells_.push_back("column \"" + std::string(column) + "\" cell \"" + std::string(cell) + "\": " +
                        std::string(what) + "; the row is kept without it");
}
