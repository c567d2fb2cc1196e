#ifndef K_TESTPROCESS_H
#define K_TESTPROCESS_H
//------------------------------------------------------------------------------
/**
    A program started by a test, with extra environment variables, its
    standard output and error read through one pipe. The program runs until
    Wait; the destructor waits too, so no child outlives its test. Started
    with SeparateErrors, its standard error goes to ErrorOutput instead.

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
    enum Streams
    {
        MergedErrors,
        SeparateErrors,
    };

    kTestProcess(const std::vector<std::string>& argv, const Env& env, Streams streams = MergedErrors)
    {
        // A file, not a second pipe: the test reads it after the end, so
        // neither stream can fill up while the other is read.
        if (SeparateErrors == streams) {
            this->err = tmpfile();
            if (!this->err) {
                perror("kTestProcess: tmpfile");
                abort();
            }
        }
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
            dup2(this->err ? fileno(this->err) : fds[1], 2);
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
        if (this->err) {
            fclose(this->err);
        }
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
            this->ReadErrors();
        }
        return this->exitCode;
    }
    /// With SeparateErrors, what the program wrote to standard error, once
    /// it has ended (Wait); empty otherwise.
    const std::string& ErrorOutput() const
    {
        return this->errors;
    }

private:
    void ReadErrors()
    {
        if (!this->err) {
            return;
        }
        rewind(this->err);
        int c;
        while ((c = fgetc(this->err)) != EOF) {
            this->errors += char(c);
        }
    }

    pid_t pid = -1;
    FILE* out = nullptr;
    FILE* err = nullptr;
    std::string output;
    std::string errors;
    int exitCode = -1;
};

#endif
