// A process with a termination notifier for the signal tests: `termination_child MODE GRACE`.
// MODE "close": the call on the UI thread prints "graceful" and ends with 0, as the program's
// close does. MODE "block": the UI thread never gets back to the event loop, as when a save is
// stuck in a file that does not open. Prints "ready" once the signals are handled.
#include "platform/qt/termination_notifier.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::string mode = argv[1];
    const std::chrono::seconds grace(std::atoll(argv[2]));
    QCoreApplication app(argc, argv);
    quorvel::TerminationNotifier notifier(
        [] {
            std::puts("graceful");
            std::fflush(stdout);
            ::_exit(0);
        },
        grace);
    std::puts("ready");
    std::fflush(stdout);
    if (mode == "block") {
        for (;;) {
            ::pause();
        }
    }
    return QCoreApplication::exec();
}
