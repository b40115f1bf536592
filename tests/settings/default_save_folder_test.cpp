/*
 * Checks which folder is chosen for saved texts, over a table of program folder layouts built in a
 * temporary tree. Each row's function lays out its tree and returns the program's folder, which
 * goes to DefaultSaveFolderText; the row's expected value then selects the checks on the returned
 * path, the disk and the warnings. The fixture must first point HOME into the tree and install the
 * Qt message handler that collects warnings in a global list.
 */
#include "platform/qt/qsettings_store.h"
#include "settings/default_save_folder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <unistd.h>
#include <vector>

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// The one row that uses this id runs only as root, so the id differs from the test's own user.
constexpr uid_t Nobody = 65534;

enum class Expected { ProgramFolder, Documents, Home };

struct FolderCase {
    const char* name;
    // Lays out the tree under the test's root and gives the program's folder.
    std::function<std::string(const std::string& root)> layOut;
    Expected expected;
    bool needsRoot = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FolderCase; without it a failure would print the struct's raw bytes.
void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

// The desktop file is what sets this tree apart from the plain bin folder row: for the program
// folder prefix/bin it lies at prefix/share/applications.
std::string InstalledTree(const std::string& root) {
    fs::create_directories(root + "/prefix/bin");
    fs::create_directories(root + "/prefix/share/applications");
    WriteFileBytes(root + "/prefix/share/applications/org.example.Quorvel.desktop",
                   "[Desktop Entry]\n");
    return root + "/prefix/bin";
}

// The layouts run inside the test body, after SetUp has made the home folder. Row names become
// test names, so they must be unique and hold only letters, digits or underscores.
const FolderCase FolderCases[] = {
    {"OwnFolder",
     [](const std::string& root) {
         fs::create_directory(root + "/unpacked");
         return root + "/unpacked";
     },
     Expected::ProgramFolder},
    // An unpacked copy may well sit in a bin folder; without the installed files it is the
    // user's own.
    {"OwnBinFolderOutsideAnInstalledTree",
     [](const std::string& root) {
         fs::create_directories(root + "/copy/bin");
         return root + "/copy/bin";
     },
     Expected::ProgramFolder},
    {"InstalledTree", InstalledTree, Expected::Documents},
    // A build tree is the user's own, but a clean or a fresh configure deletes what is in it.
    {"BuildTree",
     [](const std::string& root) {
         fs::create_directory(root + "/build");
         WriteFileBytes(root + "/build/" + BuildTreeMarkerName, "");
         return root + "/build";
     },
     Expected::Documents},
    {"InstalledTreeWithDocumentsThere",
     [](const std::string& root) {
         fs::create_directories(root + "/home/Documents");
         return InstalledTree(root);
     },
     Expected::Documents},
    // Writable for everyone, but another user's: not where this user's texts belong.
    {"AnotherUsersFolder",
     [](const std::string& root) {
         const std::string folder = root + "/other";
         fs::create_directory(folder);
         // EXPECT rather than ASSERT, because a fatal assertion returns void and this lambda
         // returns a string.
         EXPECT_EQ(::chown(folder.c_str(), Nobody, Nobody), 0);
         // With every permission bit set, the mode cannot be why the folder is passed over; the
         // owner is what remains.
         fs::permissions(folder, fs::perms::all);
         return folder;
     },
     Expected::Documents, true},
    {"ProgramFolderUnknown", [](const std::string&) { return std::string(); }, Expected::Documents},
    // A file where the documents folder should be: the home folder, with a warning.
    {"DocumentsCannotBeMade",
     [](const std::string& root) {
         WriteFileBytes(root + "/home/Documents", "not a folder");
         return InstalledTree(root);
     },
     Expected::Home},
};

// Global because a Qt message handler is a plain function pointer and can carry no state; SetUp
// empties it for each case.
std::vector<QString> g_warnings;

void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) {
        g_warnings.push_back(message);
    }
}

// Sets an environment variable for the test's length.
class ScopedEnvironment final {
public:
    // An unset variable is kept apart from one set to empty, so the destructor knows whether to
    // restore or to unset. The name is stored as a pointer and must outlive the object.
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) {
            previous_ = qgetenv(name);
        }
        qputenv(name, QByteArray::fromStdString(value));
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        if (previous_) {
            qputenv(name_, *previous_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<QByteArray> previous_;
};

class DefaultSaveFolderTest : public ::testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override {
        fs::create_directory(home_);
        g_warnings.clear();
        previousHandler_ = qInstallMessageHandler(&RecordWarning);
    }
    void TearDown() override { qInstallMessageHandler(previousHandler_); }

    // Declaration order matters: the later members use the path of root_, and destruction in
    // reverse restores the environment before root_ goes.
    TempFolder root_;
    std::string home_ = root_.path() + "/home";
    // No user-dirs.dirs: the documents folder is $HOME/Documents.
    ScopedEnvironment homeVariable_{"HOME", home_};
    ScopedEnvironment configVariable_{"XDG_CONFIG_HOME", root_.path() + "/config"};
    QtMessageHandler previousHandler_ = nullptr;
};

TEST_P(DefaultSaveFolderTest, FilesTheTextsWhereTheUserCanFindThem) {
    const FolderCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    const std::string programFolder = c.layOut(root_.path());
    const std::string folder = DefaultSaveFolderText(programFolder, &LogSettingsWarning);
    switch (c.expected) {
    case Expected::ProgramFolder:
        // The result ends in a slash that the layout's path lacks: root/unpacked gives
        // root/unpacked/.
        EXPECT_EQ(folder, programFolder + "/");
        EXPECT_TRUE(g_warnings.empty());
        EXPECT_FALSE(PathExists(home_ + "/Documents")) << "made without need";
        break;
    case Expected::Documents:
        EXPECT_EQ(folder, home_ + "/Documents/");
        // Most rows expecting this folder do not create it, so the call itself must have.
        EXPECT_TRUE(IsFolder(home_ + "/Documents"));
        EXPECT_TRUE(g_warnings.empty());
        break;
    case Expected::Home:
        EXPECT_EQ(folder, home_ + "/");
        EXPECT_EQ(ReadFileBytes(home_ + "/Documents"), "not a folder");
        // Fatal, since front() on an empty list below would be undefined behaviour.
        ASSERT_EQ(g_warnings.size(), 1U);
        EXPECT_TRUE(g_warnings.front().contains(QString::fromStdString(home_ + "/Documents")))
            << g_warnings.front().toStdString();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramFolders, DefaultSaveFolderTest, ::testing::ValuesIn(FolderCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace quorvel::test
