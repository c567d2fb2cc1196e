/*
 * Runs a program to its end. RunProcess builds a null-terminated argument vector over the caller's
 * strings and spawns the child with the current environment, changing folder first when one is
 * given. It then blocks in waitpid, and ExitCodeOf folds the wait status into one exit code. A
 * failure to start and a failure to wait both return false with the system's message.
 */
#include "platform/os/osprocess.h"

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace os
{
namespace
{

/// The process's wait status as one exit code.
int ExitCodeOf(int status)
{
    // A normal exit gives the child's own status; for example exit(3) gives 3.
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        // Killed by a signal: SIGKILL (9) gives 137.
        return 128 + WTERMSIG(status);
    }
    // Any other status maps to 1.
    return 1;
}

} // namespace

bool RunProcess(const std::string& path, const std::vector<std::string>& args,
                const std::string& workingFolder, int* exitCode, std::string* error)
{
    // The pointers borrow the strings of args, which therefore must stay alive and unchanged until
    // posix_spawn returns.
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // An empty working folder leaves the child in the parent's current folder.
    if (!workingFolder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    }
    pid_t pid = 0;
    // glibc reports a failed chdir or exec of the child as the spawn's result.
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error) {
            *error = strerror(rc);
        }
        return false;
    }

    int status = 0;
    pid_t waited;
    // A signal that interrupts the wait is retried, so the child's status is not lost and the
    // child is still reaped.
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0) {
        if (error) {
            *error = strerror(errno);
        }
        return false;
    }
    if (exitCode) {
        *exitCode = ExitCodeOf(status);
    }
    return true;
}

} // namespace os
