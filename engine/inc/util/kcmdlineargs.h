#ifndef K_CMDLINEARGS_H
#define K_CMDLINEARGS_H
//------------------------------------------------------------------------------
/**
    @class kCmdLineArgs
    The program's arguments as a token list. Token 0 is always the text
    "invalid", so index 0 can mean "not found"; at most 64 tokens are kept.

    From one command-line text: blanks and tabs separate tokens; a token in
    double quotes keeps its blanks (the quotes are dropped; an unclosed quote
    is dropped and the token read as unquoted); an unquoted token ends at a
    blank, tab, carriage return or line feed. A line ending in two or more
    blanks yields one final empty token. From argc/argv every argument after
    the program name is one token.
*/
#include "kernel/ktypes.h"

class kCmdLineArgs
{
public:
    /// Splits a command-line text (without the program name).
    explicit kCmdLineArgs(const char* cmdLine);
    /// Takes the arguments behind the program name argv[0].
    kCmdLineArgs(int argc, const char* const* argv);
    ~kCmdLineArgs();

    kCmdLineArgs(const kCmdLineArgs&) = delete;
    kCmdLineArgs& operator=(const kCmdLineArgs&) = delete;

    /// Index of the first token equal to option, 0 when there is none.
    int FindArg(const char* option) const;
    /// The int value of the token after option (its leading digits), or
    /// defaultValue when option is absent or the last token.
    int GetIntArg(const char* option, int defaultValue) const;
    /// The token after option, or defaultValue like GetIntArg.
    const char* GetStringArg(const char* option, const char* defaultValue) const;

    /// Number of tokens, token 0 included.
    int GetArgc() const;
    /// The token array, GetArgc() entries.
    const char* const* GetArgv() const;

    /// Most tokens kept, token 0 included.
    static const int MaxArgs = 64;

private:
    void Tokenize();
    /// The token after option, or null.
    const char* ValueOf(const char* option) const;

    int argc;
    const char* const* argv;
    char* cmdLine;
    int numArgs;
    const char* args[MaxArgs];
};

#endif
