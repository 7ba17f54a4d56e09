#pragma once
#include "engine/core/Component.h"

// The camp room's gold forge as its card cells see it: the price of the upgrade chosen last. The
// camp's own panel comes with the run's rooms.
class CampPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "CampPanel";
    int NeedCostCoin = 0;

    void Fields(engine::FieldVisitor& v) override;
};
