#ifndef K_WINDOWTESTEVENTS_H
#define K_WINDOWTESTEVENTS_H
//------------------------------------------------------------------------------
/**
    Puts system events into the window system's queue, as a user would make
    them, for the window handler's message pump to find.
*/
#include <cstdint>

/// Keys by the window system's key code (letters and digits are their
/// characters).
enum kTestKey
{
    TestKeyA = 'a',
    TestKey0 = '0',
    TestKey1 = '1',
    TestKeyReturn = '\r',
    TestKeyEscape = 27,
};

void kTestPushKey(int64_t window, int key, bool down, bool alt);
void kTestPushText(int64_t window, const char* utf8);
void kTestPushMouseMove(int64_t window, int x, int y);
/// button: 1 left, 2 middle, 3 right.
void kTestPushButton(int64_t window, int button, bool down, int x, int y);
void kTestPushFocus(int64_t window, bool gained);
void kTestPushClose(int64_t window);
/// The window needs its content again.
void kTestPushExpose(int64_t window);

#endif
