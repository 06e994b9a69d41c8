// Taxi transaction (group "DK", 234 bytes): plain, every family field a fixed
// copy of its width; the trade type keeps its case.
#include <cstddef>

#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildTaxiRequest2(Record& r, const BuildContext& base, const char* trdType,
                      const char* termId, const char* mchData, const char* const f[19]) {
    BuildContext ctx = base;
    ctx.timestamp = timestamp(base);
    writeHeader(r, ctx, "A1", "DK", trdType, termId, mchData, true);
    struct Place {
        std::size_t off, width;
    };
    static constexpr Place places[18] = {{65, 4},   {69, 4},   {73, 3},   {76, 10},  {86, 10},
                                         {96, 8},   {104, 10}, {114, 10}, {124, 10}, {134, 10},
                                         {144, 5},  {149, 12}, {161, 2},  {163, 14}, {191, 14},
                                         {205, 14}, {219, 4},  {223, 10}};
    for (int i = 0; i < 18; ++i) r.left(places[i].off, places[i].width, f[i]);
    r.left(177, 14, ctx.timestamp);
    r.cr();
    return 0;
}

}  // namespace draskel::fam
