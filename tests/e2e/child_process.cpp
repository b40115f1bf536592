/*
 * Starts programs for the tests, waits for them with a deadline and makes sure none is left
 * behind. The constructor forks and executes; WaitUntil polls and stores the end once the child is
 * reaped, and Running, Kill and the destructor go by that stored end. RunForOutput builds on this
 * to run one command and read what it wrote, and EnvironmentWith prepares the environment a child
 * is given.
 */
#include "tests/e2e/child_process.h"

#include "tests/support/temp_folder.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quorvel::e2e {
namespace {

// The pointers lead into the strings of words, which must therefore outlive the result and stay
// unchanged. The closing null is what exec needs to find the end.
std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

ChildEnd EndFrom(int status) {
    if (WIFEXITED(status)) {
        return {true, WEXITSTATUS(status)};
    }
    return {false, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

} // namespace

ChildProcess::ChildProcess(const ChildSpec& spec) {
    // Everything the child needs is built before fork(): after it only exec-safe calls run.
    std::vector<std::string> argvWords = spec.argv;
    std::vector<std::string> environmentWords = spec.environment;
    const std::vector<char*> argv = Pointers(argvWords);
    const std::vector<char*> environment = Pointers(environmentWords);
    const std::string output = spec.outputPath.empty() ? "/dev/null" : spec.outputPath;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a crashed test
        // If the parent died before prctl took effect, no death signal would come. The child then
        // has another parent, which this comparison with the pid taken before fork() notices.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::setpgid(0, 0);
        // Appends, so earlier content of the file stays. If the open fails, the child keeps the
        // output it inherited.
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
        const int input = ::open("/dev/null", O_RDONLY);
        if (input >= 0) {
            ::dup2(input, STDIN_FILENO);
            ::close(input);
        }
        if (spec.user) {
            // Groups and gid must change before the uid, because after setuid the right to change
            // them is gone. Exit code 126 means this step failed; 127 means that exec failed or
            // the parent was gone.
            if (::setgroups(0, nullptr) != 0 || ::setgid(*spec.user) != 0 ||
                ::setuid(*spec.user) != 0) {
                ::_exit(126);
            }
        }
        ::execvpe(argv[0], argv.data(), environment.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() {
    // Until the child is reaped its pid cannot be given to another process, so an empty end_ means
    // the signal still reaches the right one.
    if (!end_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::optional<ChildEnd> ChildProcess::WaitUntil(Clock::time_point deadline) {
    while (!end_) {
        int status = 0;
        // Asked before the deadline is looked at, so even a deadline in the past gets one check;
        // Running relies on that.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            end_ = EndFrom(status);
            break;
        }
        if (Clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return end_;
}

bool ChildProcess::Running() {
    // This may reap the child and store its end, which a later WaitUntil then returns at once.
    return !WaitUntil(Clock::now());
}

void ChildProcess::Kill(int signal) {
    if (!end_) {
        ::kill(pid_, signal);
    }
}

std::optional<std::string> RunForOutput(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& environment,
                                        std::chrono::milliseconds limit) {
    // The output goes to a file of its own, removed when the run is read.
    struct OutputFile {
        OutputFile() {
            // mkstemp writes the chosen name over the X's, so path has to be a writable array and
            // holds the real name afterwards.
            const int fd = ::mkstemp(path);
            if (fd < 0) {
                throw std::runtime_error("mkstemp failed");
            }
            ::close(fd);
        }
        OutputFile(const OutputFile&) = delete;
        OutputFile& operator=(const OutputFile&) = delete;
        ~OutputFile() { ::unlink(path); }
        char path[40] = "/tmp/quorvel-e2e-output-XXXXXX";
    } output;
    // Declared after output and so destroyed first: on a timeout the child is killed and reaped
    // before its file is removed. The file takes stdout and stderr together.
    ChildProcess child({argv, environment, output.path, std::nullopt});
    const auto end = child.WaitUntil(Clock::now() + limit);
    if (!end || !end->exited || end->code != 0) {
        return std::nullopt;
    }
    return test::ReadFileBytes(output.path);
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& removedNames,
                                         const std::vector<std::string>& added) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (std::find(removedNames.begin(), removedNames.end(), name) == removedNames.end()) {
            entries.push_back(text);
        }
    }
    for (const std::string& entry : added) {
        const std::string name = entry.substr(0, entry.find('='));
        // The "=" keeps the match to whole names: adding PATH leaves PATH_X alone. An added entry
        // replaces an inherited one, and of two with the same name the later wins.
        std::erase_if(entries, [&](const std::string& e) { return e.starts_with(name + "="); });
        entries.push_back(entry);
    }
    return entries;
}

} // namespace quorvel::e2e
