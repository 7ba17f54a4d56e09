/*
 * Loads the card-flip difficulty rows, refuses those that break its limits and looks them up by
 * id. OnFieldLoadProgress takes no cell itself and checks the row once it is finished, so a
 * refused row stops the load that Find starts on first use.
 */
#include "meta/modes/SmallGameModeInfo.h"

#include <string>

#include "engine/core/Log.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"

void SmallGameModeInfo::Fields(engine::FieldVisitor& v) {
    v("startRightCount", startRightCount);
    v("exchangeCardSpeed", exchangeCardSpeed);
    v("exchangeCardCount", exchangeCardCount);
    v("needRightCount", needRightCount);
    v("chooseHaveCount", chooseHaveCount);
    v("onceMoveInterval", onceMoveInterval);
    Vrel::StaticInfo::Fields(v);
}

bool SmallGameModeInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (!progressInfo.IsFinished) return false;
    const std::string where = std::string(kTablePath) + " row " + IdStr() + ": ";
    // Zero passes for each count; only a negative one is refused.
    if (startRightCount < 0 || exchangeCardCount < 0 || needRightCount < 0 || chooseHaveCount < 0)
        throw Vrel::ConvertError(where + "a count is negative");
    // A speed of 0 would never bring a shuffled card to its place.
    if (!(exchangeCardSpeed > 0)) throw Vrel::ConvertError(where + "exchangeCardSpeed must be above 0");
    if (onceMoveInterval < 0) throw Vrel::ConvertError(where + "onceMoveInterval is negative");
    return false;
}

std::shared_ptr<SmallGameModeInfo> SmallGameModeInfo::Find(int id) {
    using Group = Vrel::StaticGroup<SmallGameModeInfo>;
    // Later calls reuse the loaded table, so a missing id costs a log line and a null, not another
    // load.
    if (!Group::HasReloaded()) Group::ReloadFromJsonFile(kTablePath);
    auto row = Group::GetStaticInfoById(id);
    if (!row) engine::Log::Error(std::string(kTablePath) + " has no row " + std::to_string(id));
    return row;
}
