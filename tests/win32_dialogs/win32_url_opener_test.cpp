#include "platform/win32/win32_url_opener.h"
#include "tests/support/case_name.h"
#include "tests/win32_dialogs/opened_record.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

// Wine's shell gives mailto: addresses to the first mail program of this list it finds; the
// test points it at the stand-in opener, and takes the setting back after.
class MailersOfWine final {
public:
    MailersOfWine() {
        ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", 0, nullptr, 0,
                          KEY_SET_VALUE, nullptr, &key_, nullptr);
        const wchar_t mailers[] = L"xdg-open";
        ::RegSetValueExW(key_, L"Mailers", 0, REG_SZ, reinterpret_cast<const BYTE*>(mailers),
                         sizeof mailers);
    }
    MailersOfWine(const MailersOfWine&) = delete;
    MailersOfWine& operator=(const MailersOfWine&) = delete;
    ~MailersOfWine() {
        ::RegDeleteValueW(key_, L"Mailers");
        ::RegCloseKey(key_);
    }

private:
    HKEY key_ = nullptr;
};

TEST(Win32UrlOpenerTest, HandsAWebAddressToTheDesktopExactly) {
    const test::OpenedRecord opened;
    const std::string address = "https://quorvel.example.org/a?q=\xd0\x96&x=%20#top";

    EXPECT_EQ(Win32UrlOpener().OpenOrSayWhy(address), "");

    EXPECT_EQ(opened.WaitFor(address), address + "\n");
}

TEST(Win32UrlOpenerTest, HandsAMailAddressToTheDesktopExactly) {
    const MailersOfWine mailers;
    const test::OpenedRecord opened;
    const std::string address = "mailto:hello@quorvel.example.org?Subject=Quorvel";

    EXPECT_EQ(Win32UrlOpener().OpenOrSayWhy(address), "");

    EXPECT_EQ(opened.WaitFor(address), address + "\n");
}

class RefusedAddressTest : public ::testing::TestWithParam<const char*> {};

// A link opens a page or a mail message, never a file or a program; the refusal is said in words
// and nothing reaches the desktop (the address after it is the only one the stand-in sees).
TEST_P(RefusedAddressTest, IsSaidInWordsAndNotOpened) {
    const test::OpenedRecord opened;
    Win32UrlOpener opener;

    const std::string words = opener.OpenOrSayWhy(GetParam());
    EXPECT_NE(words.find("https: \xd0\xb8 mailto:"), std::string::npos) << words;

    const std::string marker = "https://quorvel.example.org/after";
    ASSERT_EQ(opener.OpenOrSayWhy(marker), "");
    EXPECT_EQ(opened.WaitFor(marker), marker + "\n");
}

INSTANTIATE_TEST_SUITE_P(Addresses, RefusedAddressTest,
                         ::testing::Values("", "https:", "mailto:", "http://quorvel.example.org/",
                                           "file:///C:/windows/notepad.exe",
                                           "C:\\windows\\notepad.exe", "notepad.exe",
                                           "javascript:alert(1)", " https://quorvel.example.org/"),
                         [](const auto& param) { return test::CaseName(param.param); });

TEST(Win32UrlOpenerTest, TellsTheSchemesItOpens) {
    EXPECT_TRUE(IsOpenableAddress("https://quorvel.example.org/"));
    EXPECT_TRUE(IsOpenableAddress("HTTPS://quorvel.example.org/"));
    EXPECT_TRUE(IsOpenableAddress("mailto:hello@quorvel.example.org"));
    EXPECT_FALSE(IsOpenableAddress("https"));
    EXPECT_FALSE(IsOpenableAddress("ftp://quorvel.example.org/"));
}

} // namespace
} // namespace quorvel
