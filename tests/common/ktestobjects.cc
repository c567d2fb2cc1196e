/*
 * Reads the kernel's tree through the kernel server singleton, so a kernel server must exist while
 * these helpers run.
 */
#include "common/ktestobjects.h"
#include "kernel/kenv.h"
#include "kernel/kroot.h"
#include "kernel/kkernelserver.h"

#include <gtest/gtest.h>

#include <sstream>

int kTestWatched(const char* name)
{
    kEnv* env = static_cast<kEnv*>(kKernelServer::Instance()->Lookup((std::string("/sys/var/") + name).c_str()));
    return env ? env->GetI() : -1;
}

std::string kTestSavedCmds(kRoot* obj, const kTestTempDir& dir)
{
    EXPECT_TRUE(obj->SaveAs((dir / "saved.k2").c_str()));
    std::istringstream in(dir.Read("saved.k2"));
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        // Only lines beginning with '.' are kept as the commands; every other line of the saved
        // script is dropped.
        if (!line.empty() && '.' == line[0]) {
            out += line + "\n";
        }
    }
    return out;
}
