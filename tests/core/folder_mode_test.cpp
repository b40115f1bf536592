#include "core/folder_mode.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

// A stand-in for the check box: a change of its value raises Click nested, as the real box's
// change signal does, and setting the value it already has raises nothing.
class FakeFolderModeBox {
public:
    void UserClick() {
        // A user click checks an unchecked box and clears a checked or grayed one.
        Set(value_ == FolderMode::PlainFile ? FolderMode::OwnFolder : FolderMode::PlainFile);
    }
    void Set(FolderMode value) {
        if (value == value_) {
            return;
        }
        value_ = value;
        ++clicks;
        cycle.Click(value_, [this](FolderMode v) { Set(v); });
    }
    FolderMode value() const { return value_; }

    FolderModeCycle cycle;
    int clicks = 0;

private:
    FolderMode value_ = FolderMode::PlainFile;
};

TEST(FolderModeCycleTest, ClicksGoCheckedGrayedUncheckedAndAround) {
    FakeFolderModeBox box;
    const std::vector<std::pair<FolderMode, int>> expected = {
        {FolderMode::OwnFolder, 1}, {FolderMode::FolderOnly, 3}, {FolderMode::PlainFile, 4},
        {FolderMode::OwnFolder, 5}, {FolderMode::FolderOnly, 7}, {FolderMode::PlainFile, 8},
    };
    for (const auto& [value, clicks] : expected) {
        box.UserClick();
        EXPECT_EQ(box.value(), value);
        // The step to grayed runs the Click handler twice: the user's clear, then the nested gray.
        EXPECT_EQ(box.clicks, clicks);
    }
    EXPECT_EQ(box.cycle.Step(), 0);
}

TEST(FolderModeCycleTest, TheNestedRunOnlyMovesTheStepOn) {
    FolderModeCycle cycle;
    cycle.Click(FolderMode::OwnFolder, [](FolderMode) { FAIL() << "nothing to set"; });
    ASSERT_EQ(cycle.Step(), 1);
    int sets = 0;
    cycle.Click(FolderMode::PlainFile, [&](FolderMode v) {
        ++sets;
        EXPECT_EQ(v, FolderMode::FolderOnly);
        // Inside the nested run the counter still stands at 1.
        EXPECT_EQ(cycle.Step(), 1);
        cycle.Click(v, [](FolderMode) { FAIL() << "the nested run sets nothing"; });
        EXPECT_EQ(cycle.Step(), 2);
    });
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(cycle.Step(), 2);
    cycle.Reset();
    EXPECT_EQ(cycle.Step(), 0);
}

} // namespace
} // namespace quorvel
