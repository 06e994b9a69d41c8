// Tries to take the single-instance lock at argv[1]; exit 0 when it got it,
// 3 when another process holds it. With a second argument it keeps the lock
// until its standard input closes.
#include <cstdio>

#include "platform/SingleInstance.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    qplatform::SingleInstance lock("probe", QString::fromLocal8Bit(argv[1]));
    if (!lock.tryAcquire()) return 3;
    if (argc > 2) {
        std::puts("held");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
    }
    return 0;
}
