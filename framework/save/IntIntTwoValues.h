/*
 * Pairs of two numbers that start at zero, compare member by member and pass each member with its
 * name to a visitor through Fields.
 */
#pragma once
#include "engine/core/FieldVisitor.h"

namespace Vrel {

// Small value records stored as values and as dictionary values.
struct IntIntTwoValues {
    int item1 = 0;
    int item2 = 0;

    IntIntTwoValues() = default;
    IntIntTwoValues(int first, int second) : item1(first), item2(second) {}
    void Fields(engine::FieldVisitor& v) {
        v("item1", item1);
        v("item2", item2);
    }
    friend bool operator==(const IntIntTwoValues&, const IntIntTwoValues&) = default;
};

struct IntFloatTwoValues {
    int item1 = 0;
    float item2 = 0.0f;

    IntFloatTwoValues() = default;
    IntFloatTwoValues(int first, float second) : item1(first), item2(second) {}
    void Fields(engine::FieldVisitor& v) {
        v("item1", item1);
        v("item2", item2);
    }
    // The float compares exactly, with no tolerance: a NaN in item2 makes a record unequal even to
    // itself, while 0.0f equals -0.0f.
    friend bool operator==(const IntFloatTwoValues&, const IntFloatTwoValues&) = default;
};

} // namespace Vrel
