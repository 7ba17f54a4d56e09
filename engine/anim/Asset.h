#pragma once
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/FieldVisitor.h"

namespace engine {

// A shared asset (material, mesh, clip, controller) held by a component field. Instantiate copies
// the handle, so clones share the asset; records and templates carry only its resource path, and
// the asset is loaded from there on first use.
template <class T> struct AssetRef {
    std::string path;
    std::shared_ptr<T> asset;

    AssetRef() = default;
    AssetRef(std::shared_ptr<T> a) : asset(std::move(a)) {}
    T* get() {
        if (!asset && !path.empty()) asset = std::remove_const_t<T>::Load(path);
        return asset.get();
    }
    const std::shared_ptr<T>& shared() {
        get();
        return asset;
    }
    void Fields(FieldVisitor& v) { v("path", path); }
};

} // namespace engine
