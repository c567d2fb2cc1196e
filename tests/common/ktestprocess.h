#ifndef K_TESTPROCESS_H
#define K_TESTPROCESS_H
//------------------------------------------------------------------------------
/**
    A program started by a test, with extra environment variables, its
    standard output and error read through one pipe. The program runs until
    Wait; the destructor waits too, so no child outlives its test.

        kTestProcess app({fwapp, "-frames", "3"}, {{"TMPDIR", dir.Path()}});
        std::string line;
        while (app.ReadLine(line)) { ... }
        EXPECT_EQ(0, app.Wait());
*/
#include <string>
#include <utility>
#include <vector>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

class kTestProcess
{
public:
    typedef std::vector<std::pair<std::string, std::string>> Env;

    kTestProcess(const std::vector<std::string>& argv, const Env& env)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            perror("kTestProcess: pipe");
            abort();
        }
        this->pid = fork();
        if (this->pid < 0) {
            perror("kTestProcess: fork");
            abort();
        }
        if (0 == this->pid) {
            close(fds[0]);
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[1]);
            for (const auto& var : env) {
                setenv(var.first.c_str(), var.second.c_str(), 1);
            }
            std::vector<char*> args;
            for (const std::string& a : argv) {
                args.push_back(const_cast<char*>(a.c_str()));
            }
            args.push_back(nullptr);
            execv(args[0], args.data());
            perror("kTestProcess: exec");
            _exit(127);
        }
        close(fds[1]);
        this->out = fdopen(fds[0], "r");
    }
    ~kTestProcess()
    {
        this->Wait();
    }
    kTestProcess(const kTestProcess&) = delete;
    kTestProcess& operator=(const kTestProcess&) = delete;

    /// The next line of output without its line end; false at the end.
    bool ReadLine(std::string& outLine)
    {
        outLine.clear();
        if (!this->out) {
            return false;
        }
        int c;
        while ((c = fgetc(this->out)) != EOF && c != '\n') {
            outLine += char(c);
        }
        const bool gotLine = (c != EOF) || !outLine.empty();
        if (gotLine) {
            this->output += outLine + "\n";
        }
        return gotLine;
    }
    /// Reads to the end; everything read so far, line ends included.
    const std::string& ReadAll()
    {
        std::string line;
        while (this->ReadLine(line)) {
        }
        return this->output;
    }
    /// Asks the program to end (SIGTERM) and waits for it; see Wait.
    int Stop()
    {
        if (this->pid > 0) {
            kill(this->pid, SIGTERM);
        }
        return this->Wait();
    }
    /// Reads the rest and waits for the end: the exit code, or 128 plus the
    /// signal that ended the program.
    int Wait()
    {
        if (this->pid > 0) {
            this->ReadAll();
            int status = 0;
            waitpid(this->pid, &status, 0);
            this->pid = -1;
            this->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            fclose(this->out);
            this->out = nullptr;
        }
        return this->exitCode;
    }

private:
    pid_t pid = -1;
    FILE* out = nullptr;
    std::string output;
    int exitCode = -1;
};

#endif
