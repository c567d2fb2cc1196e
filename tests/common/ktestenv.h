#ifndef K_TESTENV_H
#define K_TESTENV_H
//------------------------------------------------------------------------------
/**
    Sets an environment variable (null removes it) for one scope and puts
    the old value back afterwards, so tests that point XDG folders or TMPDIR
    elsewhere leave the process as they found it.
*/
#include <cstdlib>
#include <string>

class kTestScopedEnv
{
public:
    kTestScopedEnv(const char* name, const char* value) : name(name)
    {
        const char* old = getenv(name);
        this->hadOld = (old != nullptr);
        if (old) {
            this->old = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~kTestScopedEnv()
    {
        if (this->hadOld) {
            setenv(this->name.c_str(), this->old.c_str(), 1);
        } else {
            unsetenv(this->name.c_str());
        }
    }
    kTestScopedEnv(const kTestScopedEnv&) = delete;
    kTestScopedEnv& operator=(const kTestScopedEnv&) = delete;

private:
    std::string name;
    std::string old;
    bool hadOld = false;
};

#endif
