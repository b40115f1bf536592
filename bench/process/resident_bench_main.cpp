// The resident instance against cold starts, as the hotkey meets them: under an Xvfb of its own
// with openbox, in paired rounds whose order turns each round, the bare Qt reference program
// started cold, Quorvel started cold (the launcher finds no resident instance and execs the
// window program) and Quorvel with a resident instance running (the launcher hands the run
// over). Each run: exec -> window mapped, Enter -> record on disk, Enter -> the launcher's exit.
// The ratios are per round, with their 10th, 50th and 90th percentiles. Then the resident
// instance alone: its wake-ups while no window shows, and its RSS before and after a number of
// activations (each shown, then left with Esc). Prints Markdown.
//
//   quorvel_resident_bench LAUNCHER REFERENCE [--rounds=N] [--activations=N] [--idle-seconds=S]
//                          [--wm=WINDOW_MANAGER]   (openbox unless named: xfwm4, fluxbox, ...)
#include "bench/process/map_focus_watch.h"
#include "bench/process/statistics.h"
#include "bench/process/thread_wakeups.h"
#include "tests/support/child_process.h"
#include "tests/support/openbox_desktop.h"
#include "tests/support/temp_folder.h"
#include "tests/support/xvfb_server.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace quorvel::bench {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;
using test::ChildProcess;
using test::ChildSpec;

// Main sets up a private desktop step by step: a temp folder, an X server, a session bus, a window
// manager, then the resident instance, waiting for a sign of life from those it starts itself
// before going on. RunOnce is the one measuring step: it takes a Program, empties its save folder,
// starts it, presses a key and returns a Run of three times. Main files these Runs by program and
// round, and the table and ratios are computed from that grid. A failed step throws, which ends
// the whole bench, so the grid never has gaps.
struct Options {
    std::string launcher;
    std::string reference;
    int rounds = 20;
    int activations = 1000;
    int idleSeconds = 10;
    std::string windowManager = "openbox";
};

// Each option is recognised by its prefix, and the number given to substr is that prefix's length:
// "--rounds=" has 9 characters, so "--rounds=5" leaves "5" for stoi. A renamed option needs its
// number changed too. A value that is no number makes stoi throw, which main reports.
Options Parse(int argc, char** argv) {
    Options options;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--rounds=", 0) == 0) {
            options.rounds = std::stoi(argument.substr(9));
        } else if (argument.rfind("--activations=", 0) == 0) {
            options.activations = std::stoi(argument.substr(14));
        } else if (argument.rfind("--wm=", 0) == 0) {
            options.windowManager = argument.substr(5);
        } else if (argument.rfind("--idle-seconds=", 0) == 0) {
            options.idleSeconds = std::stoi(argument.substr(15));
        } else {
            // An unknown option lands here as well, so next to the two real paths it makes three
            // and brings up the usage text.
            paths.push_back(argument);
        }
    }
    // One round is the least that Percentile can work on, and idleSeconds is a divisor later. Zero
    // activations are allowed: that loop is then skipped.
    if (paths.size() != 2 || options.rounds < 1 || options.activations < 0 ||
        options.idleSeconds < 1) {
        throw std::runtime_error("usage: quorvel_resident_bench LAUNCHER REFERENCE [--rounds=N] "
                                 "[--activations=N] [--idle-seconds=S] [--wm=openbox|xfwm4|...]");
    }
    // A bare file name becomes a path under the current folder, so it is not looked up on PATH.
    options.launcher = fs::absolute(paths[0]).string();
    options.reference = fs::absolute(paths[1]).string();
    return options;
}

// The variables that OwnEnvironment sets are all covered by a name here or a prefix below: HOME by
// its name, XDG_CONFIG_HOME by "XDG_", QT_QPA_PLATFORM by "QT_". A variable newly set there should
// be covered as well.
const std::vector<std::string> DesktopNames = {"DISPLAY", "WAYLAND_DISPLAY", "HOME",
                                               "SESSION_MANAGER", "XAUTHORITY"};
const std::vector<std::string> DesktopPrefixes = {"XDG_", "QT_", "DBUS_SESSION_BUS"};

// The count is a double, so fractions survive: 1500 microseconds give 1.5.
double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Builds a program's private folders under base and returns the environment that points to them.
// The bus address is not in it; callers append that. Calling it again for the same base is
// harmless, as the window manager check in Main does: existing folders stay and the settings file
// is written anew.
std::vector<std::string> OwnEnvironment(const fs::path& base, const std::string& display) {
    for (const char* folder : {"home", "config/Quorvel", "cache", "data", "runtime", "save"}) {
        fs::create_directories(base / folder);
    }
    ::chmod((base / "runtime").c_str(), 0700);
    // The stream is a temporary, closed at the end of this statement, so the settings are complete
    // before a program can read them. PathSave names the same folder that RunOnce watches for the
    // record.
    std::ofstream(base / "config" / "Quorvel" / "Quorvel.conf")
        << "[Settings]\nPathSave=" << (base / "save").string() << "/\n";
    return test::EnvironmentWith(
        DesktopNames,
        {"DISPLAY=" + display, "HOME=" + (base / "home").string(),
         "XDG_CONFIG_HOME=" + (base / "config").string(),
         "XDG_CACHE_HOME=" + (base / "cache").string(), "XDG_DATA_HOME=" + (base / "data").string(),
         "XDG_RUNTIME_DIR=" + (base / "runtime").string(), "QT_QPA_PLATFORM=xcb"},
        DesktopPrefixes);
}

// The title is what RunOnce waits for on the display. Everything in saveFolder is deleted before
// each run, so it must be a folder of the program's own.
struct Program {
    std::string label;
    std::string title;
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    fs::path saveFolder;
};

// Milliseconds throughout. The first time counts from the start of the process, the other two from
// just before the key press.
struct Run {
    double toMapMs = 0;
    double keyToDiskMs = 0;
    double enterToExitMs = 0;
};

// An empty file does not count, so a record that has been created but not yet written is not taken
// for a finished one. Subfolders are not searched.
bool SomethingIn(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.file_size() > 0) {
            return true;
        }
    }
    return false;
}

// One start, then `key` once the window holds the focus; the key-to-disk time only for Enter.
Run RunOnce(const Program& program, MapFocusWatch& watch, unsigned long key = XK_Return) {
    // A record left by the run before would otherwise end the key-to-disk wait at once.
    for (const auto& entry : fs::directory_iterator(program.saveFolder)) {
        fs::remove_all(entry.path());
    }
    // This comes before the start, so nothing this run's window does can be forgotten by it.
    watch.Forget();
    ChildProcess child(ChildSpec{program.argv, program.environment, {}, std::nullopt});
    const auto mapped = watch.WaitForMap(program.title, child.startedAt() + seconds(30));
    if (!mapped || !watch.WaitForFocus(mapped->client, mapped->at + seconds(5))) {
        throw std::runtime_error(program.label + ": no focused window within the limit");
    }
    // Taken before the key is sent, so both times include its delivery.
    const Clock::time_point enter = Clock::now();
    watch.PressKey(key);
    std::optional<Clock::time_point> onDisk;
    // Polls about every 100 microseconds, which bounds how finely the time is resolved. The loop
    // also ends when the child does, since the record may appear in the last moment between two
    // looks.
    while (key == XK_Return && child.Running() && Clock::now() < enter + seconds(30)) {
        if (SomethingIn(program.saveFolder)) {
            onDisk = Clock::now();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // The limit counts from the key press, so the wait for the record and the wait for the exit
    // share the same 30 seconds.
    const auto exit = child.WaitUntil(enter + seconds(30));
    if (!exit || !WIFEXITED(exit->status) || WEXITSTATUS(exit->status) != 0) {
        throw std::runtime_error(program.label + ": did not end cleanly after the key");
    }
    Run run;
    run.toMapMs = Ms(mapped->at - child.startedAt());
    // Without a sighting on disk the exit time stands in, so after Escape this field merely equals
    // enterToExitMs.
    run.keyToDiskMs = Ms(onDisk.value_or(exit->at) - enter);
    run.enterToExitMs = Ms(exit->at - enter);
    return run;
}

// Interpolates between the two nearest sorted values. For 20 values and a share of 0.9 the place
// is 0.9 * 19 = 17.1, so the result is values[17] plus a tenth of the step to values[18]. The
// values must not be empty, as size() - 1 would wrap round. Sorting works on a copy, so the
// caller's order by round is kept.
double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const double at = share * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(at);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

std::string Format(double value, int decimals = 2) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Interval(const std::vector<double>& values, int decimals = 2) {
    return Format(Percentile(values, 0.5), decimals) + " (" +
           Format(Percentile(values, 0.1), decimals) + "–" +
           Format(Percentile(values, 0.9), decimals) + ")";
}

// The kernel gives this line in kB with padding before the number; stol skips the padding and
// stops at the unit. A result of 0 means the line could not be read, for example because the
// process is gone.
long RssKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

int Main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    // Declared first and so destroyed last, after the process objects whose files lie in it.
    test::TempFolder temp;
    const fs::path root = temp.path();
    // A session bus for every program, as on a desktop: without one Qt would start a bus of
    // its own at each cold start and make those look slower than they are.
    const fs::path busSocket = root / "bus";
    const std::string bus = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + busSocket.string();
    std::optional<ChildProcess> busDaemon;
    // A callback, because the display is known only once the X server is up. It starts the bus,
    // waits for it and returns the window manager's environment with the bus address added. The
    // daemon itself is held outside, so it outlives the call.
    const auto startBus = [&](const std::string& display) {
        std::vector<std::string> environment = OwnEnvironment(root / "wm", display);
        // With --nofork the daemon stays the direct child, so Running() in the loop below tells of
        // the daemon itself.
        busDaemon.emplace(ChildSpec{{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     "--address=unix:path=" + busSocket.string()},
                                    environment,
                                    {},
                                    std::nullopt});
        for (const auto deadline = Clock::now() + seconds(10); !fs::exists(busSocket);) {
            if (Clock::now() > deadline || !busDaemon->Running()) {
                throw std::runtime_error("dbus-daemon did not come up");
            }
            std::this_thread::sleep_for(milliseconds(5));
        }
        environment.push_back(bus);
        return environment;
    };
    // openbox, or another window manager named by --wm on an Xvfb of the run's own.
    std::optional<test::OpenboxDesktop> openbox;
    // The server is declared before the window manager, so the window manager's object is
    // destroyed while its display still exists.
    std::optional<test::XvfbServer> server;
    std::optional<ChildProcess> windowManager;
    std::string display;
    if (options.windowManager == "openbox") {
        openbox.emplace(startBus, std::string{}, seconds(10));
        display = openbox->display();
    } else {
        server.emplace();
        display = server->display();
        windowManager.emplace(
            ChildSpec{{options.windowManager}, startBus(display), {}, std::nullopt});
        // A window manager following the EWMH convention sets this property on the root window
        // once it is in charge, and xprop then prints a window id. A process that merely runs is
        // not enough: windows mapped too early would go unmanaged.
        for (const auto deadline = Clock::now() + seconds(20);;) {
            const auto check =
                test::RunForOutput({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"},
                                   OwnEnvironment(root / "wm", display), milliseconds(5000));
            if (check && check->find("window id") != std::string::npos) {
                break;
            }
            if (Clock::now() > deadline || !windowManager->Running()) {
                throw std::runtime_error(options.windowManager + " did not come up");
            }
            std::this_thread::sleep_for(milliseconds(50));
        }
        std::this_thread::sleep_for(seconds(1)); // its start-up work done
    }
    MapFocusWatch watch(display);

    Program reference{"Bare Qt window, cold",
                      "Quorvel reference",
                      {options.reference},
                      OwnEnvironment(root / "reference", display),
                      root / "reference" / "save"};
    // The reference program is given its record's path as an argument, inside the folder that
    // RunOnce watches.
    reference.argv.push_back((reference.saveFolder / "record.txt").string());
    reference.environment.push_back(bus);
    Program cold{"Quorvel, cold",
                 "Quorvel",
                 {options.launcher, "https://example.org/"},
                 OwnEnvironment(root / "cold", display),
                 root / "cold" / "save"};
    // Same command and title as the cold one; the difference is the environment. The resident's
    // socket lies in this program's runtime folder, so the cold launcher, with a runtime folder of
    // its own, does not meet it.
    Program warm{"Quorvel, resident",
                 "Quorvel",
                 {options.launcher, "https://example.org/"},
                 OwnEnvironment(root / "resident", display),
                 root / "resident" / "save"};
    cold.environment.push_back(bus);
    warm.environment.push_back(bus);
    // Started after the bus address was added to warm.environment, which it shares with the
    // launcher. It keeps running through the cold and reference runs too, so all three programs
    // are measured beside the same background process.
    ChildProcess resident(ChildSpec{{options.launcher, "--resident"},
                                    warm.environment,
                                    (root / "resident.log").string(),
                                    std::nullopt});
    // With display ":99" the file is "resident-x:99". This must match the name the resident
    // instance gives its socket, or the wait below runs into its limit.
    const fs::path socket = root / "resident" / "runtime" / "quorvel" / ("resident-x" + display);
    for (const auto deadline = Clock::now() + seconds(30); !fs::exists(socket);) {
        if (Clock::now() > deadline || !resident.Running()) {
            throw std::runtime_error("the resident instance did not come up");
        }
        std::this_thread::sleep_for(milliseconds(10));
    }

    // The order matters below: index 0 is the divisor of the ratios and index 2 is the one held
    // against the target.
    std::vector<Program*> programs{&reference, &cold, &warm};
    for (Program* each : programs) {
        RunOnce(*each, watch); // the page cache, the font caches
    }
    std::vector<std::vector<Run>> runs(programs.size());
    for (int round = 0; round < options.rounds; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            // Round 0 runs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0, 1, so no program
            // always profits from the same predecessor. Each runs once a round, so the position in
            // runs[which] is the round number.
            const std::size_t which = (i + static_cast<std::size_t>(round)) % programs.size();
            runs[which].push_back(RunOnce(*programs[which], watch));
        }
    }
    const auto column = [&runs](std::size_t which, double Run::*field) {
        std::vector<double> values;
        for (const Run& run : runs[which]) {
            values.push_back(run.*field);
        }
        return values;
    };
    // Divides within a round, so load that slows a whole round largely cancels out: 50 ms against
    // 200 ms gives 0.25, and so does 100 against 400.
    const auto ratio = [&runs](std::size_t which) {
        std::vector<double> values;
        for (std::size_t round = 0; round < runs[which].size(); ++round) {
            values.push_back(runs[which][round].toMapMs / runs[0][round].toMapMs);
        }
        return values;
    };

    std::cout << "Window manager: " << options.windowManager << "\n\n| " << options.rounds
              << " paired rounds | exec → mapped, ms | ÷ bare Qt, per round | Enter → record "
                 "on disk, ms | Enter → exit, ms |\n|---|---|---|---|---|\n";
    for (std::size_t which = 0; which < programs.size(); ++which) {
        std::cout << "| " << programs[which]->label << " | "
                  << Interval(column(which, &Run::toMapMs), 1) << " | "
                  << (which == 0 ? "1" : Interval(ratio(which))) << " | "
                  << Interval(column(which, &Run::keyToDiskMs), 1) << " | "
                  << Interval(column(which, &Run::enterToExitMs), 1) << " |\n";
    }
    // The verdict uses the unrounded 90th percentile, so 0.354 is printed as 0.35 and still counts
    // as missed.
    std::cout << "\nMedian (10th–90th percentile). The resident path's target: exec → mapped at "
                 "most 0.35 of the bare Qt window's cold start: "
              << (Percentile(ratio(2), 0.9) <= 0.35 ? "**met**" : "**missed**")
              << " at the 90th percentile (" << Format(Percentile(ratio(2), 0.9)) << ").\n\n";

    // The resident instance alone, no window showing.
    std::this_thread::sleep_for(seconds(1));
    // Between the two samples the bench only sleeps, so the switches counted are not caused by an
    // activation.
    const auto before = SampleThreadSwitches(resident.pid());
    std::this_thread::sleep_for(seconds(options.idleSeconds));
    const auto after = SampleThreadSwitches(resident.pid());
    long long wakeups = 0;
    std::string byThread;
    for (const auto& [name, count] : WakeupsBetween(before, after)) {
        wakeups += count;
        byThread += (byThread.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    // Read after the warm-up and the paired rounds, so the memory taken at first use is already in
    // it and the difference shows growth by later activations.
    const long rssBefore = RssKiB(resident.pid());
    for (int i = 0; i < options.activations; ++i) {
        try {
            RunOnce(warm, watch, XK_Escape);
        } catch (const std::runtime_error& error) {
            // The log is copied into the message here because the temp folder's object is
            // destroyed as the exception leaves Main. The activation number counts from 0.
            std::ifstream log(root / "resident.log");
            throw std::runtime_error("activation " + std::to_string(i) + ": " + error.what() +
                                     "; the resident instance's log:\n" +
                                     std::string(std::istreambuf_iterator<char>(log), {}));
        }
    }
    const long rssAfter = RssKiB(resident.pid());
    // RSS is held in KiB and divided by 1024: 51200 before and 52224 after print as 50.0 and 51.0
    // MiB with +1.00. Only the plus sign is added by hand, as a negative number brings its own.
    std::cout << "| Resident instance, no window | |\n|---|---|\n"
              << "| wake-ups per second over " << options.idleSeconds << " s | "
              << Format(static_cast<double>(wakeups) / options.idleSeconds) << " ("
              << (byThread.empty() ? "none" : byThread) << ") |\n"
              << "| RSS before " << options.activations << " activations | "
              << Format(static_cast<double>(rssBefore) / 1024.0, 1) << " MiB |\n"
              << "| RSS after them | " << Format(static_cast<double>(rssAfter) / 1024.0, 1)
              << " MiB (" << (rssAfter - rssBefore >= 0 ? "+" : "")
              << Format(static_cast<double>(rssAfter - rssBefore) / 1024.0, 2) << " MiB) |\n";
    // Stopped while the bus, the window manager and the display are still up.
    resident.Stop();
    return 0;
}

} // namespace
} // namespace quorvel::bench

int main(int argc, char** argv) {
    // The exception is caught outside Main, so its locals are already destroyed when the message
    // is printed. A table written before the failure stays on standard output; the exit status 1
    // tells that the report is incomplete.
    try {
        return quorvel::bench::Main(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "quorvel_resident_bench: " << error.what() << "\n";
        return 1;
    }
}
