// Ends with Win32ProcessControl::EndNow while an atexit handler and a static object's destructor
// stand ready to write the file named by its first argument: neither may run.
#include "platform/win32/win32_process_control.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::filesystem::path marker;

void Mark() {
    std::ofstream(marker) << "a handler ran";
}

struct MarksOnDestruction {
    MarksOnDestruction() = default;
    MarksOnDestruction(const MarksOnDestruction&) = delete;
    MarksOnDestruction& operator=(const MarksOnDestruction&) = delete;
    ~MarksOnDestruction() { Mark(); }
};

MarksOnDestruction staticObject;

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return 2;
    }
    marker = argv[1];
    std::atexit(Mark);
    quorvel::Win32ProcessControl().EndNow();
}
