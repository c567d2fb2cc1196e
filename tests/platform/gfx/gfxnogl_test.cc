// Without an OpenGL 3.3 context a pixel test skips, but a CI run fails it,
// so a machine without GL cannot pass the pixel tests silently.
#include "common/ktestenv.h"
#include "common/ktestprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(gfxNoGl, APixelTestSkipsButFailsUnderCi)
{
    struct Case
    {
        const char* ci; // null: not set
        int exitCode;
        const char* verdict;
    };
    const Case cases[] = {
        { nullptr, 0, "[  SKIPPED ] gfxDriver.OpenGLAdapterOffersWhatTheEngineNeeds" },
        { "false", 0, "[  SKIPPED ] gfxDriver.OpenGLAdapterOffersWhatTheEngineNeeds" },
        { "0", 0, "[  SKIPPED ] gfxDriver.OpenGLAdapterOffersWhatTheEngineNeeds" },
        { "true", 1, "[  FAILED  ] gfxDriver.OpenGLAdapterOffersWhatTheEngineNeeds" },
        { "1", 1, "[  FAILED  ] gfxDriver.OpenGLAdapterOffersWhatTheEngineNeeds" },
    };
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const Case& c : cases) {
        const std::string label = c.ci ? c.ci : "(not set)";
        kTestScopedEnv ci("CI", c.ci);
        // SDL's dummy video driver makes no GL context.
        kTestProcess child({ self, "--gtest_filter=gfxDriver.OpenGLAdapterOffersWhatTheEngineNeeds" },
                           { { "SDL_VIDEODRIVER", "dummy" } });
        const std::string output = child.ReadAll();
        EXPECT_EQ(c.exitCode, child.Wait()) << "CI=" << label << "\n" << output;
        EXPECT_NE(std::string::npos, output.find(c.verdict)) << "CI=" << label << "\n" << output;
        EXPECT_NE(std::string::npos, output.find("no OpenGL 3.3 core context can be made here")) << output;
    }
}
