// The documents folder without Qt is the one the Qt program found through QStandardPaths: the
// XDG user-dirs entry in its forms, else $HOME/Documents.
#include "platform/user_folders.h"
#include "tests/support/temp_folder.h"

#include <QStandardPaths>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvel::test {
namespace {

TEST(DocumentsFolderTest, IsWhatQStandardPathsGives) {
    TempFolder root;
    const std::string config = root.path() + "/config";
    std::filesystem::create_directories(config);
    const QByteArray home = qgetenv("HOME");
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(root.path() + "/home/"));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
    const char* entries[] = {
        nullptr,
        "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n",
        "# a comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n",
        "XDG_DOCUMENTS_DIR=$HOME/plain\n",
        "XDG_DOCUMENTS_DIR=\"$HOME/\"\n",
    };
    for (const char* entry : entries) {
        std::filesystem::remove(config + "/user-dirs.dirs");
        if (entry != nullptr) {
            WriteFileBytes(config + "/user-dirs.dirs", entry);
        }
        EXPECT_EQ(DocumentsFolder(),
                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString())
            << (entry == nullptr ? "no user-dirs.dirs" : entry);
    }
    EXPECT_EQ(HomeFolder(), root.path() + "/home");
    // Qt 6.4 gave a relative entry as it stands, so texts went below whatever folder the program
    // was started in; the XDG rule takes only absolute entries and $HOME ones.
    WriteFileBytes(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"relative\"\n");
    EXPECT_EQ(DocumentsFolder(), root.path() + "/home/Documents");
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", xdg);
}

} // namespace
} // namespace quorvel::test
