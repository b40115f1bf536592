// The window driven from the keyboard alone: every action through its shortcut, the real
// program on a desktop of its own.
#include "tests/e2e/quorvel_test.h"
#include "tests/support/clipboard_owner_process.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class KeyboardTest : public QuorvelTest {
protected:
    // The stored value once it reads `expected`, within Patience.
    bool WaitForStored(const std::string& key, const std::string& expected) {
        const auto deadline = Clock::now() + Patience;
        while (session_.StoredValue(key) != expected && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return session_.StoredValue(key) == expected;
    }
    bool WaitForMainWindowFocus() { return session_.WaitForFocus(window_); }
};

TEST_F(KeyboardTest, EveryActionOfTheWindowIsReachedFromTheKeyboard) {
    session_.WriteSettings();
    const std::string clipFile = session_.root() + "/clip.bin";
    WriteBytes(clipFile, "clip text");
    test::ClipboardOwnerProcess owner({"--mode=text", "--bytes-file=" + clipFile});
    ASSERT_NO_FATAL_FAILURE(Start({"the source"}));

    session_.Key("ctrl+m"); // sounds
    EXPECT_TRUE(WaitForStored("Sounds", "1"));
    session_.Key("ctrl+comma"); // the settings panel
    session_.Key("alt+p");      // the prefix box
    session_.Key("ctrl+a");
    session_.Type("Keys-");
    EXPECT_TRUE(WaitForStored("Prefix", "Keys-"));
    session_.Key("alt+t"); // the transparency bar
    session_.Key("Right");
    EXPECT_TRUE(WaitForStored("Transp", "254"));

    session_.Key("ctrl+o"); // the folder button: its dialog, then Esc leaves it
    const std::uint32_t dialog = session_.FindShownWindow("^Выберите папку для сохранения$");
    ASSERT_NE(dialog, 0U) << session_.ProgramLog();
    ASSERT_TRUE(session_.WaitForFocus(dialog));
    session_.Key("Escape");
    ASSERT_TRUE(WaitForMainWindowFocus());

    session_.Key("shift+F1"); // About, and Esc closes it
    const std::uint32_t about = session_.FindShownWindow("^About Quorvel$");
    ASSERT_NE(about, 0U) << session_.ProgramLog();
    ASSERT_TRUE(session_.WaitForFocus(about));
    session_.Key("Escape");
    ASSERT_TRUE(WaitForMainWindowFocus());

    session_.Key("ctrl+comma"); // folded again
    session_.Key("ctrl+n");     // the note pad, with the focus in it
    session_.Type("note by keys");
    session_.Key("ctrl+n");
    session_.Key("Tab"); // from the folded note pad to the name box
    EXPECT_TRUE(WaitForStored("Note", "note by keys"));

    session_.Key("ctrl+l");       // clear the name
    session_.Key("ctrl+shift+v"); // the clipboard's text as the name
    session_.Key("ctrl+1");       // with the source
    session_.Key("ctrl+2");       // in a folder of its own
    session_.Key("ctrl+s");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    const std::string saved = session_.saveFolder() + "clip text/clip text.txt";
    ASSERT_TRUE(fs::exists(saved)) << ::testing::PrintToString(FolderNames(session_.saveFolder()));
    EXPECT_EQ(ReadBytes(saved), "clip text\r\n\r\nthe source\r\n");
}

TEST_F(KeyboardTest, CtrlWStoresTheNoteAndEnds) {
    session_.WriteSettings();
    ASSERT_NO_FATAL_FAILURE(Start());
    session_.Key("ctrl+n");
    session_.Type("kept by ctrl w");
    session_.Key("ctrl+w");
    ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
    EXPECT_EQ(session_.StoredValue("Note"), "kept by ctrl w");
    EXPECT_TRUE(FolderNames(session_.saveFolder()).empty());
}

} // namespace
} // namespace quorvel::e2e
