#include "platform/win32/win32_clipboard_reader.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_program_folder.h"
#include "tests/platform/win32/win32_child_process.h"
#include "tests/platform/win32/win32_temp_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

namespace quorvel {
namespace {

// Puts text on the clipboard as another program would; an empty optional empties it.
void PutOnClipboard(std::optional<std::wstring> text) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ASSERT_TRUE(::EmptyClipboard());
    if (text) {
        // The size includes the terminating null that CF_UNICODETEXT data must end with: "text"
        // takes (4 + 1) * 2 = 10 bytes.
        const std::size_t bytes = (text->size() + 1) * sizeof(wchar_t);
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        ASSERT_NE(memory, nullptr);
        std::memcpy(::GlobalLock(memory), text->c_str(), bytes);
        ::GlobalUnlock(memory);
        // The clipboard owns the memory from here on.
        ASSERT_NE(::SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    }
    ASSERT_TRUE(::CloseClipboard());
}

ClipboardText Read(Win32ClipboardReader& reader) {
    std::optional<ClipboardText> answer;
    // The lambda writes to a local by reference, which holds only while the reader answers inside
    // ReadText; a later answer would reach a variable that is gone.
    reader.ReadText([&answer](ClipboardText text) { answer = std::move(text); });
    EXPECT_TRUE(answer.has_value()) << "the answer comes before ReadText returns";
    return answer.value_or(ClipboardText{});
}

TEST(Win32ClipboardReaderTest, ReadsUnicodeTextAsUtf8) {
    PutOnClipboard(L"\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440\r\nline 2");
    Win32ClipboardReader reader;
    const ClipboardText text = Read(reader);
    EXPECT_TRUE(text.readable);
    EXPECT_EQ(text.utf8, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
                         "\xD0\xBC\xD0\xB8\xD1\x80\r\nline 2");
}

TEST(Win32ClipboardReaderTest, AClipboardWithoutTextGivesEmptyReadableText) {
    PutOnClipboard(std::nullopt);
    Win32ClipboardReader reader;
    const ClipboardText text = Read(reader);
    EXPECT_TRUE(text.readable);
    EXPECT_EQ(text.utf8, "");
}

// An owner that offers text to be rendered when asked, and then renders nothing (one that
// failed, or under wine an X owner that never answered): the text is unknown, not empty.
TEST(Win32ClipboardReaderTest, TextOfferedButNotGivenIsUnreadable) {
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                   nullptr);
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(::OpenClipboard(owner));
    ASSERT_TRUE(::EmptyClipboard());
    ::SetClipboardData(CF_UNICODETEXT, nullptr); // rendered late: WM_RENDERFORMAT, ignored
    ASSERT_TRUE(::CloseClipboard());
    Win32ClipboardReader reader;
    const ClipboardText text = Read(reader);
    EXPECT_FALSE(text.readable);
    EXPECT_EQ(text.utf8, "");
    PutOnClipboard(std::nullopt);
    ::DestroyWindow(owner);
}

// Another program keeps the clipboard open through every attempt: the text is unknown, not
// empty, and the reader has not waited forever.
TEST(Win32ClipboardReaderTest, AClipboardHeldOpenByAnotherProgramIsUnreadable) {
    PutOnClipboard(L"text");
    const std::wstring tag = std::to_wstring(::GetCurrentProcessId());
    const std::wstring openedName = L"Local\\Quorvel.Test.Opened." + tag;
    const std::wstring releaseName = L"Local\\Quorvel.Test.Release." + tag;
    // Both events exist before the child starts, so it can find them by the names on its command
    // line. They are manual-reset and start unsignalled, and the process id keeps the names of
    // parallel runs apart.
    const Win32Handle opened(::CreateEventW(nullptr, TRUE, FALSE, openedName.c_str()));
    const Win32Handle release(::CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str()));
    ASSERT_TRUE(opened.Valid() && release.Valid());
    const std::filesystem::path program =
        test::FromUtf8(Win32ProgramFolder()) / HOLD_CLIPBOARD_PROGRAM;
    const std::wstring commandLine =
        L"\"" + program.wstring() + L"\" " + openedName + L" " + releaseName;
    const test::Win32ChildProcess child = test::StartChildProcess(program, commandLine);
    ASSERT_TRUE(child.process.Valid()) << child.error;
    const Win32Handle& process = child.process;
    const HANDLE either[] = {opened.get(), process.get()};
    // Waiting for either handle keeps a child that dies early from costing the full timeout: index
    // 0 means the clipboard is held, index 1 that the process ended first.
    ASSERT_EQ(::WaitForMultipleObjects(2, either, FALSE, 120000), WAIT_OBJECT_0)
        << "the holder ended before it held the clipboard";

    Win32ClipboardReader reader(3, std::chrono::milliseconds(1));
    const ClipboardText text = Read(reader);
    ::SetEvent(release.get());
    // Once the process has ended it cannot hold the clipboard any more, so the second read does
    // not race with its release.
    ASSERT_EQ(::WaitForSingleObject(process.get(), 120000), WAIT_OBJECT_0);
    EXPECT_FALSE(text.readable);
    EXPECT_EQ(text.utf8, "");
    // Once the other program lets go, the text is there again.
    const ClipboardText again = Read(reader);
    EXPECT_TRUE(again.readable);
    EXPECT_EQ(again.utf8, "text");
}

} // namespace
} // namespace quorvel
