#pragma once
#include "engine/core/Component.h"

// One floor tile of the arena grid: its indices and what covers it. `status` is taken on the
// tile's first frame, once the obstacles of the same build exist, and is not updated afterwards.
class MapItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "MapItem";
    static constexpr int kObstacleMask = 1 << 9;
    static constexpr int kWaterMask = 1 << 4;

    int x = 0;
    int y = 0;
    int type = 0;
    bool haveBarrier = false;
    bool haveWater = false;
    bool haveObstruct = false;
    // 0 free, 1 obstacle, 2 water.
    int status = 0;

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    // The first-frame step: the obstacle probe and the tile's fixed status. A pooled tile takes it
    // again on the first frame after each arena build.
    void TakeFirstState();
    void Init(int _x, int _y, int _type);
    // Probes again: 1 under an obstacle, else 2 under water, else 0.
    int CheckState();
    // Blocked for ground units: an obstacle now, or the water seen last.
    bool CheckObstruct();

private:
    bool Probe(int layerMask) const;
};
