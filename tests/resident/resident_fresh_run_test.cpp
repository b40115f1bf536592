// Each activation is a fresh run although a resident instance keeps its pictures, fonts and
// sounds from one to the next: the settings are read from the file again, so a file changed
// between two activations (by hand, by another program) is what the next window starts from.
#include "tests/e2e/quorvel_test.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::e2e {
namespace {

bool OneFileStartingWith(const std::vector<std::string>& names, const std::string& prefix) {
    return names.size() == 1 && names[0].rfind(prefix, 0) == 0;
}

TEST_F(QuorvelTest, ASettingsFileChangedBetweenActivationsIsReadAgain) {
    ASSERT_NE(session_.resident(), nullptr) << "QUORVEL_E2E_RESIDENT is not set";
    for (const std::string prefix : {"First-", "Second-"}) {
        for (const std::string& name : FolderNames(session_.saveFolder())) {
            std::filesystem::remove(session_.saveFolder() + name);
        }
        session_.WriteSettings({{"Prefix", prefix}});
        ASSERT_NO_FATAL_FAILURE(Start());
        session_.Key("Return");
        ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
        EXPECT_TRUE(OneFileStartingWith(FolderNames(session_.saveFolder()), prefix))
            << prefix << ": " << testing::PrintToString(FolderNames(session_.saveFolder()));
    }
    EXPECT_TRUE(session_.resident()->Running());
}

} // namespace
} // namespace quorvel::e2e
