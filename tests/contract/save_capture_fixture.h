#pragma once

#include "core/save_capture.h"
#include "tests/contract/save_target.h"
#include "tests/support/recorders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace quorvel::test {

// The core's save over this executable's platform FileSystem, on the real file system.
class SaveCaptureTest : public testing::Test {
protected:
    SaveRequest Request(std::string name = "Text-21.12.2009-09.05.07") const {
        SaveRequest request;
        request.folder = target->Folder();
        request.name = std::move(name);
        request.capturedText = "abc";
        request.sourceText = "https://example.org/page";
        return request;
    }
    SaveResult Save(const SaveRequest& request) {
        return SaveCapture(request, target->Files(), beeper);
    }
    FileSystem& Files() { return target->Files(); }
    // A path under the save folder, as the save builds it: the folder text, then the rest.
    std::string In(const std::string& relative) const { return target->Folder() + relative; }
    // The save folder without its trailing separator.
    std::string Root() const {
        const std::string folder = target->Folder();
        return folder.substr(0, folder.size() - 1);
    }
    std::string Read(const std::string& relative) const { return target->Read(In(relative)); }
    bool Exists(const std::string& relative) const { return target->Exists(In(relative)); }
    // The wait and the end that follow a successful save are the window's, not the save's.
    void ExpectEnded(const SaveResult& result) const {
        EXPECT_TRUE(result.Saved()) << result.path << ": error " << result.status.error;
        EXPECT_EQ(beeper.beeps, 0);
    }
    // A failed save says which step failed and on which path.
    void ExpectFailed(const SaveResult& result, int beeps) const {
        EXPECT_FALSE(result.Saved());
        EXPECT_FALSE(result.path.empty());
        EXPECT_EQ(beeper.beeps, beeps);
    }

    std::unique_ptr<SaveTarget> target = MakeSaveTarget();
    RecordingBeeper beeper;
};

} // namespace quorvel::test
