#pragma once
#include <memory>
#include <string>
#include <utility>

#include "framework/save/DataCoder.h"
#include "framework/save/ValueText.h"

namespace Vrel {

// The common body of the auto-saved collections: a collection bound to one save key, stored as
// one JSON text. The held collection is handed out itself (no copies), so an owner changes it in
// place and calls Save, or assigns a new one (which saves). None may be held: saving then removes
// the key.
template <class C> class AutoSaveCollection {
public:
    using Collection = C;

    AutoSaveCollection() = default;
    explicit AutoSaveCollection(std::string key) : key_(std::move(key)) {}
    AutoSaveCollection(std::string key, C defaultValue)
        : key_(std::move(key)), value_(std::make_shared<C>(std::move(defaultValue))) {}

    const std::string& Key() const { return key_; }

    // Loads on first use; possibly none.
    const std::shared_ptr<C>& Value() {
        AutoLoad(false);
        return value_;
    }
    bool SetValue(std::shared_ptr<C> value) {
        value_ = std::move(value);
        hasInit_ = true;
        return isAutoSave ? Save() : true;
    }
    bool SetValue(C value) { return SetValue(std::make_shared<C>(std::move(value))); }

    bool Save() {
        AutoLoad(false);
        if (!value_) return DataCoder::RemoveKey(key_);
        return DataCoder::SaveValue(key_, *value_);
    }
    // A stored collection replaces the held one; an absent key keeps it.
    void AutoLoad(bool isForceLoad = false) {
        if (hasInit_ && !isForceLoad) return;
        if (auto loaded = DataCoder::LoadCollection<C>(key_)) value_ = std::move(loaded);
        hasInit_ = true;
    }
    // Empties the held collection in place (the same object stays held), then loads again.
    void Reload() {
        if (value_) value_->clear();
        AutoLoad(true);
    }

    operator std::shared_ptr<C>() { return Value(); }
    std::string ToString() {
        const auto& v = Value();
        return v ? ValueText(*v) : std::string("null");
    }

    bool isAutoSave = true;

private:
    std::string key_;
    std::shared_ptr<C> value_;
    bool hasInit_ = false;
};

} // namespace Vrel
