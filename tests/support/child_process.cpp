/*
 * Starts a program in a child process, waits for it with a deadline and collects its exit status
 * and resource usage. The constructor forks and opens a pidfd, WaitUntil polls that descriptor,
 * and Reap collects the child once and stores the result in exit_. From then on exit_ guards the
 * other methods, because a reaped pid may belong to a different process. RunForOutput builds on
 * this to capture what a command prints, and EnvironmentWith prepares the variables for a child.
 */
#include "tests/support/child_process.h"

#include "tests/support/temp_folder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorvel::test {
namespace {

// The pointers lead into the strings' own buffers, so words must outlive the result and stay
// unchanged. The closing null is how exec finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Cuts at the first '=', so "A=b=c" gives "A"; an entry without '=' is returned whole.
std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

} // namespace

ChildProcess::ChildProcess(const ChildSpec& launch) {
    // Everything the child needs is built before fork(): after it only exec-safe calls run.
    std::vector<std::string> argvWords = launch.argv;
    std::vector<std::string> environmentWords = launch.environment;
    const std::vector<char*> argv = Pointers(argvWords);
    const std::vector<char*> environment = Pointers(environmentWords);
    const std::string output = launch.outputPath.empty() ? "/dev/null" : launch.outputPath;
    // Taken before the fork so that the child can tell whether its parent is still the same
    // process.
    const pid_t parent = ::getpid();
    startedAt_ = Clock::now();
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a crashed test or benchmark
        // If the parent died before prctl took effect, no death signal would come, but the child
        // would already have a new parent.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::setpgid(0, 0);
        // Opened before the change of user, so the rights of the launching process apply. Both
        // output streams share this descriptor, and appending keeps what the file already holds.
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
        if (launch.user) {
            // Groups go first and the user last, since after setuid the process may no longer have
            // the right to change the others. The user's number serves as the group's too.
            if (::setgroups(0, nullptr) != 0 || ::setgid(*launch.user) != 0 ||
                ::setuid(*launch.user) != 0) {
                ::_exit(126);
            }
        }
        ::execvpe(argv[0], argv.data(), environment.data());
        ::_exit(127);
    }
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    // The destructor does not run when a constructor throws, so the child has to be killed and
    // collected here.
    if (pidfd_ < 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw std::runtime_error("pidfd_open failed");
    }
}

ChildProcess::~ChildProcess() {
    // A child not yet reaped still holds its pid, even if it has ended, so the signal cannot reach
    // a stranger.
    if (!exit_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(pidfd_);
}

std::optional<ChildExit> ChildProcess::WaitUntil(Clock::time_point deadline) {
    if (exit_) {
        return exit_;
    }
    for (;;) {
        // Worked out anew on each round, so an interrupted poll does not extend the deadline. A
        // deadline already past becomes 0, which makes poll a check without waiting.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd watched{pidfd_, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready > 0) {
            break;
        }
        if (ready == 0) {
            return std::nullopt;
        }
        if (errno != EINTR) {
            throw std::runtime_error("poll on pidfd failed");
        }
    }
    // The pidfd turns readable when the child ends, so this does not block.
    Reap();
    return exit_;
}

void ChildProcess::Reap() {
    ChildExit exit;
    // The moment of collection, which can be later than the actual end if nobody was waiting.
    exit.at = Clock::now();
    pid_t reaped = -1;
    do {
        reaped = ::wait4(pid_, &exit.status, 0, &exit.usage);
    } while (reaped < 0 && errno == EINTR);
    if (reaped != pid_) {
        throw std::runtime_error("wait4 failed");
    }
    exit.exited = WIFEXITED(exit.status);
    // The meaning of code depends on exited: exit(3) gives true and 3, while death by SIGKILL
    // gives false and 9.
    exit.code = exit.exited ? WEXITSTATUS(exit.status)
                            : (WIFSIGNALED(exit.status) ? WTERMSIG(exit.status) : 0);
    exit_ = exit;
}

// Not a pure query: if the child has ended, this call also reaps it and fills exit_.
bool ChildProcess::Running() {
    return !WaitUntil(Clock::now());
}

void ChildProcess::Kill(int signal) {
    if (!exit_) {
        ::kill(pid_, signal);
    }
}

void ChildProcess::Stop() {
    if (exit_) {
        return;
    }
    ::kill(pid_, SIGTERM);
    // A child still there after one second is killed outright, and Reap then blocks until it is
    // gone.
    if (!WaitUntil(Clock::now() + std::chrono::seconds(1))) {
        ::kill(pid_, SIGKILL);
        Reap();
    }
}

// Gives the combined standard output and error, or no value if the command ran past the limit,
// died by a signal or returned a code other than 0.
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& environment,
                                        std::chrono::milliseconds limit) {
    // The output goes to a file of its own, removed when the run is read.
    struct OutputFile {
        OutputFile() {
            const int fd = ::mkstemp(path);
            if (fd < 0) {
                throw std::runtime_error("mkstemp failed");
            }
            ::close(fd);
        }
        OutputFile(const OutputFile&) = delete;
        OutputFile& operator=(const OutputFile&) = delete;
        ~OutputFile() { ::unlink(path); }
        // mkstemp replaces the X characters in place, so the array must be writable.
        char path[40] = "/tmp/quorvel-child-output-XXXXXX";
    } output;
    // Declared after output and so destroyed first: a child that overran the limit is killed
    // before its file is removed.
    ChildProcess child({argv, environment, output.path, std::nullopt});
    const auto exit = child.WaitUntil(ChildProcess::Clock::now() + limit);
    if (!exit || !exit->exited || exit->code != 0) {
        return std::nullopt;
    }
    return ReadFileBytes(output.path);
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& removedNames,
                                         const std::vector<std::string>& added,
                                         const std::vector<std::string>& removedPrefixes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = NameOf(text);
        const bool named =
            std::find(removedNames.begin(), removedNames.end(), name) != removedNames.end();
        const bool prefixed =
            std::any_of(removedPrefixes.begin(), removedPrefixes.end(),
                        [&](const std::string& prefix) { return name.starts_with(prefix); });
        if (!named && !prefixed) {
            entries.push_back(text);
        }
    }
    for (const std::string& entry : added) {
        const std::string name = NameOf(entry);
        // Drops an earlier entry of the same name, so an added value replaces the inherited one,
        // and of two added entries the later wins: "A=1" then "A=2" leaves "A=2".
        std::erase_if(entries, [&](const std::string& e) { return NameOf(e) == name; });
        entries.push_back(entry);
    }
    return entries;
}

} // namespace quorvel::test
