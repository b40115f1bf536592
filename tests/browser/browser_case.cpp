#include "tests/browser/browser_case.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr std::chrono::seconds PageLimit{60};

std::string PageHtml(bool selects) {
    // The text is long and large so that a right click anywhere in the top of the page lands
    // on it.
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Страница для "
           "Quorvel</title></head><body style=\"margin:0\"><p id=\"pick\" "
           "style=\"font-size:40px;margin:0\">" +
           SelectedText +
           "</p><script>\n"
           "window.addEventListener('load', () => {\n" +
           std::string(
               selects ? "  getSelection().selectAllChildren(document.getElementById('pick'));\n"
                       : "") +
           // Ready once the page has the keyboard: before that a key goes elsewhere.
           "  const ready = () => fetch('/ready?href=' + encodeURIComponent(location.href));\n"
           "  if (document.hasFocus()) { ready(); }\n"
           "  else { window.addEventListener('focus', ready, {once: true}); }\n"
           "});\n"
           "</script></body></html>\n";
}

// Returns the content at the first look that finds the file, so it relies on the file appearing
// complete. A file that never appears gives nullopt, not an empty string.
std::optional<std::string> WaitForFile(const std::string& path, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(path)) {
            return ReadBytes(path);
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return std::nullopt;
}

// Reads a leading decimal number, so a trailing newline in command output does no harm: "4711\n"
// gives 4711. Missing output, text without a number and a value too large for stoul all give 0,
// which callers take as no window or no port.
std::uint32_t Number(const std::optional<std::string>& text) {
    try {
        return text ? static_cast<std::uint32_t>(std::stoul(*text)) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

void PrintTo(Trigger trigger, std::ostream* out) {
    *out << (trigger == Trigger::Command ? "the keyboard command" : "the context menu");
}

// GoogleTest builds the test's name from this, and such names may hold only letters, digits and
// underscores, so the wording of PrintTo would not do.
std::string TriggerName(const ::testing::TestParamInfo<Trigger>& tested) {
    return tested.param == Trigger::Command ? "Command" : "ContextMenu";
}

const std::string SelectedText =
    "Выделенный текст — selected text 42, «кавычки» & <b>теги</b> Выделенный текст — selected "
    "text 42 Выделенный текст — selected text 42 Выделенный текст — selected text 42 "
    "Выделенный текст — selected text 42 Выделенный текст — selected text 42";

BrowserCase::BrowserCase() {
    const std::string pages = session_.root() + "/pages";
    fs::create_directories(pages);
    for (const bool selects : {true, false}) {
        std::string html = PageHtml(selects);
        // The text as HTML: the test's text holds < > & that the page must show as they are.
        std::string escaped;
        // Going byte by byte is enough for UTF-8, since no byte of a multibyte character equals
        // one of these three. A single pass also keeps the new ampersands from being escaped
        // again: <b> becomes &lt;b&gt;.
        for (const char c : SelectedText) {
            if (c == '<') {
                escaped += "&lt;";
            } else if (c == '>') {
                escaped += "&gt;";
            } else if (c == '&') {
                escaped += "&amp;";
            } else {
                escaped += c;
            }
        }
        html.replace(html.find(SelectedText), SelectedText.size(), escaped);
        WriteBytes(pages + (selects ? "/page.html" : "/plain.html"), html);
    }
    const std::string portFile = session_.root() + "/port";
    server_ = std::make_unique<ChildProcess>(ChildSpec{
        {"python3", QUORVEL_PAGE_SERVER, pages, portFile, session_.root() + "/ready", "150"},
        EnvironmentWith({}, {}),
        session_.root() + "/server.log",
        std::nullopt});
    // Without a port in 20 seconds this is 0. The constructor goes on regardless, and the case
    // fails later, when WaitForPage gets no report.
    port_ = static_cast<int>(Number(WaitForFile(portFile, std::chrono::seconds(20))));
    session_.WriteSettings({{"Prefix", "Fixed-"}});
}

// The pid must be above zero before it is signalled: kill with 0 would hit the test's own process
// group, and with -1 every process it may signal. program_ is -1 until a window is found, and 0 if
// its pid could not be read.
BrowserCase::~BrowserCase() {
    // The host started the program in a session of its own: end it by its pid.
    if (program_ > 0) {
        ::kill(program_, SIGKILL);
    }
    // The browser object goes first, while the page server and the session it runs in still exist.
    browser_.reset();
    server_.reset();
}

std::string BrowserCase::BuiltBrowserFolder() {
    return QUORVEL_BROWSER_BUILD;
}

std::string BrowserCase::PageAddress(const std::string& page) const {
    // The space is already written as %20 because ExpectFilesTheSelection compares this string
    // with location.href, where a browser shows it encoded. The other characters stay as they are
    // in a query.
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + page + "?q=a;b&c=$(id)%20`x`|y";
}

void BrowserCase::LaunchBrowser(const std::vector<std::string>& argv,
                                const std::vector<std::string>& extraEnvironment,
                                const std::string& program) {
    // A stand-in program records its start there.
    std::vector<std::string> extra = {"QUORVEL_PROGRAM=" + program,
                                      "QUORVEL_RECORD=" + session_.root() + "/record"};
    extra.insert(extra.end(), extraEnvironment.begin(), extraEnvironment.end());
    browser_ = std::make_unique<ChildProcess>(ChildSpec{
        argv, session_.ProgramEnvironment(extra), session_.root() + "/browser.log", std::nullopt});
}

std::string BrowserCase::WaitForPage() {
    const auto href = WaitForFile(session_.root() + "/ready", PageLimit);
    if (!href) {
        return {};
    }
    return *href;
}

std::uint32_t BrowserCase::FocusedWindow() {
    return Number(RunForOutput({"xdotool", "getwindowfocus"}, session_.ProgramEnvironment(),
                               milliseconds(15000)));
}

std::chrono::steady_clock::time_point BrowserCase::Act(Trigger trigger, int upsFromEnd,
                                                       int attempt) {
    const auto pressedAt = std::chrono::steady_clock::now();
    if (trigger == Trigger::Command) {
        session_.Key("alt+shift+y");
        return pressedAt;
    }
    // A right click in the top of the page lands on the selected text.
    const std::string window = std::to_string(FocusedWindow());
    RunForOutput({"xdotool", "mousemove", "--window", window, "300", "200", "click", "3"},
                 session_.ProgramEnvironment(), milliseconds(15000));
    // The menu takes keys once it is up, which shows in nothing the test can wait for; a try
    // that was too early is made again with longer to wait.
    std::this_thread::sleep_for(std::chrono::seconds(attempt));
    for (int i = 0; i < upsFromEnd; ++i) {
        session_.Key("Up");
    }
    session_.Key("Return");
    return pressedAt;
}

std::uint32_t BrowserCase::WaitForProgram(std::chrono::steady_clock::time_point pressedAt,
                                          std::chrono::seconds limit) {
    // xdotool's own --sync looks twice a second; a short loop of single looks times the map
    // closely. Only the program's shown window is named "Quorvel".
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::optional<milliseconds> mappedAfter;
    while (!mappedAfter && std::chrono::steady_clock::now() < deadline) {
        const auto found =
            RunForOutput({"xdotool", "search", "--onlyvisible", "--name", "^Quorvel$"},
                         session_.ProgramEnvironment(), milliseconds(15000));
        if (found && !found->empty()) {
            mappedAfter = std::chrono::duration_cast<milliseconds>(
                std::chrono::steady_clock::now() - pressedAt);
        } else {
            std::this_thread::sleep_for(milliseconds(10));
        }
    }
    const std::uint32_t window = mappedAfter ? session_.WaitForWindow() : 0;
    if (window != 0) {
        program_ = static_cast<pid_t>(
            Number(RunForOutput({"xdotool", "getwindowpid", std::to_string(window)},
                                session_.ProgramEnvironment(), milliseconds(15000))));
        std::cout << "press to window: " << mappedAfter->count() << " ms\n";
        ::testing::Test::RecordProperty("press_to_window_ms",
                                        static_cast<int>(mappedAfter->count()));
    }
    return window;
}

// The source box is clicked before the name box, so that the focus is in the name box when the
// typing starts. Success needs the file to exist and the window to be gone at the same look;
// either one alone keeps the loop waiting until Patience runs out.
bool BrowserCase::SaveWithSource(std::uint32_t window) {
    session_.ClickAt(window, SourceBox);
    session_.ClickAt(window, NameBoxPlace);
    session_.TypeName("saved");
    session_.Key("Return");
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(session_.saveFolder() + "saved.txt") && !session_.x().WindowExists(window)) {
            return true;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
}

bool BrowserCase::WaitForLog(const std::string& name, const std::string& text,
                             std::chrono::seconds limit) const {
    const std::string path = session_.root() + "/" + name;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(path) && ReadBytes(path).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
}

bool BrowserCase::PressCommandUntilLogged(const std::string& name, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + PageLimit;
    for (int attempt = 1; std::chrono::steady_clock::now() < deadline; ++attempt) {
        session_.Key("alt+shift+y");
        if (WaitForLog(name, text, std::chrono::seconds(2 * attempt))) {
            return true;
        }
    }
    return false;
}

void BrowserCase::ExpectFilesTheSelection(Trigger trigger, int upsFromEnd) {
    const std::string href = WaitForPage();
    ASSERT_FALSE(href.empty()) << "the page did not load\n" << Logs();
    // A browser takes keys for a page, and its menu takes them, some time after it shows them,
    // with no sign of the moment: a try that found it not ready is made again, each given
    // longer than the one before, within the page's limit. A second start while the first
    // program runs ends at once, so a try that was only slow files nothing twice.
    const auto deadline = std::chrono::steady_clock::now() + PageLimit;
    std::uint32_t window = 0;
    for (int attempt = 1; window == 0 && std::chrono::steady_clock::now() < deadline; ++attempt) {
        if (attempt > 1 && trigger == Trigger::ContextMenu) {
            session_.Key("Escape"); // a menu left open by the try before
        }
        const auto pressedAt = Act(trigger, upsFromEnd, attempt);
        window = WaitForProgram(pressedAt, std::chrono::seconds(2 * attempt));
        if (window != 0) {
            std::cout << "started at try " << attempt << "\n";
        }
    }
    ASSERT_NE(window, 0U) << "the program did not start\n" << Logs();
    ASSERT_TRUE(SaveWithSource(window)) << "the program did not save\n" << Logs();
    EXPECT_EQ(ReadBytes(session_.saveFolder() + "saved.txt"),
              SelectedText + "\r\n\r\n" + href + "\r\n");
    EXPECT_EQ(href, PageAddress());
}

std::string BrowserCase::Logs() const {
    std::string logs;
    for (const char* name : {"browser.log", "server.log"}) {
        const std::string path = session_.root() + "/" + name;
        if (fs::exists(path)) {
            std::string text = ReadBytes(path);
            // Keeps only the end of a long log: of 10000 bytes, the first 4000 give way to "...".
            // The cut counts bytes, so it may fall inside a multibyte character.
            if (text.size() > 6000) {
                text = "..." + text.substr(text.size() - 6000);
            }
            logs += std::string("--- ") + name + "\n" + text + "\n";
        }
    }
    return logs;
}

} // namespace quorvel::e2e
