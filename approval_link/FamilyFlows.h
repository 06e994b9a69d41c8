#pragma once
// The request flows of the main link, one function per export family, with
// the export's arguments. Each family lives in its own file.

namespace draskel::flows {

}  // namespace draskel::flows
