#pragma once
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Random.h"
#include "framework/save/UniversalValueConverter.h"

namespace Vrel {

// Base of every weighted table row; `weight` is read last in a cell (ordinal 999).
class WeightInfo {
public:
    int32_t weight = 0;

    void Fields(engine::FieldVisitor& v) { v("weight", weight, OrdinalAttribute(999)); }

    // One weighted draw: r uniform in [1, total weight], the first item whose running sum reaches
    // r. None when the weights add up to 0 (or less: negative weights count as 0). With
    // deleteFromInfosWhenFind the chosen item leaves the list. Items are rows, pointers to rows
    // or shared rows; the result is a pointer (null for none) or, for rows held by value, an
    // optional copy.
    template <class T, class A> static auto GetRandomInfo(std::vector<T, A>& items,
                                                          bool deleteFromInfosWhenFind = false,
                                                          engine::Random& random = engine::Random::Gameplay()) {
        const auto index = Pick(items, random);
        Result<T> result = index < 0 ? Result<T>{} : Result<T>(items[static_cast<size_t>(index)]);
        if (index >= 0 && deleteFromInfosWhenFind) items.erase(items.begin() + index);
        return result;
    }
    // A read-only sequence is never changed.
    template <class T, class A> static auto GetRandomInfo(const std::vector<T, A>& items,
                                                          bool deleteFromInfosWhenFind = false,
                                                          engine::Random& random = engine::Random::Gameplay()) {
        const auto index = Pick(items, random);
        return index < 0 ? Result<T>{} : Result<T>(items[static_cast<size_t>(index)]);
    }

private:
    template <class T> static constexpr bool IsPointerLike() {
        return std::is_pointer_v<T> || requires(T t) {
            t.get();
            t.operator->();
        };
    }
    template <class T> using Result = std::conditional_t<IsPointerLike<T>(), T, std::optional<T>>;

    template <class T> static int64_t WeightOf(const T& item) {
        int64_t w = 0;
        if constexpr (IsPointerLike<T>())
            w = item ? static_cast<int64_t>(item->weight) : 0;
        else
            w = static_cast<int64_t>(item.weight);
        return w > 0 ? w : 0;
    }

    template <class T, class A> static std::ptrdiff_t Pick(const std::vector<T, A>& items, engine::Random& random) {
        int64_t total = 0;
        for (const auto& item : items) total += WeightOf(item);
        if (total <= 0) return -1;
        int64_t r = 0;
        if (total < INT32_MAX) {
            r = random.Range(1, static_cast<int>(total) + 1);
        } else {
            const uint64_t wide = (static_cast<uint64_t>(random.NextU32()) << 32) | random.NextU32();
            r = 1 + static_cast<int64_t>(wide % static_cast<uint64_t>(total));
        }
        int64_t sum = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            sum += WeightOf(items[i]);
            if (sum >= r) return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }
};

} // namespace Vrel
