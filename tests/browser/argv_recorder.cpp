// Stands in for quorvel when the native host starts it: writes its argument vector and how it
// was started to the file named by QUORVEL_RECORD. With QUORVEL_RECORD_DELAY_MS it first
// waits, so a test can end the host's process group in between.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

bool IsNullDevice(int fd) {
    struct stat device {};
    struct stat null {};
    return ::fstat(fd, &device) == 0 && ::stat("/dev/null", &null) == 0 &&
           S_ISCHR(device.st_mode) && device.st_rdev == null.st_rdev;
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// Descriptors above the standard three, not counting the one that lists them.
int ExtraDescriptors() {
    const std::unique_ptr<DIR, FolderCloser> folder(::opendir("/proc/self/fd"));
    if (!folder) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = ::readdir(folder.get())) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] != '.' && fd > 2 && fd != ::dirfd(folder.get())) {
            ++count;
        }
    }
    return count;
}

} // namespace

int main(int argc, char** argv) {
    const char* record = std::getenv("QUORVEL_RECORD");
    if (record == nullptr) {
        return 2;
    }
    if (const char* delay = std::getenv("QUORVEL_RECORD_DELAY_MS")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
    }
    std::string text;
    for (int i = 0; i < argc; ++i) {
        text += argv[i];
        text.push_back('\0');
    }
    text += "\nsession_leader=" + std::to_string(::getsid(0) == ::getpid() ? 1 : 0);
    text += " null_streams=" +
            std::to_string(IsNullDevice(0) && IsNullDevice(1) && IsNullDevice(2) ? 1 : 0);
    text += " extra_fds=" + std::to_string(ExtraDescriptors()) + "\n";
    // Written aside and renamed, so a reader never sees half of it.
    const std::string aside = std::string(record) + ".part";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            return 3;
        }
    }
    return std::rename(aside.c_str(), record) == 0 ? 0 : 4;
}
