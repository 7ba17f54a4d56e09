#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/FieldVisitor.h"

namespace Vrel {

// A row's id as loaded: an int in int-id tables, a text in string-id tables, or unset.
class StaticId {
public:
    enum class Kind : int32_t { None = 0, Int = 1, Text = 2 };

    StaticId() = default;
    StaticId(int32_t value) : kind_(Kind::Int), int_(value) {}
    StaticId(std::string value) : kind_(Kind::Text), text_(std::move(value)) {}
    StaticId(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}

    Kind kind() const { return kind_; }
    bool HasValue() const { return kind_ != Kind::None; }
    bool IsInt() const { return kind_ == Kind::Int; }
    bool IsText() const { return kind_ == Kind::Text; }

    // An int id; a text id read as a decimal integer (0 when it is none); 0 when unset.
    int32_t AsInt() const;
    // A text id; an int id in decimal; empty when unset.
    std::string AsText() const;

    // Value equality: an int matches only an equal int, a text only an equal text; unset matches unset.
    friend bool operator==(const StaticId& a, const StaticId& b) {
        if (a.kind_ != b.kind_) return false;
        if (a.kind_ == Kind::Int) return a.int_ == b.int_;
        if (a.kind_ == Kind::Text) return a.text_ == b.text_;
        return true;
    }

    void Fields(engine::FieldVisitor& v) {
        v("kind", kind_);
        v("intValue", int_);
        v("textValue", text_);
    }

private:
    Kind kind_ = Kind::None;
    int32_t int_ = 0;
    std::string text_;
};

class StaticInfo;

// What the row loader tells a row object about one cell, and once more when the row is done.
// One record serves a whole load: a row must not keep it after the call. The views point into
// the parsed table and are valid only during the call.
class FieldLoadProgressInfo {
public:
    StaticInfo* ObjectInstance = nullptr;
    bool IsFinished = false;
    // The column field being filled; null in the finishing call.
    const engine::Field* NowFieldInfo = nullptr;
    // The column name (equal to the field's name) and the cell's text; empty in the finishing call.
    std::string_view TableKey;
    std::string_view TableValue;

    // The default cell setter: the "id" cell becomes the row's id (the text itself in string-id
    // loads, a 32-bit integer otherwise); every other cell goes through the text-to-value
    // conversion into its field. Throws ConvertError for a cell that does not convert.
    void AutoSetTableValueToFieldInfo(bool isStrId = false);
};

using LoadProgressCallback = std::function<bool(FieldLoadProgressInfo& progressInfo)>;

// Base of every table row class. A row class lists its columns once, own fields first in
// declaration order, then its base's (so that the id comes last):
//     void Fields(engine::FieldVisitor& v) { v("icon", icon); v("quality", quality); StaticInfo::Fields(v); }
// A field marked NotTableColumn is described for other visitors but never read from a cell.
class StaticInfo {
public:
    static constexpr uint32_t NotTableColumn = 1u << 8;

    virtual ~StaticInfo() = default;

    StaticId id;

    int32_t Id() const { return id.AsInt(); }
    void SetId(int32_t value) { id = StaticId(value); }
    std::string IdStr() const { return id.AsText(); }
    void SetIdStr(std::string value) { id = StaticId(std::move(value)); }

    // The row's hook for the loader: return true for a cell the row stored itself (the default
    // setter then skips it); called once more with IsFinished when the row's cells are done.
    virtual bool OnFieldLoadProgress(FieldLoadProgressInfo& progressInfo) { return false; }

    void Fields(engine::FieldVisitor& v) { v("id", id); }
};

} // namespace Vrel
