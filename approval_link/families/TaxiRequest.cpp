// Taxi transaction (group "DK", 234 bytes): plain, every family field a fixed
// copy of its width; the trade type keeps its case.
#include <cstddef>

#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildTaxiRequest2(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                      const char* mchData, const char* const f[19]) {
    const std::string ts = stamp(msg);
    FieldCrypto p(msg.encryptor());
    p.begin(0);
    msg.writeHeader(r, p, "DK", txt(trdType), txt(termId), txt(mchData));
    r.right(4, 2, txt(trdType).substr(0, 2));
    struct Place {
        std::size_t off, width;
    };
    static constexpr Place places[18] = {{65, 4},   {69, 4},   {73, 3},   {76, 10},  {86, 10},
                                         {96, 8},   {104, 10}, {114, 10}, {124, 10}, {134, 10},
                                         {144, 5},  {149, 12}, {161, 2},  {163, 14}, {191, 14},
                                         {205, 14}, {219, 4},  {223, 10}};
    for (int i = 0; i < 18; ++i) r.left(places[i].off, places[i].width, txt(f[i]));
    r.left(177, 14, ts);
    r.endWithCr();
    return 0;
}

}  // namespace draskel::fam
