// System events pushed into SDL's queue come out as window messages.
#include "platform/window/winlog.h"
#include "platform/window/winmessage.h"
#include "platform/window/winwindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <SDL.h>

namespace
{

// Opens one window per test, pushes hand-made SDL events carrying that window's id, and reads back
// what PollMessage turns them into.
class MessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        win::WindowDesc desc;
        desc.title = "messages";
        desc.width = 640;
        desc.height = 480;
        this->window = win::Window::Open(desc);
        ASSERT_NE(nullptr, this->window);
        // The window handle doubles as the SDL window id, so events pushed with it are matched to
        // this window.
        this->id = Uint32(this->window->GetHandle());
        // Drops whatever creating the window queued, so each test sees only the events it pushes
        // itself.
        this->Drain();
    }
    // If Open failed in SetUp, window is still null, and deleting null does nothing.
    void TearDown() override { delete this->window; }

    /// Every message waiting now.
    std::vector<win::Message> Drain()
    {
        std::vector<win::Message> messages;
        win::Message msg;
        // PollMessage returns false once the queue is empty, and the list keeps the queue's order.
        while (win::PollMessage(msg)) {
            messages.push_back(msg);
        }
        return messages;
    }
    // A failed ASSERT in a helper leaves only the helper, not the test that called it.
    void PushKey(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
    {
        SDL_Event event = {};
        event.type = type;
        event.key.windowID = this->id;
        // The state is set to agree with the type, as it does in the key events SDL makes itself.
        event.key.state = (type == SDL_KEYDOWN) ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.sym = key;
        // The scancode is derived from the key, so the event carries a matching pair.
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.key.keysym.mod = mod;
        ASSERT_EQ(1, SDL_PushEvent(&event));
    }
    void PushText(const char* utf8)
    {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = this->id;
        // At most one byte less than the field is copied, so the last byte keeps the zero from the
        // initializer and ends the string.
        strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
        ASSERT_EQ(1, SDL_PushEvent(&event));
    }
    void PushWindowEvent(Uint8 what, int data1 = 0, int data2 = 0)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = this->id;
        event.window.event = what;
        event.window.data1 = data1;
        event.window.data2 = data2;
        ASSERT_EQ(1, SDL_PushEvent(&event));
    }
    void PushButton(Uint32 type, Uint8 button, int x, int y)
    {
        SDL_Event event = {};
        event.type = type;
        event.button.windowID = this->id;
        event.button.button = button;
        event.button.state = (type == SDL_MOUSEBUTTONDOWN) ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(1, SDL_PushEvent(&event));
    }
    void PushMotion(int x, int y)
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = this->id;
        event.motion.x = x;
        event.motion.y = y;
        ASSERT_EQ(1, SDL_PushEvent(&event));
    }

    win::Window* window = nullptr;
    Uint32 id = 0;
};

TEST_F(MessageTest, KeysComeAsVirtualKeys)
{
    this->PushKey(SDL_KEYDOWN, SDLK_a);
    this->PushKey(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT, 1);
    this->PushKey(SDL_KEYUP, SDLK_a, KMOD_LSHIFT);
    this->PushKey(SDL_KEYDOWN, SDLK_RSHIFT, KMOD_RSHIFT);
    // Four pushes give exactly four messages, so a letter key sends no character message of its
    // own; characters come only from text input.
    std::vector<win::Message> messages = this->Drain();
    ASSERT_EQ(4u, messages.size());
    EXPECT_EQ(win::MessageKeyDown, messages[0].type);
    // SDLK_a maps to 0x41, the same value as in the key table below.
    EXPECT_EQ(win::Key(0x41), messages[0].key);
    EXPECT_FALSE(messages[0].repeat);
    EXPECT_EQ(int64_t(this->id), messages[0].window);
    EXPECT_EQ(int32_t(SDLK_a), messages[0].systemKey);
    EXPECT_TRUE(messages[1].repeat);
    // KMOD_LSHIFT comes out as ModShift, which names no side.
    EXPECT_EQ(int(win::ModShift), messages[1].modifiers);
    EXPECT_EQ(win::MessageKeyUp, messages[2].type);
    // The right Shift key maps to the single KeyShift.
    EXPECT_EQ(win::KeyShift, messages[3].key);
}

TEST_F(MessageTest, ControlKeysAlsoTypeTheirCharacters)
{
    const struct
    {
        SDL_Keycode key;
        int code;
    } cases[] = {{SDLK_BACKSPACE, 8}, {SDLK_TAB, 9}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27}};
    // Each control key gives a key-down message followed at once by a character message with its
    // code; Return and keypad Enter both give 13.
    for (const auto& c : cases) {
        this->PushKey(SDL_KEYDOWN, c.key);
        std::vector<win::Message> messages = this->Drain();
        ASSERT_EQ(2u, messages.size()) << c.key;
        EXPECT_EQ(win::MessageKeyDown, messages[0].type);
        EXPECT_EQ(win::MessageChar, messages[1].type);
        EXPECT_EQ(c.code, messages[1].charCode);
    }
    // Not with Alt held (Alt+Return is a command), and not on release.
    this->PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    this->PushKey(SDL_KEYUP, SDLK_RETURN);
    std::vector<win::Message> messages = this->Drain();
    ASSERT_EQ(2u, messages.size());
    // The key-down keeps its Alt modifier, so Alt+Return can still be told apart.
    EXPECT_EQ(win::KeyReturn, messages[0].key);
    EXPECT_EQ(int(win::ModAlt), messages[0].modifiers);
    EXPECT_EQ(win::MessageKeyUp, messages[1].type);
}

TEST_F(MessageTest, TextBecomesLatin1Characters)
{
    // "aé€ÿ": the euro sign has no Latin-1 code and is dropped.
    this->PushText("a\xC3\xA9\xE2\x82\xAC\xC3\xBF");
    std::vector<win::Message> messages = this->Drain();
    // Each code point that fits in Latin-1 becomes one message: four code points go in and three
    // come out.
    ASSERT_EQ(3u, messages.size());
    EXPECT_EQ('a', messages[0].charCode);
    EXPECT_EQ(0xE9, messages[1].charCode);
    EXPECT_EQ(0xFF, messages[2].charCode);
    for (const win::Message& m : messages) {
        EXPECT_EQ(win::MessageChar, m.type);
    }
    // A broken sequence gives nothing for its bytes.
    this->PushText("\xC3x");
    messages = this->Drain();
    // Whether the 'x' comes through is left open; only the lone lead byte must not come out as a
    // character.
    for (const win::Message& m : messages) {
        EXPECT_NE(0xC3, m.charCode);
    }
}

TEST_F(MessageTest, MouseMessagesCarryClientPositions)
{
    this->PushMotion(320, 240);
    // Positions pass through unchanged, even -5, while the window is at its client size.
    this->PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, -5, 10);
    this->PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 2);
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = this->id;
    wheel.wheel.y = 2;
    // A flipped wheel reverses the sign, so y = 2 arrives as a wheel value of -2.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    // The wheel message takes its position from mouseX and mouseY.
    wheel.wheel.mouseX = 7;
    wheel.wheel.mouseY = 8;
    ASSERT_EQ(1, SDL_PushEvent(&wheel));
    std::vector<win::Message> messages = this->Drain();
    ASSERT_EQ(4u, messages.size());
    EXPECT_EQ(win::MessageMouseMove, messages[0].type);
    EXPECT_EQ(320, messages[0].x);
    EXPECT_EQ(240, messages[0].y);
    EXPECT_EQ(win::MessageButtonDown, messages[1].type);
    EXPECT_EQ(win::ButtonRight, messages[1].button);
    EXPECT_EQ(-5, messages[1].x);
    EXPECT_EQ(win::MessageButtonUp, messages[2].type);
    EXPECT_EQ(win::ButtonMiddle, messages[2].button);
    EXPECT_EQ(win::MessageMouseWheel, messages[3].type);
    EXPECT_EQ(-2, messages[3].wheel);
    EXPECT_EQ(7, messages[3].x);
}

// A window larger than the client size (full screen, or resized by the
// user) maps positions back to client pixels.
TEST_F(MessageTest, ScaledWindowMapsPositionsBack)
{
    // This makes the window twice the 640x480 client in each direction.
    SDL_SetWindowSize(this->window->GetSdlWindow(), 1280, 960);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(this->window->GetSdlWindow(), &w, &h);
    if (w != 1280 || h != 960) {
        GTEST_SKIP() << "the video driver does not resize windows";
    }
    this->PushMotion(640, 480);
    this->PushMotion(-3, -1);
    std::vector<win::Message> messages = this->Drain();
    // The resize may queue messages of its own, so only the last two are checked.
    ASSERT_GE(messages.size(), 2u);
    const win::Message& a = messages[messages.size() - 2];
    const win::Message& b = messages.back();
    // 640 / 2 = 320, while -3 / 2 = -1.5 comes out as -2, so negative positions round down rather
    // than toward zero.
    EXPECT_EQ(320, a.x);
    EXPECT_EQ(240, a.y);
    EXPECT_EQ(-2, b.x);
    EXPECT_EQ(-1, b.y);
}

TEST_F(MessageTest, WindowEventsBecomeNotifications)
{
    // Each event gives one message, and they come out in the order they were pushed.
    this->PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    this->PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    this->PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    this->PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    this->PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    this->PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    this->PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(1, SDL_PushEvent(&quit));

    win::Message msg;
    ASSERT_TRUE(win::PollMessage(msg));
    EXPECT_EQ(win::MessageFocusLost, msg.type);
    ASSERT_TRUE(win::PollMessage(msg));
    EXPECT_EQ(win::MessageFocusGained, msg.type);
    ASSERT_TRUE(win::PollMessage(msg));
    EXPECT_EQ(win::MessageSize, msg.type);
    // Minimising and restoring both come out as size messages carrying the minimized flag, and
    // IsMinimized agrees right after each one is polled.
    EXPECT_TRUE(msg.minimized);
    EXPECT_TRUE(this->window->IsMinimized());
    ASSERT_TRUE(win::PollMessage(msg));
    EXPECT_EQ(win::MessageSize, msg.type);
    EXPECT_FALSE(msg.minimized);
    EXPECT_FALSE(this->window->IsMinimized());
    ASSERT_TRUE(win::PollMessage(msg));
    EXPECT_EQ(win::MessageSize, msg.type);
    // The data1 and data2 of the size change become width and height.
    EXPECT_EQ(800, msg.width);
    EXPECT_EQ(600, msg.height);
    ASSERT_TRUE(win::PollMessage(msg));
    EXPECT_EQ(win::MessagePaint, msg.type);
    ASSERT_TRUE(win::PollMessage(msg));
    EXPECT_EQ(win::MessageClose, msg.type);
    EXPECT_EQ(int64_t(this->id), msg.window);
    ASSERT_TRUE(win::PollMessage(msg));
    EXPECT_EQ(win::MessageQuit, msg.type);
    // The quit event was the last one pushed, so the queue is now empty.
    EXPECT_FALSE(win::PollMessage(msg));
}

TEST(winKeys, SystemKeysMapToVirtualKeys)
{
    // Digits and letters map to their uppercase ASCII codes, and F1 to F24 run on from 0x70 to
    // 0x87. Keypad digits start at 0x60, and the left and right modifier keys share one code. Keys
    // without a virtual key map to 0.
    const struct
    {
        SDL_Keycode key;
        int expected;
    } cases[] = {
        {SDLK_0, 0x30},       {SDLK_1, 0x31},      {SDLK_9, 0x39},         {SDLK_a, 0x41},
        {SDLK_z, 0x5A},       {SDLK_SPACE, 0x20},  {SDLK_PAGEUP, 0x21},    {SDLK_HELP, 0x2F},
        {SDLK_F1, 0x70},      {SDLK_F12, 0x7B},    {SDLK_F13, 0x7C},       {SDLK_F24, 0x87},
        {SDLK_KP_0, 0x60},    {SDLK_KP_1, 0x61},   {SDLK_KP_9, 0x69},      {SDLK_KP_DIVIDE, 0x6F},
        {SDLK_LCTRL, 0x11},   {SDLK_RALT, 0x12},   {SDLK_LGUI, 0x5B},      {SDLK_APPLICATION, 0x5D},
        {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91}, {SDLK_PRINTSCREEN, 0x2C}, {SDLK_CAPSLOCK, 0x14},
        {SDLK_SEMICOLON, 0},  {SDLK_AUDIOPLAY, 0},
    };
    for (const auto& c : cases) {
        // The key name attached to each failure says which row it was.
        EXPECT_EQ(c.expected, int(win::KeyFromSystemKey(c.key))) << SDL_GetKeyName(c.key);
    }
}

} // namespace
