#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Tests run headless wherever they are started from: no display, no sound
// card, no message box waiting for a click.
void SetHeadlessDefaults()
{
    const char* const defaults[][2] = {
        { "SDL_VIDEODRIVER", "offscreen" },
        { "ALSOFT_DRIVERS", "null" },
        { "KESTREL_NONINTERACTIVE", "1" },
        { "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1" },
    };
    for (const auto& entry : defaults) {
        setenv(entry[0], entry[1], 0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    SetHeadlessDefaults();
    ::testing::InitGoogleTest(&argc, argv);
    // Assertions abort the process; fork-and-exec keeps death tests reliable.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    return RUN_ALL_TESTS();
}
