#pragma once

// The real file system for the settings file's tests, the same on Linux and under wine: a fresh
// folder, whole-file reads and writes, and the names beside the settings file. Paths are UTF-8.
#include "platform/clock.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace quorvel::test {

inline std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

class SettingsTempFolder final {
public:
    explicit SettingsTempFolder(const std::string& name = "quorvel-settings-test") {
        std::random_device random;
        do {
            path_ = std::filesystem::temp_directory_path() /
                    PathOf(name + "-" + std::to_string(random()) + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    SettingsTempFolder(const SettingsTempFolder&) = delete;
    SettingsTempFolder& operator=(const SettingsTempFolder&) = delete;
    ~SettingsTempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    std::string path() const { return Utf8Of(path_); }
    std::string In(const std::string& name) const { return Utf8Of(path_ / PathOf(name)); }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names in the folder that start with `start`, as full paths.
inline std::vector<std::string> NamesStartingWith(const std::string& folder,
                                                  const std::string& start) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder))) {
        if (Utf8Of(entry.path().filename()).starts_with(start)) {
            found.push_back(Utf8Of(entry.path()));
        }
    }
    return found;
}

// A clock that stands still: two set-asides in one run get the same stamp.
class StillClock final : public Clock {
public:
    ClockReading Now() override { return {2027, 1, 2, 11, 12, 13}; }
};

// The store's warnings, kept for the test to read.
struct Warnings {
    std::vector<std::string> lines;
    auto Sink() {
        return [this](const std::string& line) {
            lines.push_back(line);
        };
    }
    bool Any(const std::string& part) const {
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

} // namespace quorvel::test
