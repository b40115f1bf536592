#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace quorvel::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class Win32TempFolder final {
public:
    Win32TempFolder() {
        static std::atomic<int> counter{0};
        std::random_device random;
        // Wine reuses process ids, and a test that ends its process at once leaves its folder:
        // a name is only taken when the folder is new, so no test starts on another's files.
        do {
            path_ = std::filesystem::temp_directory_path() /
                    (L"quorvel-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                     std::to_wstring(counter++) + L"-" + std::to_wstring(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    Win32TempFolder(const Win32TempFolder&) = delete;
    Win32TempFolder& operator=(const Win32TempFolder&) = delete;
    ~Win32TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    // UTF-8, with the trailing separator the save folder text holds.
    std::string withSeparator() const { return Utf8(path_) + "\\"; }
    std::string In(const std::string& relative) const { return withSeparator() + relative; }

    static std::string Utf8(const std::filesystem::path& path) {
        const std::u8string text = path.u8string();
        return {text.begin(), text.end()};
    }

private:
    std::filesystem::path path_;
};

inline std::filesystem::path FromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace quorvel::test
