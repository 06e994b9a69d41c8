// A stand-in for the KCP module: records the request it was given next to
// itself (KCP_REQUEST) and answers by the host name: "approve" pairs, any
// other host fails with a reply whose 15th FS field is its message.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" __attribute__((visibility("default"))) int KCPDataProcPos(const char* host, int port,
                                                                     const char* request,
                                                                     char* reply) {
    if (const char* file = std::getenv("KCP_REQUEST")) {
        if (FILE* f = std::fopen(file, "wb")) {
            std::fprintf(f, "%s|%d|", host, port);
            std::fwrite(request, 1, std::strlen(request), f);
            std::fclose(f);
        }
    }
    if (std::string(host) == "approve") return 1;
    std::string r;
    for (int i = 1; i < 15; ++i) r += std::to_string(i) + "\x1c";
    r += "LINK DOWN\x1c";  // field 15
    std::memcpy(reply, r.c_str(), r.size() + 1);
    return 0;
}
