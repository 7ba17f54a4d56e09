/*
 * Finds out what covers one floor tile by casting a ray up through it, one layer mask at a time,
 * and keeps the answers in flags that CheckObstruct partly reuses.
 */
#include "map/arena/MapItem.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

void MapItem::Fields(engine::FieldVisitor& v) {
    v("x", x);
    v("y", y);
    v("type", type);
    v("haveBarrier", haveBarrier);
    v("haveWater", haveWater);
    v("haveObstruct", haveObstruct);
    v("status", status);
}

void MapItem::Start() { TakeFirstState(); }

void MapItem::TakeFirstState() {
    haveBarrier = Probe(kObstacleMask);
    status = CheckState();
}

void MapItem::Init(int _x, int _y, int _type) {
    x = _x;
    y = _y;
    type = _type;
    // Type 4 presets the water flag; CheckState later overwrites it with what its probe finds.
    haveWater = _type == 4;
}

// From 100 below the tile straight up for 130: sees what stands on a level tile up to 30 above it.
bool MapItem::Probe(int layerMask) const {
    const engine::Vector3 origin = transform()->position() - transform()->up() * 100.0f;
    return engine::Physics::Raycast(origin, engine::Vector3(0, 1, 0), 130.0f, layerMask);
}

int MapItem::CheckState() {
    haveBarrier = false;
    haveWater = false;
    // An obstacle hides water: the early return leaves haveWater false, so a tile under both reads
    // as 1.
    if (Probe(kObstacleMask)) {
        haveBarrier = true;
        return 1;
    }
    if (Probe(kWaterMask)) {
        haveWater = true;
        return 2;
    }
    return 0;
}

bool MapItem::CheckObstruct() {
    haveObstruct = Probe(kObstacleMask) || haveWater;
    return haveObstruct;
}
