// The native messaging host as the browsers run it: one framed message on a pipe, one framed
// answer back, and quorvel (here a stand-in that records its argument vector) started with the
// page's address as its only argument.
#include "tests/browser/host_run.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <thread>

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

const std::string Host = QUORVEL_NATIVE_HOST;
const std::string Recorder = QUORVEL_ARGV_RECORDER;

// The recorder's file once it is there; nothing within the limit.
std::optional<std::string> WaitForRecord(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (PathExists(path)) {
            return ReadFileBytes(path);
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    return std::nullopt;
}

// The argument vector in a record: the NUL-ended texts before the facts line.
std::vector<std::string> RecordedArguments(const std::string& record) {
    std::vector<std::string> arguments;
    // The search starts before the record's last byte, the newline ending the facts line, and so
    // finds the newline in front of that line. With "q\0u\0\nf\n" (7 bytes) it starts at 5 and
    // finds 4; the loop then takes "q" and "u" and stops at 4.
    const std::size_t factsAt = record.rfind('\n', record.size() - 2);
    std::size_t at = 0;
    while (at < factsAt) {
        const std::size_t end = record.find('\0', at);
        // A NUL beyond the facts newline does not end an argument, so text without its own NUL is
        // dropped.
        if (end == std::string::npos || end > factsAt) {
            break;
        }
        arguments.push_back(record.substr(at, end - at));
        at = end + 1;
    }
    return arguments;
}

// Keeps the facts line's final newline, so expected texts must end in one too. With no earlier
// newline, npos + 1 wraps to 0 and the whole record comes back.
std::string RecordedFacts(const std::string& record) {
    return record.substr(record.rfind('\n', record.size() - 2) + 1);
}

// GoogleTest builds a new fixture object for each test, so a record left by one case is not looked
// for by the next: the path hangs on that object's own folder.
class NativeHostTest : public ::testing::Test {
protected:
    std::string RecordPath() const { return folder_.path() + "/record"; }

    // `extra` goes after the two standard settings, which point the host at the recorder and the
    // recorder at this test's record file.
    std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> added = {"QUORVEL_PROGRAM=" + Recorder,
                                          "QUORVEL_RECORD=" + RecordPath()};
        added.insert(added.end(), extra.begin(), extra.end());
        return EnvironmentWith({"QUORVEL_PROGRAM", "QUORVEL_RECORD_DELAY_MS"}, added);
    }

    TempFolder folder_;
};

// One row of the message table. Whether `error` is empty decides which half of the test runs, so a
// refused case must name some part of its error text.
struct MessageCase {
    const char* name;
    std::string input;       // the bytes on the host's standard input
    std::string expectedUrl; // the one argument the program gets; unused when refused
    std::string error;       // a part of the error answer; empty when the message is good
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// input, which can be over 64 KiB long.
void PrintTo(const MessageCase& c, std::ostream* out) {
    *out << c.name;
}

// Builds a valid message of exactly `total` bytes. The fixed head and tail take 50 and 2 bytes, so
// 65536 leaves room for 65484 letters. A total below 52 would make the unsigned subtraction wrap.
std::string Padded(std::size_t total) {
    const std::string head = R"({"url":"https://example.org/","title":"t","text":")";
    const std::string tail = R"("})";
    return head + std::string(total - head.size() - tail.size(), 'x') + tail;
}

// Wraps a 0 in `depth` arrays: a depth of 2 gives "title":[[0]]. The surrounding object is one
// more level on top of that.
std::string Nested(int depth) {
    std::string value = "0";
    for (int i = 0; i < depth; ++i) {
        value = "[" + value + "]";
    }
    return R"({"url":"https://example.org/","title":)" + value + "}";
}

const std::string ShellUrl = "https://example.org/a b/?q=$(touch pwned)&r=`id`;s|t>u<v'w\"x\\y*";
// The prefix is 20 bytes long, so with 8172 letters the address is exactly 8192 bytes, the longest
// one accepted. The refused case appends one more letter.
const std::string LongUrl = "https://example.org/" + std::string(8192 - 20, 'a');

// Limits are tested from both sides: 65536 bytes pass and 65537 fail, 8192 address bytes pass and
// 8193 fail. HugeAnnouncedLength sends 2 bytes under a header of 0xFFFFFFFF and expects the size
// error, not "ended early", so the header has to be judged before the body is waited for.
// ShortHeader gives its length of 2 explicitly, since a plain literal would stop at the NUL. Names
// become test names and must be unique, made of letters and digits.
const MessageCase Messages[] = {
    {"Plain", Framed(R"({"url":"https://example.org/page","title":"Page","text":"abc"})"),
     "https://example.org/page", ""},
    {"ShellMetacharactersAndSpaces",
     Framed(R"({"url":"https://example.org/a b/?q=$(touch pwned)&r=`id`;s|t>u<v'w\"x\\y*"})"),
     ShellUrl, ""},
    {"EscapesAndUnicode",
     Framed(R"({"text":{"a":[1,2.5e-3,true,null]},"url":"http://\u0041\u00e9\ud83d\ude00/ы\/\t"})"),
     "http://Aé😀/ы/\t", ""},
    {"UrlStartingWithDashes", Framed(R"({"url":"--help -platform x"})"), "--help -platform x", ""},
    {"ExactlySixtyFourKiB", Framed(Padded(64 * 1024)), "https://example.org/", ""},
    {"UrlOfExactlyEightKiB", Framed(R"({"url":")" + LongUrl + R"("})"), LongUrl, ""},
    {"NestedTenDeep", Framed(Nested(10)), "https://example.org/", ""},
    {"OverSixtyFourKiB", Framed(Padded(64 * 1024 + 1)), "", "longer than 64 KiB"},
    {"HugeAnnouncedLength", FramedAs(0xFFFFFFFFu, "{}"), "", "longer than 64 KiB"},
    {"UrlOverEightKiB", Framed(R"({"url":")" + LongUrl + R"(a"})"), "", "url is longer than 8 KiB"},
    {"NotJson", Framed("url=https://example.org/"), "", "not valid JSON"},
    {"NotAnObject", Framed(R"(["https://example.org/"])"), "", "not valid JSON"},
    {"TextAfterTheObject", Framed(R"({"url":"https://example.org/"} {})"), "", "not valid JSON"},
    {"UnterminatedString", Framed(R"({"url":"https://example.org/)"), "", "not valid JSON"},
    {"RawControlCharacter", Framed("{\"url\":\"https://example.org/\n\"}"), "", "not valid JSON"},
    {"InvalidUtf8", Framed("{\"url\":\"https://example.org/\xC3\x28\"}"), "", "not valid JSON"},
    {"LoneSurrogate", Framed(R"({"url":"https://example.org/\ud83d"})"), "", "not valid JSON"},
    {"NestedTooDeep", Framed(Nested(100)), "", "not valid JSON"},
    {"UrlGivenTwice", Framed(R"({"url":"https://a.example/","url":"https://b.example/"})"), "",
     "not valid JSON"},
    {"MissingUrl", Framed(R"({"title":"Page","text":"abc"})"), "", "has no url"},
    {"UrlIsNumber", Framed(R"({"url":42})"), "", "url is not a string"},
    {"UrlIsNull", Framed(R"({"url":null})"), "", "url is not a string"},
    {"UrlIsObject", Framed(R"({"url":{"href":"https://example.org/"}})"), "",
     "url is not a string"},
    {"UrlWithNul", Framed(R"({"url":"https://example.org/\u0000evil"})"), "", "NUL"},
    {"EmptyInput", "", "", "no message"},
    {"ShortHeader", std::string("\x05\x00", 2), "", "ended early"},
    {"ShortBody", FramedAs(100, R"({"url":"x"})"), "", "ended early"},
};

class HostMessageTest : public NativeHostTest, public ::testing::WithParamInterface<MessageCase> {};

// The host gets an extension address as its own argument, as a browser would pass it. Comparing
// the whole recorded vector shows that this argument is not handed on to the program.
TEST_P(HostMessageTest, AnswersAndStartsTheProgramOnlyForAGoodMessage) {
    const MessageCase& c = GetParam();
    const HostRun run = RunHost({Host, "chrome-extension://id/"}, Environment(), c.input);
    // These two are fatal checks, because the answer and exit code below mean nothing for a host
    // that was killed or wrote something other than one frame.
    ASSERT_TRUE(run.ended) << "the host did not end";
    ASSERT_TRUE(run.oneFrame) << "the answer is not one frame: " << run.output;
    if (c.error.empty()) {
        EXPECT_EQ(run.answer, R"({"ok":true})");
        EXPECT_EQ(run.exitCode, 0);
        // The host can answer before the program has written its record, so the test waits for the
        // file instead of looking once.
        const auto record = WaitForRecord(RecordPath());
        ASSERT_TRUE(record.has_value()) << "the program was not started";
        EXPECT_EQ(RecordedArguments(*record), (std::vector<std::string>{Recorder, c.expectedUrl}));
    } else {
        // A reverse search limited to position 0 can match only at the start, so this is a prefix
        // test; the reason may then stand anywhere after it.
        EXPECT_EQ(run.answer.rfind(R"({"ok":false,"error":")", 0), 0U) << run.answer;
        EXPECT_NE(run.answer.find(c.error), std::string::npos) << run.answer;
        EXPECT_EQ(run.exitCode, 1);
        // The answer comes after the start, so a refused message has started nothing by now.
        EXPECT_FALSE(PathExists(RecordPath())) << "the program was started";
    }
    // No shell ever saw the address.
    EXPECT_FALSE(PathExists(folder_.path() + "/pwned"));
    // RunHost sets no working directory, so the host starts in the test's own. A shell that ran
    // the `touch pwned` from the table could leave the file there.
    EXPECT_FALSE(PathExists("pwned"));
}

INSTANTIATE_TEST_SUITE_P(Messages, HostMessageTest, ::testing::ValuesIn(Messages),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(NativeHostTest, StartsTheProgramDetachedFromTheBrowsersPipesAndGroup) {
    // The browser ends the host's process group once it has the answer: the program must live on.
    auto host = std::make_unique<ChildProcess>(ChildSpec{
        {"/bin/sh", "-c",
         "printf '\\023\\000\\000\\000{\"url\":\"http://a/\"}' | \"$0\" >/dev/null", Host},
        Environment({"QUORVEL_RECORD_DELAY_MS=500"}),
        folder_.path() + "/host.log",
        std::nullopt});
    // A pipeline ends with the status of its last command, so the code checked below is the
    // host's. The kill after it takes a negative number, which addresses a process group and not
    // one process; the record is looked for after that.
    const auto end = host->WaitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(20));
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(end->exited && end->code == 0) << ReadFileBytes(folder_.path() + "/host.log");
    ::kill(-host->pid(), SIGKILL);

    const auto record = WaitForRecord(RecordPath());
    ASSERT_TRUE(record.has_value()) << "the program did not outlive the host's group";
    EXPECT_EQ(RecordedArguments(*record), (std::vector<std::string>{Recorder, "http://a/"}));
    // The comparison covers the whole line, so a fact added, renamed or reordered in the recorder
    // has to be changed here as well.
    EXPECT_EQ(RecordedFacts(*record), "session_leader=1 null_streams=1 extra_fds=0\n");
}

// Where the program comes from when QUORVEL_PROGRAM does not name it.
struct ChoiceCase {
    const char* name;
    bool besideHost;
    bool onPath;
    const char* startedFrom; // "beside", "path" or nullptr when nothing can be started
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

// The first row puts a program in both places, so it proves the order and not just that the folder
// beside the host is searched.
const ChoiceCase Choices[] = {
    {"BesideTheHostFirst", true, true, "beside"},
    {"ThenOnPath", false, true, "path"},
    {"NoneAnywhere", false, false, nullptr},
};

class HostProgramChoiceTest : public NativeHostTest,
                              public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(HostProgramChoiceTest, FindsTheProgramBesideTheHostThenOnPath) {
    const ChoiceCase& c = GetParam();
    const std::string hostFolder = folder_.path() + "/host";
    const std::string pathFolder = folder_.path() + "/path";
    fs::create_directories(hostFolder);
    fs::create_directories(pathFolder);
    // The host runs from a copy in the test's folder, so what lies beside it is decided by the
    // case and not by the build tree.
    fs::copy_file(Host, hostFolder + "/quorvel-native-host");
    if (c.besideHost) {
        fs::copy_file(Recorder, hostFolder + "/quorvel");
    }
    if (c.onPath) {
        // A link keeps argv[0] telling which copy ran.
        fs::create_symlink(Recorder, pathFolder + "/quorvel");
    }
    // PATH is given a value of the test's own, so a quorvel installed on the machine cannot
    // satisfy a case. When `onPath` is false its first folder is empty.
    const auto environment =
        EnvironmentWith({"QUORVEL_PROGRAM", "PATH", "QUORVEL_RECORD_DELAY_MS"},
                        {"QUORVEL_RECORD=" + RecordPath(), "PATH=" + pathFolder + ":/nonexistent"});
    const HostRun run = RunHost({hostFolder + "/quorvel-native-host"}, environment,
                                Framed(R"({"url":"https://example.org/"})"));
    ASSERT_TRUE(run.ended && run.oneFrame) << run.output;
    // This branch has to return before `startedFrom` is turned into a std::string below, which is
    // undefined for a null pointer.
    if (c.startedFrom == nullptr) {
        EXPECT_EQ(run.answer.rfind(R"({"ok":false,"error":"cannot start quorvel)", 0), 0U)
            << run.answer;
        EXPECT_EQ(run.exitCode, 1);
        return;
    }
    EXPECT_EQ(run.answer, R"({"ok":true})");
    const auto record = WaitForRecord(RecordPath());
    ASSERT_TRUE(record.has_value());
    // The two sources differ in argv[0]: a program beside the host is started by its full path,
    // one from PATH by its bare name.
    const std::string expectedProgram =
        std::string(c.startedFrom) == "beside" ? hostFolder + "/quorvel" : "quorvel";
    EXPECT_EQ(RecordedArguments(*record),
              (std::vector<std::string>{expectedProgram, "https://example.org/"}));
}

INSTANTIATE_TEST_SUITE_P(Choices, HostProgramChoiceTest, ::testing::ValuesIn(Choices),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Both base folders are redirected into the test's folder, so the user's real browser settings are
// not the ones expected to change. The config folder is not created here, while the home folder
// is.
TEST_F(NativeHostTest, InstallUserWritesBothManifestsNamingTheHost) {
    const std::string home = folder_.path() + "/home";
    const std::string config = folder_.path() + "/config";
    fs::create_directories(home);
    const auto out = RunForOutput(
        {Host, "--install-user"},
        EnvironmentWith({}, {"HOME=" + home, "XDG_CONFIG_HOME=" + config}), milliseconds(20000));
    ASSERT_TRUE(out.has_value());
    const std::string chromium = config + "/chromium/NativeMessagingHosts/org.example.quorvel.json";
    const std::string firefox = home + "/.mozilla/native-messaging-hosts/org.example.quorvel.json";
    // The printed paths are part of the contract: the Chromium manifest first, then the Firefox
    // one, each on its own line.
    EXPECT_EQ(*out, chromium + "\n" + firefox + "\n");
    // The manifests must hold the absolute path with links resolved, so the expected one is made
    // canonical too. The search is textual and includes the space after the colon, so a change of
    // JSON layout fails it.
    const std::string hostPath = fs::canonical(Host).string();
    const std::string pathLine = "\"path\": \"" + hostPath + "\"";
    const std::string chromiumText = ReadFileBytes(chromium);
    EXPECT_NE(chromiumText.find(pathLine), std::string::npos) << chromiumText;
    EXPECT_NE(chromiumText.find(
                  R"("allowed_origins": ["chrome-extension://kdamfgikloaoocopdadnccpfgdnkdckk/"])"),
              std::string::npos)
        << chromiumText;
    // The two browsers use different keys for the permitted callers, so each manifest is also
    // checked for not holding the other's key.
    EXPECT_EQ(chromiumText.find("allowed_extensions"), std::string::npos);
    const std::string firefoxText = ReadFileBytes(firefox);
    EXPECT_NE(firefoxText.find(pathLine), std::string::npos) << firefoxText;
    EXPECT_NE(firefoxText.find(R"("allowed_extensions": ["quorvel@example.org"])"),
              std::string::npos)
        << firefoxText;
    EXPECT_EQ(firefoxText.find("allowed_origins"), std::string::npos);
}

} // namespace
} // namespace quorvel::test
