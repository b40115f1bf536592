#pragma once

#include "tests/support/recorders.h"
#include "ui/about/about_window.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::test {

// A shown stand-in for the main window and its handle on the About window, with the cues and
// the opened addresses recorded.
class AboutFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    AboutDialog& form() { return about_.Get(); }
    template <typename T> T* control(const char* name) {
        return form().findChild<T*>(QString::fromLatin1(name));
    }
    // Runs the event loop until the window has drawn count more frames.
    bool WaitForFrames(int count);

    QWidget main_;
    RecordingUrlOpener opener_;
    std::vector<std::string> cues_;
    AboutWindow about_{[this](std::string_view cue) { cues_.emplace_back(cue); }, opener_, &main_};
};

} // namespace quorvel::test
