/*
 * Runs ReadRegularFileBytes over a table of paths and checks both the refusal and the bytes that
 * come back. A row's prepare function sets up what its path needs and returns a Prepared, which
 * also holds open any handle the read depends on. The single test body calls that function, reads
 * with the cap while the Prepared is still alive, then compares. Rows that expect a refusal also
 * expect empty bytes, so content handed over beside a refusal fails them.
 */
#include "platform/regular_file_bytes.h"
#include "platform/win32/win32_handle.h"
#include "tests/platform/win32/win32_temp_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

namespace quorvel {
namespace {

// Small enough for rows to sit right on the edge: 16 bytes are read whole, 17 are TooLarge. The
// other readable rows hold at most five bytes.
constexpr std::size_t Cap = 16;
// "замётки", a folder and a file name outside the ANSI code page's reach on most systems.
const std::string Cyrillic = "\xD0\xB7\xD0\xB0\xD0\xBC\xD1\x91\xD1\x82\xD0\xBA\xD0\xB8";

// What a case reads, and whatever must stay open while it is read (a pipe's server end).
struct Prepared {
    std::string path;
    // Left empty except by Pipe. The pipe's name exists only while its server end is open, so this
    // handle has to outlive the read.
    Win32Handle keep;
};

void WriteFileAt(const std::wstring& path, const std::string& bytes) {
    // CREATE_NEW fails when the name is taken, so a case never runs on a file it did not write.
    // Share mode 0 keeps other opens out while this handle is open, so it must be closed before
    // the read under test.
    Win32Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    // A failed ASSERT leaves only this function; the caller carries on and its own checks still
    // run.
    ASSERT_TRUE(file.Valid()) << ::GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(
        ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(written, bytes.size());
}

// The file is made through its wide path but handed to the reader as UTF-8 text, so the reader's
// own conversion of the name is exercised too.
Prepared FileWith(const test::Win32TempFolder& folder, const std::string& name,
                  const std::string& bytes) {
    Prepared prepared{folder.In(name), {}};
    WriteFileAt((folder.path() / test::FromUtf8(name)).wstring(), bytes);
    return prepared;
}

// A pipe whose server end never writes: a read from it would wait for ever.
Prepared Pipe(const std::string& prefix) {
    const std::string name = "quorvel-test-pipe-" + std::to_string(::GetCurrentProcessId()) + "-" +
                             std::to_string(::GetTickCount64());
    Prepared prepared{prefix + name, {}};
    prepared.keep = Win32Handle(
        ::CreateNamedPipeW((L"\\\\.\\pipe\\" + std::wstring(name.begin(), name.end())).c_str(),
                           PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                           PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr));
    // EXPECT, not ASSERT: gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(prepared.keep.Valid()) << ::GetLastError();
    return prepared;
}

// A path well past MAX_PATH, made through the \\?\ form; it is read by its plain form.
Prepared LongPath(const test::Win32TempFolder& folder) {
    std::wstring longForm = L"\\\\?\\" + folder.path().wstring();
    std::string plain = folder.withSeparator();
    // CreateDirectoryW makes one level per call, so each level is created before the next is
    // added. The levels and the file name alone give 5 * 61 + 8 = 313 characters, past MAX_PATH
    // (260) wherever the temporary folder lies.
    for (int level = 0; level < 5; ++level) {
        const std::string name(60, static_cast<char>('a' + level));
        longForm += L"\\" + std::wstring(name.begin(), name.end());
        plain += name + "\\";
        EXPECT_TRUE(::CreateDirectoryW(longForm.c_str(), nullptr)) << ::GetLastError();
    }
    WriteFileAt(longForm + L"\\skin.jpg", "long");
    plain += "skin.jpg";
    EXPECT_GT(plain.size(), std::size_t{MAX_PATH});
    return {plain, {}};
}

struct ReadCase {
    const char* label;
    std::function<Prepared(const test::Win32TempFolder&)> prepare;
    ReadRefusal refusal;
    std::string bytes;
    friend void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.label; }
};

class Win32RegularFileBytesTest : public testing::TestWithParam<ReadCase> {
protected:
    // gtest builds a new fixture for each row, so rows may reuse names such as "skin.jpg" in spite
    // of CREATE_NEW.
    test::Win32TempFolder folder;
};

// A refusal must come back at once: for a pipe or a console the test would hang otherwise.
TEST_P(Win32RegularFileBytesTest, ReadsOnlyARegularFileWithinTheCap) {
    // Held in a local until the test ends: taking only the path from a temporary would close the
    // pipe before the read.
    const Prepared prepared = GetParam().prepare(folder);
    const FileBytes read = ReadRegularFileBytes(prepared.path, Cap);
    EXPECT_EQ(read.refusal, GetParam().refusal) << prepared.path << " error " << read.error;
    EXPECT_EQ(read.bytes, GetParam().bytes);
}

// The File row passes its length, 5, because a plain literal would end at the NUL; its CR LF must
// come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Rows, Win32RegularFileBytesTest,
    testing::Values(
        ReadCase{"File",
                 [](const auto& f) { return FileWith(f, "skin.jpg", std::string("a\0b\r\n", 5)); },
                 ReadRefusal::None, std::string("a\0b\r\n", 5)},
        ReadCase{"Empty", [](const auto& f) { return FileWith(f, "skin.jpg", ""); },
                 ReadRefusal::None, ""},
        ReadCase{"AtTheCap", [](const auto& f) { return FileWith(f, "a", std::string(Cap, 'x')); },
                 ReadRefusal::None, std::string(Cap, 'x')},
        ReadCase{"OverTheCap",
                 [](const auto& f) { return FileWith(f, "a", std::string(Cap + 1, 'x')); },
                 ReadRefusal::TooLarge, ""},
        ReadCase{"Missing",
                 [](const auto& f) {
                     return Prepared{f.In("none.jpg"), {}};
                 },
                 ReadRefusal::Missing, ""},
        ReadCase{"MissingFolder",
                 [](const auto& f) {
                     // Windows reports a missing folder with another error code than a missing
                     // file; both must come out as Missing.
                     return Prepared{f.In("no\\a.jpg"), {}};
                 },
                 ReadRefusal::Missing, ""},
        ReadCase{"Folder",
                 [](const auto& f) {
                     return Prepared{f.withSeparator(), {}};
                 },
                 ReadRefusal::NotRegular, ""},
        ReadCase{"PipeByDeviceName", [](const auto&) { return Pipe("\\\\.\\pipe\\"); },
                 ReadRefusal::NotRegular, ""},
        ReadCase{"PipeByLongForm", [](const auto&) { return Pipe("\\\\?\\pipe\\"); },
                 ReadRefusal::NotRegular, ""},
        ReadCase{"Nul",
                 [](const auto&) {
                     // NUL opens without any file and reads as zero bytes, so without the refusal
                     // it would look like an empty file.
                     return Prepared{"NUL", {}};
                 },
                 ReadRefusal::NotRegular, ""},
        ReadCase{"Con",
                 [](const auto&) {
                     return Prepared{"CON", {}};
                 },
                 ReadRefusal::NotRegular, ""},
        ReadCase{"ConInAFolder",
                 [](const auto& f) {
                     // No such file is made, yet NotRegular is expected instead of Missing: a
                     // reserved name can mean the device even with a folder and an extension.
                     return Prepared{f.In("con.jpg"), {}};
                 },
                 ReadRefusal::NotRegular, ""},
        ReadCase{"Cyrillic",
                 [](const auto& f) {
                     EXPECT_TRUE(
                         std::filesystem::create_directory(f.path() / test::FromUtf8(Cyrillic)));
                     return FileWith(f, Cyrillic + "\\" + Cyrillic + ".jpg", "\xD1\x91");
                 },
                 ReadRefusal::None, "\xD1\x91"},
        ReadCase{"LongerThanMaxPath", [](const auto& f) { return LongPath(f); }, ReadRefusal::None,
                 "long"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

} // namespace
} // namespace quorvel
