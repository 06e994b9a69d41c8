#pragma once
// Loads the store's master data into the sale screen's tables, with the
// screen's own SQL texts and site filters.
#include <functional>

#include "core/db/Db.h"
#include "sale/MasterData.h"

namespace sale {

// progress(bar, value, maximum): bar 1 is PB, 2 is PB2 of the splash.
using LoadProgress = std::function<void(int bar, int value, int maximum)>;

// Empties md and fills it. False with error set when a query fails; what
// was read before the failure stays.
bool LoadMasterData(Db& db, MasterData& md, const QString& siteWhere, const QString& posWhere,
                    const LoadProgress& progress = {}, QString* error = nullptr);

}  // namespace sale
