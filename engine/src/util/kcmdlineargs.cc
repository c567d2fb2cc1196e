/*
 * Turns a command line into an argv-style array. One constructor copies a single line and splits
 * it in place; the other packs values[1..] into one block. Both put the placeholder "invalid" at
 * index 0, so real arguments start at 1 and argv points at args. FindArg locates an exact option,
 * and ValueOf returns the argument after it, which the typed getters read.
 */
#include "util/kcmdlineargs.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{

bool IsBlank(char c)
{
    return (' ' == c) || ('\t' == c);
}

// A token also ends at a line break, so CR and LF never end up inside one.
bool EndsToken(char c)
{
    return IsBlank(c) || ('\r' == c) || ('\n' == c);
}

// The copy carries its own terminator and is freed by the destructor.
char* CopyText(const char* text, size_t len)
{
    char* copy = kNewArray(char, len + 1);
    memcpy(copy, text, len);
    copy[len] = 0;
    return copy;
}

} // namespace

//------------------------------------------------------------------------------
kCmdLineArgs::kCmdLineArgs(const char* line) :
    argc(0),
    argv(this->args),
    cmdLine(0),
    numArgs(0)
{
    k_assert(line);
    this->cmdLine = CopyText(line, strlen(line));
    this->Tokenize();
}

kCmdLineArgs::kCmdLineArgs(int count, const char* const* values) :
    argc(0),
    argv(this->args),
    cmdLine(0),
    numArgs(0)
{
    k_assert(count >= 0);
    k_assert((0 == count) || values);
    // All arguments go into one block, each behind its own terminator.
    size_t total = 0;
    // values[0] is skipped, since slot 0 holds the placeholder. Example: {"prog","-w","640"} gives
    // total 3 + 4 = 7, plus one final byte.
    for (int i = 1; i < count; i++) {
        total += strlen(values[i]) + 1;
    }
    this->cmdLine = kNewArray(char, total + 1);
    this->args[this->numArgs++] = "invalid";
    char* dst = this->cmdLine;
    // Values past MaxArgs are dropped even though the block was sized for all of them.
    for (int i = 1; (i < count) && (this->numArgs < MaxArgs); i++) {
        const size_t len = strlen(values[i]) + 1;
        memcpy(dst, values[i], len);
        this->args[this->numArgs++] = dst;
        dst += len;
    }
    *dst = 0;
    this->argc = this->numArgs;
}

kCmdLineArgs::~kCmdLineArgs()
{
    kDeleteArray(this->cmdLine);
}

//------------------------------------------------------------------------------
/**
    Splits the copy of the line in place. The line's end is checked before
    blanks are skipped, which is why blanks left behind a token's ending
    character yield one final empty token.
*/
void
kCmdLineArgs::Tokenize()
{
    // Slot 0 is the placeholder, as in the other constructor.
    this->args[this->numArgs++] = "invalid";
    char* p = this->cmdLine;
    // Text left once MaxArgs is reached is ignored.
    while (*p && (this->numArgs < MaxArgs)) {
        while (IsBlank(*p)) {
            p++;
        }
        // A quoted token keeps its blanks and loses its quotes; with no closing quote, only the
        // opening quote is skipped and the token splits as usual.
        if ('"' == *p) {
            char* close = strchr(p + 1, '"');
            if (close) {
                *close = 0;
                this->args[this->numArgs++] = p + 1;
                p = close + 1;
                continue;
            }
            p++;
        }
        // The token ends at a blank, CR or LF, which is overwritten with a zero.
        this->args[this->numArgs++] = p;
        while (*p && !EndsToken(*p)) {
            p++;
        }
        if (*p) {
            *p++ = 0;
        }
    }
    this->argc = this->numArgs;
}

//------------------------------------------------------------------------------
int
kCmdLineArgs::FindArg(const char* option) const
{
    k_assert(option);
    // The search starts at 1 to skip the placeholder, so 0 can mean not found.
    for (int i = 1; i < this->numArgs; i++) {
        if (0 == strcmp(this->args[i], option)) {
            return i;
        }
    }
    return 0;
}

const char*
kCmdLineArgs::ValueOf(const char* option) const
{
    const int index = this->FindArg(option);
    // Example: args "invalid","-w","640": FindArg gives 1, 2 < 3, so "640" is returned; an option
    // given last has no value and yields null.
    if ((index > 0) && (index + 1 < this->numArgs)) {
        return this->args[index + 1];
    }
    return 0;
}

int
kCmdLineArgs::GetIntArg(const char* option, int defaultValue) const
{
    const char* value = this->ValueOf(option);
    if (!value) {
        return defaultValue;
    }
    // Like atoi, but a number out of range is clamped instead of undefined.
    const long l = strtol(value, 0, 10);
    if (l > INT_MAX) {
        return INT_MAX;
    }
    if (l < INT_MIN) {
        return INT_MIN;
    }
    return int(l);
}

const char*
kCmdLineArgs::GetStringArg(const char* option, const char* defaultValue) const
{
    const char* value = this->ValueOf(option);
    return value ? value : defaultValue;
}

//------------------------------------------------------------------------------
int
kCmdLineArgs::GetArgc() const
{
    return this->argc;
}

const char* const*
kCmdLineArgs::GetArgv() const
{
    return this->argv;
}
