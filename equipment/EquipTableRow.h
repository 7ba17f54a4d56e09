#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "framework/tables/StaticInfo.h"

// Base of the equipment table rows. A cell that does not convert is logged with its table, row
// and column and leaves its field at the default: one bad cell never drops the row or the table.
// Rows that read a cell themselves report its bad entries through BadCell.
class EquipTableRow : public Vrel::StaticInfo {
public:
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

protected:
    virtual const char* TablePath() const = 0;
    // Noted while the row loads and logged once its id is known.
    void BadCell(std::string_view column, std::string_view cell, std::string_view what);
    // A cell the row reads itself: stores its text and returns true; false for other columns.
    virtual bool TakeCell(std::string_view column, std::string_view cell) { return false; }
    // Runs when every cell of the row has been read.
    virtual void Finish() {}

private:
    std::vector<std::string> badCells_;
};
