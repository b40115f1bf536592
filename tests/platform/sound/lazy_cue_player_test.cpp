// The program's cue player finds the sound module beside the program or where an installation
// puts it, and without a usable module loses the cues quietly.
#include "platform/sound/cue_module.h"
#include "platform/sound/lazy_cue_player.h"

#include "tests/platform/sound/sound_messages.h"
#include "tests/support/temp_folder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace quorvel {
namespace {

QStringList g_loaderMessages;

// Keeps the category with the text and ignores the type, so the check at the end of a test
// compares the whole line, whatever its severity.
void RecordLoaderMessage(QtMsgType, const QMessageLogContext& context, const QString& message) {
    g_loaderMessages.append(test::CategorizedMessage(context, message));
}

// True when a file of that path is mapped into this process.
bool Mapped(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // A line of maps ends with the mapped file's path, after the address and permission
        // columns, so only the tail is compared. The size test comes first because the subtraction
        // would wrap round on a line shorter than the path.
        if (line.size() >= path.size() &&
            line.compare(line.size() - path.size(), path.size(), path) == 0) {
            return true;
        }
    }
    return false;
}

enum class Place { None, BesideTheProgram, Installed, NotALibraryBesideInstalled };

struct ModuleCase {
    std::string name;
    Place place = Place::None;
    // Compared with Mapped only when a module was put somewhere. In the Nowhere case there is no
    // path to look for, and only the messages are checked.
    bool loads = false;
};

void PrintTo(const ModuleCase& moduleCase, std::ostream* out) {
    *out << moduleCase.name;
}

class LazyCuePlayerTest : public testing::TestWithParam<ModuleCase> {
protected:
    void SetUp() override {
        g_loaderMessages.clear();
        previous_ = qInstallMessageHandler(&RecordLoaderMessage);
    }
    void TearDown() override { qInstallMessageHandler(previous_); }

    // Copies the built module there, so each case maps a file of its own.
    static std::string PutModule(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        // The kernel lists mapped files by their resolved path, so a temp folder reached through a
        // symbolic link would never match in Mapped. canonical needs an existing folder, hence the
        // create_directories above.
        const auto target = std::filesystem::canonical(folder) / CueModuleFileName;
        std::filesystem::copy_file(QUORVEL_SOUND_MODULE, target);
        return target.string();
    }

    QtMessageHandler previous_ = nullptr;
};

TEST_P(LazyCuePlayerTest, LoadsTheModuleOnlyWhereItSits) {
    const ModuleCase& moduleCase = GetParam();
    const test::TempFolder root;
    const std::filesystem::path program = std::filesystem::path(root.path()) / "bin";
    std::filesystem::create_directories(program);
    std::string module;
    switch (moduleCase.place) {
    case Place::None:
        break;
    case Place::BesideTheProgram:
        module = PutModule(program);
        break;
    case Place::NotALibraryBesideInstalled:
        // The first folder searched holds a file with the module's name that cannot be loaded, and
        // the fall through puts the real module in the second. The case passes only if the player
        // goes on after the failed load.
        test::WriteFileBytes((program / CueModuleFileName).string(), "not a library");
        [[fallthrough]];
    case Place::Installed:
        module = PutModule(std::filesystem::path(root.path()) / "lib" / "quorvel");
        break;
    }

    {
        // The inner block ends the player before the messages are checked, so what it logs while
        // being destroyed is counted too.
        LazyCuePlayer player(CueModuleFolders(program.string()));
        if (!module.empty()) {
            EXPECT_FALSE(Mapped(module)) << "loaded before the first cue";
        }
        player.Play("101");
        // A second cue at once goes through the player when the module has already been loaded or
        // already not been found.
        player.Play("102");
        if (!module.empty()) {
            EXPECT_EQ(Mapped(module), moduleCase.loads);
        }
        // Fifty milliseconds of event loop let queued events and timers run, so a late message is
        // recorded before the check.
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_TRUE(test::OnlyTheNoDeviceLine(g_loaderMessages))
        << g_loaderMessages.join(QLatin1Char('\n')).toStdString();
}

// Prepared, the player loads its module ahead of the first cue, from the same places.
TEST_P(LazyCuePlayerTest, PrepareLoadsTheModuleBeforeTheFirstCue) {
    const ModuleCase& moduleCase = GetParam();
    const test::TempFolder root;
    const std::filesystem::path program = std::filesystem::path(root.path()) / "bin";
    std::filesystem::create_directories(program);
    std::string module;
    if (moduleCase.place == Place::BesideTheProgram) {
        module = PutModule(program);
    } else if (moduleCase.place != Place::None) {
        if (moduleCase.place == Place::NotALibraryBesideInstalled) {
            test::WriteFileBytes((program / CueModuleFileName).string(), "not a library");
        }
        module = PutModule(std::filesystem::path(root.path()) / "lib" / "quorvel");
    }
    LazyCuePlayer player(CueModuleFolders(program.string()));
    player.Prepare();
    // Preparing twice must be harmless: the module stays mapped and no extra message appears.
    player.Prepare();
    if (!module.empty()) {
        EXPECT_EQ(Mapped(module), moduleCase.loads);
    }
    player.Play("101"); // after a prepare, a cue still goes to the loaded module's player
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(test::OnlyTheNoDeviceLine(g_loaderMessages))
        << g_loaderMessages.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Places, LazyCuePlayerTest,
    testing::Values(ModuleCase{"Nowhere", Place::None, false},
                    ModuleCase{"BesideTheProgram", Place::BesideTheProgram, true},
                    ModuleCase{"Installed", Place::Installed, true},
                    ModuleCase{"NotALibraryBesideInstalled", Place::NotALibraryBesideInstalled,
                               true}),
    [](const testing::TestParamInfo<ModuleCase>& test_info) { return test_info.param.name; });

// The installed folder is expected with its ".." left in, as the paths are compared as text. An
// empty program folder must give no folders at all, not a relative "/../lib/quorvel".
TEST(CueModuleFolders, AreBesideTheProgramThenItsInstalledLibraryFolder) {
    EXPECT_EQ(CueModuleFolders("/opt/q/bin"),
              (std::vector<std::string>{"/opt/q/bin", "/opt/q/bin/../lib/quorvel"}));
    EXPECT_TRUE(CueModuleFolders("").empty());
}

} // namespace
} // namespace quorvel
