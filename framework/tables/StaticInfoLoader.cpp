/*
 * Turns a parsed JSON table into row objects held by a sink. LoadFile and LoadPackagedFile get the
 * JSON from TableFileSource and hand it to LoadRows, which makes a row, files it under its member
 * name, then fills it cell by cell. A cell goes first to the callback, if there is one, and to the
 * default setter only when the callback does not take it. The first failure is logged and ends the
 * load, so rows filed earlier stay in the sink and the caller must discard them.
 */
#include "framework/tables/StaticInfoLoader.h"

#include <cstddef>
#include <exception>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "framework/tables/TableFileSource.h"
#include "framework/tables/ToleranceJsonData.h"

namespace Vrel {
namespace {

using Object = engine::OrderedJson::object_t;

// The loadable columns of one row object, in the row class's order, the id last unless listed.
class ColumnCollector : public engine::FieldVisitor {
public:
    // Each Field points into the row it was collected from, so the list is valid for that row
    // only.
    std::vector<engine::Field> fields;
    bool hasId = false;

    void Collect(TableRowSink& sink, StaticInfo& row) {
        fields.clear();
        hasId = false;
        sink.VisitColumns(row, *this);
        if (!hasId) fields.push_back(engine::Field{"id", &row.id, &engine::OpsOf<StaticId>(), {}});
    }
    void Visit(const engine::Field& field) override {
        // Leaves before hasId is set, so an "id" field with this flag still gets the default id
        // column.
        if (field.options.flags & StaticInfo::NotTableColumn) return;
        if (field.name == "id") hasId = true;
        fields.push_back(field);
    }
};

// The member named `name`, searched from `hint` on (columns usually follow the field order, so
// most searches end at the first comparison); null when the row has none.
const engine::OrderedJson* FindCell(const Object& row, std::string_view name, size_t& hint) {
    const size_t n = row.size();
    for (size_t k = 0; k < n; ++k) {
        // The hint never exceeds n, so one subtraction is enough to wrap: with n = 3 and hint = 3,
        // the first index tried is 0.
        size_t i = hint + k;
        if (i >= n) i -= n;
        const auto& member = *(row.begin() + static_cast<std::ptrdiff_t>(i));
        if (member.first == name) {
            hint = i + 1;
            return &member.second;
        }
    }
    return nullptr;
}

// The cell's text as the tolerant view reads it: a string itself, another scalar its text form,
// an object or an array the empty text.
std::string_view CellText(const engine::OrderedJson& cell, std::string& scratch) {
    if (cell.is_string()) return cell.get_ref<const std::string&>();
    if (cell.is_object() || cell.is_array()) return {};
    // The view returned here points into scratch, so the next scalar that is not a string
    // overwrites it.
    scratch = ToleranceJsonData::ScalarText(cell);
    return scratch;
}

class LoadFailure {
public:
    explicit LoadFailure(std::string_view source) : source_(source) {}
    // Always returns false, so LoadRows can log and leave with one return statement.
    bool operator()(const std::string* row, std::string_view column, const std::string& what) const {
        std::string message = "StaticGroup: table \"" + std::string(source_) + "\"";
        if (row) message += " row \"" + *row + "\"";
        if (!column.empty()) message += " column \"" + std::string(column) + "\"";
        message += ": " + what + "; the table was not loaded";
        engine::Log::Error(message);
        return false;
    }

private:
    std::string_view source_;
};

// Rethrows to reach the message, which lets one catch-all handler in LoadRows serve exceptions of
// any type.
std::string What(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

bool StaticInfoLoader::LoadRows(const engine::OrderedJson& jsonData, bool isStrId, TableRowSink& sink,
                                const LoadProgressCallback& onLoadProgressCallback, std::string_view source) {
    const LoadFailure fail(source);
    if (!jsonData.is_object()) return fail(nullptr, {}, "the table is not a JSON object");

    ColumnCollector columns;
    FieldLoadProgressInfo progress; // one record for the whole load
    std::string scratch;
    for (const auto& [name, value] : jsonData.get_ref<const Object&>()) {
        auto row = sink.NewRow();
        // Taken before the move below, which hands ownership to the sink.
        StaticInfo* rowObject = row.get();
        std::string error;
        // Filing comes before the cells, so a duplicate key fails before any cell is read. The
        // member name sets only the key; the default setter takes the row's id from its "id" cell.
        if (!sink.AddRow(name, std::move(row), error)) return fail(&name, {}, error);

        columns.Collect(sink, *rowObject);
        // A row whose value is not an object keeps its defaults and still gets the finishing call.
        if (value.is_object()) {
            const auto& cells = value.get_ref<const Object&>();
            size_t hint = 0;
            for (const auto& field : columns.fields) {
                const engine::OrderedJson* cell = FindCell(cells, field.name, hint);
                // A missing or null cell leaves the field at its default, and neither the callback
                // nor the setter sees it.
                if (!cell || cell->is_null()) continue;
                progress.ObjectInstance = rowObject;
                progress.IsFinished = false;
                progress.NowFieldInfo = &field;
                progress.TableKey = field.name;
                progress.TableValue = CellText(*cell, scratch);
                try {
                    if (!onLoadProgressCallback || !onLoadProgressCallback(progress))
                        progress.AutoSetTableValueToFieldInfo(isStrId);
                } catch (...) {
                    return fail(&name, field.name, What(std::current_exception()));
                }
            }
        }
        // A separate record leaves the field pointer null and the views empty; the callback's
        // return value is ignored here.
        if (onLoadProgressCallback) {
            FieldLoadProgressInfo finished;
            finished.ObjectInstance = rowObject;
            finished.IsFinished = true;
            try {
                onLoadProgressCallback(finished);
            } catch (...) {
                return fail(&name, {}, "finishing the row: " + What(std::current_exception()));
            }
        }
    }
    return true;
}

StaticInfoLoader::FileLoad StaticInfoLoader::LoadFile(const std::string& filePathWithNoSuffix, bool localOnly,
                                                      bool isStrId, TableRowSink& sink,
                                                      const LoadProgressCallback& onLoadProgressCallback) {
    engine::OrderedJson json;
    std::string readFrom;
    // NotRead means the sink was not touched, while Failed may leave rows in it.
    if (!TableFileSource::ReadBestCopy(filePathWithNoSuffix, localOnly, json, readFrom)) return FileLoad::NotRead;
    return LoadRows(json, isStrId, sink, onLoadProgressCallback, readFrom) ? FileLoad::Loaded : FileLoad::Failed;
}

StaticInfoLoader::FileLoad StaticInfoLoader::LoadPackagedFile(const std::string& filePathWithNoSuffix, bool isStrId,
                                                              TableRowSink& sink,
                                                              const LoadProgressCallback& onLoadProgressCallback) {
    engine::OrderedJson json;
    if (!TableFileSource::ReadPackaged(filePathWithNoSuffix, json)) return FileLoad::NotRead;
    return LoadRows(json, isStrId, sink, onLoadProgressCallback, filePathWithNoSuffix) ? FileLoad::Loaded
                                                                                       : FileLoad::Failed;
}

} // namespace Vrel
