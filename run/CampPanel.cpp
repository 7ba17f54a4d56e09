#include "run/CampPanel.h"

#include "engine/core/FieldVisitor.h"

void CampPanel::Fields(engine::FieldVisitor& v) { v("NeedCostCoin", NeedCostCoin); }
