/*
 * Checks both forms of a window key's chord: the text a menu shows and the ACCEL entry Windows
 * matches against keystrokes. The text is checked for six roles, the accelerators for the whole
 * WindowKeys table, so an entry added there is tested without a change here.
 */
#include "ui/logic/window_keys.h"
#include "ui/win32/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quorvel::win32 {
namespace {

TEST(KeyNames, SayTheChordsAsWindowsMenusDo) {
    EXPECT_EQ(KeyName(KeyOf(WindowKeyRole::Save)), L"Ctrl+S");
    EXPECT_EQ(KeyName(KeyOf(WindowKeyRole::PasteName)), L"Ctrl+Shift+V");
    EXPECT_EQ(KeyName(KeyOf(WindowKeyRole::HomePage)), L"F1");
    EXPECT_EQ(KeyName(KeyOf(WindowKeyRole::About)), L"Shift+F1");
    EXPECT_EQ(KeyName(KeyOf(WindowKeyRole::FocusPrefix)), L"Alt+P");
    EXPECT_EQ(KeyName(KeyOf(WindowKeyRole::SettingsPanel)), L"Ctrl+,");
}

TEST(KeyNames, GiveEveryRoleAnAcceleratorOfItsOwn) {
    std::set<std::pair<int, int>> seen;
    for (const WindowKey& key : WindowKeys) {
        const ACCEL accelerator = AcceleratorOf(key.chord, 7);
        EXPECT_EQ(accelerator.cmd, 7);
        EXPECT_NE(accelerator.fVirt & FVIRTKEY, 0);
        // Each has Ctrl, Alt or a function key, so none types into the name box.
        EXPECT_TRUE((accelerator.fVirt & (FCONTROL | FALT)) != 0 ||
                    (accelerator.key >= VK_F1 && accelerator.key <= VK_F12));
        // The modifiers are part of the pair, so F1 and Shift+F1 count as two chords though both
        // have the key VK_F1.
        EXPECT_TRUE(seen.insert({accelerator.fVirt, accelerator.key}).second)
            << "two roles share a chord";
    }
    // Under FVIRTKEY the key is a virtual-key code: the comma's character code, 0x2C, would mean
    // Print Screen there.
    EXPECT_EQ(AcceleratorOf(KeyOf(WindowKeyRole::SettingsPanel), 1).key, VK_OEM_COMMA);
    EXPECT_EQ(AcceleratorOf(KeyOf(WindowKeyRole::HomePage), 1).key, VK_F1);
}

} // namespace
} // namespace quorvel::win32
