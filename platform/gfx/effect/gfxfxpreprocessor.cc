/*
 * Turns a kfx effect's text into a Source: a list of lines with their macros expanded, each tagged
 * with the index of its file and its 1-based line number. Preprocess seeds the macros and calls
 * Preprocessor::Run. Run splits the text into lines, checks the '#kfx 1' header and strips
 * comments. It hands lines that start with '#' to Directive and expands every other kept line with
 * Expand. Conditionals live on one stack shared across nested includes, and #include re-enters Run
 * one level deeper, appending to the same Source. An #if expression goes through ResolveDefined,
 * then Expand, then ExpressionReader. The first error stops everything and is reported as
 * "file:line: why".
 */
#include "platform/gfx/effect/gfxfxpreprocessor.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace gfx
{
namespace fx
{
namespace
{

/// Deeper nesting is taken for an include cycle.
const int MaxIncludeDepth = 32;
/// Rescans of one line's macro expansion.
const int MaxExpansionDepth = 32;

// Each byte is cast through uint8_t so bytes above 127 never reach isalpha or isalnum as negative
// values.
bool IsIdentStart(char c)
{
    return isalpha(uint8_t(c)) || c == '_';
}

bool IsIdentChar(char c)
{
    return isalnum(uint8_t(c)) || c == '_';
}

// Strips leading and trailing whitespace; a line of only spaces becomes empty.
std::string Trim(const std::string& s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && isspace(uint8_t(s[begin]))) {
        begin++;
    }
    while (end > begin && isspace(uint8_t(s[end - 1]))) {
        end--;
    }
    return s.substr(begin, end - begin);
}

// Accepts "\n", "\r\n" and a lone "\r" as line ends. Empty lines in the middle are kept so that
// index + 1 stays the line number. A last line without an ending is kept only if it has text, so
// "a\n\nb" gives three lines and "a\n" gives one.
std::vector<std::string> SplitLines(const char* text, size_t length)
{
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < length; i++) {
        const char c = text[i];
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else if (c == '\r') {
            lines.push_back(current);
            current.clear();
            if (i + 1 < length && text[i + 1] == '\n') {
                i++;
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        lines.push_back(current);
    }
    return lines;
}

/// Replaces comments by a blank, keeping strings; inBlock carries a /* */
/// comment over line ends.
std::string StripComments(const std::string& line, bool& inBlock)
{
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < line.size(); i++) {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (inBlock) {
            if (c == '*' && next == '/') {
                inBlock = false;
                i++;
                out += ' ';
            }
            continue;
        }
        if (inString) {
            out += c;
            if (c == '\\' && next) {
                out += next;
                i++;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        // Comment openers inside a string never get here, because the string branch above consumes
        // them.
        if (c == '/' && next == '/') {
            break;
        }
        if (c == '/' && next == '*') {
            inBlock = true;
            i++;
            continue;
        }
        if (c == '"') {
            inString = true;
        }
        out += c;
    }
    return out;
}

//------------------------------------------------------------------------------
/// The integer expressions of #if, over a text whose macros are expanded.
class ExpressionReader
{
public:
    // A recursive-descent evaluator over long long. Each level calls the next tighter one, from
    // Conditional down to Primary, following C's precedence. After a failure, parsing goes on
    // returning zeros, but only the first message is kept.
    explicit ExpressionReader(const std::string& text) : s(text) {}

    // Text left after the top-level expression is an error; for example, "1 2" gives "unexpected
    // '2' in #if".
    bool Evaluate(long long& outValue, std::string& outError)
    {
        outValue = this->Conditional();
        this->SkipSpace();
        if (this->error.empty() && this->pos < this->s.size()) {
            this->error = "unexpected '" + this->s.substr(this->pos) + "' in #if";
        }
        outError = this->error;
        return this->error.empty();
    }

private:
    void SkipSpace()
    {
        while (this->pos < this->s.size() && isspace(uint8_t(this->s[this->pos]))) {
            this->pos++;
        }
    }

    // Skips space, then consumes op if the text continues with it; the position is moved only on a
    // match.
    bool Accept(const char* op)
    {
        this->SkipSpace();
        const size_t n = strlen(op);
        if (this->s.compare(this->pos, n, op) != 0) {
            return false;
        }
        // "<" must not take the first half of "<<" or "<=", and so on.
        const char after = this->pos + n < this->s.size() ? this->s[this->pos + n] : '\0';
        // Accept("<") refuses "<<" and "<=", and Accept("&") refuses "&&". Accept("!") refuses
        // "!=" but takes the first '!' of "!!x", so a double negation still parses.
        if (n == 1 && strchr("<>&|=!", op[0]) && (after == op[0] || after == '=')) {
            if (!(op[0] == '!' && after == '!')) {
                return false;
            }
        }
        this->pos += n;
        return true;
    }

    // Keeps the earliest message, which points nearest the real cause.
    void Fail(const std::string& why)
    {
        if (this->error.empty()) {
            this->error = why;
        }
    }

    // Right-associative: "a ? b : c ? d : e" nests in its last branch. Both branches are parsed
    // and evaluated whatever c is, so "1 ? 2 : 1/0" still reports division by zero.
    long long Conditional()
    {
        long long c = this->LogicalOr();
        if (this->Accept("?")) {
            long long a = this->Conditional();
            if (!this->Accept(":")) {
                this->Fail("'?' without ':' in #if");
                return 0;
            }
            long long b = this->Conditional();
            return c ? a : b;
        }
        return c;
    }

    // The results are cut to 0 or 1. Both sides are always evaluated, so "1 || 1/0" fails too; the
    // same holds for && below.
    long long LogicalOr()
    {
        long long v = this->LogicalAnd();
        while (this->Accept("||")) {
            long long r = this->LogicalAnd();
            v = (v || r) ? 1 : 0;
        }
        return v;
    }

    long long LogicalAnd()
    {
        long long v = this->BitOr();
        while (this->Accept("&&")) {
            long long r = this->BitOr();
            v = (v && r) ? 1 : 0;
        }
        return v;
    }

    long long BitOr()
    {
        long long v = this->BitXor();
        while (this->Accept("|")) {
            v |= this->BitXor();
        }
        return v;
    }

    long long BitXor()
    {
        long long v = this->BitAnd();
        while (this->Accept("^")) {
            v ^= this->BitAnd();
        }
        return v;
    }

    long long BitAnd()
    {
        long long v = this->Equality();
        while (this->Accept("&")) {
            v &= this->Equality();
        }
        return v;
    }

    long long Equality()
    {
        long long v = this->Relation();
        for (;;) {
            if (this->Accept("==")) {
                v = (v == this->Relation()) ? 1 : 0;
            } else if (this->Accept("!=")) {
                v = (v != this->Relation()) ? 1 : 0;
            } else {
                return v;
            }
        }
    }

    long long Relation()
    {
        long long v = this->Shift();
        for (;;) {
            if (this->Accept("<=")) {
                v = (v <= this->Shift()) ? 1 : 0;
            } else if (this->Accept(">=")) {
                v = (v >= this->Shift()) ? 1 : 0;
            } else if (this->Accept("<")) {
                v = (v < this->Shift()) ? 1 : 0;
            } else if (this->Accept(">")) {
                v = (v > this->Shift()) ? 1 : 0;
            } else {
                return v;
            }
        }
    }

    // The shift count is masked to 0..63, so 1 << 65 gives 1 << 1 = 2.
    long long Shift()
    {
        long long v = this->Sum();
        for (;;) {
            if (this->Accept("<<")) {
                v = v << (this->Sum() & 63);
            } else if (this->Accept(">>")) {
                v = v >> (this->Sum() & 63);
            } else {
                return v;
            }
        }
    }

    long long Sum()
    {
        long long v = this->Product();
        for (;;) {
            if (this->Accept("+")) {
                v += this->Product();
            } else if (this->Accept("-")) {
                v -= this->Product();
            } else {
                return v;
            }
        }
    }

    // Tries *, then /, then %. A zero divisor records the error and returns 0, which ends this
    // product.
    long long Product()
    {
        long long v = this->Unary();
        for (;;) {
            const bool mul = this->Accept("*");
            const bool div = !mul && this->Accept("/");
            const bool mod = !mul && !div && this->Accept("%");
            if (!mul && !div && !mod) {
                return v;
            }
            long long r = this->Unary();
            if (mul) {
                v *= r;
            } else if (r == 0) {
                this->Fail("division by zero in #if");
                return 0;
            } else {
                v = div ? v / r : v % r;
            }
        }
    }

    // Recurses so that prefixes stack, as in "-~1" = -(~1) = 2; '!' answers 0 or 1.
    long long Unary()
    {
        if (this->Accept("!")) {
            return this->Unary() ? 0 : 1;
        }
        if (this->Accept("~")) {
            return ~this->Unary();
        }
        if (this->Accept("-")) {
            return -this->Unary();
        }
        if (this->Accept("+")) {
            return this->Unary();
        }
        return this->Primary();
    }

    // Parentheses restart at Conditional. strtoll with base 0 reads "0x10" as 16 and "010" as 8,
    // and the suffixes u, U, l and L are skipped, so "10UL" is 10.
    long long Primary()
    {
        this->SkipSpace();
        if (this->Accept("(")) {
            long long v = this->Conditional();
            if (!this->Accept(")")) {
                this->Fail("missing ')' in #if");
            }
            return v;
        }
        if (this->pos >= this->s.size()) {
            this->Fail("#if expression ends early");
            return 0;
        }
        const char c = this->s[this->pos];
        if (isdigit(uint8_t(c))) {
            const char* start = this->s.c_str() + this->pos;
            char* end = nullptr;
            long long v = strtoll(start, &end, 0);
            this->pos += size_t(end - start);
            while (this->pos < this->s.size() && strchr("uUlL", this->s[this->pos])) {
                this->pos++;
            }
            return v;
        }
        if (IsIdentStart(c)) {
            // A name left after expansion is no macro: 0.
            while (this->pos < this->s.size() && IsIdentChar(this->s[this->pos])) {
                this->pos++;
            }
            return 0;
        }
        // Moving pos to the end stops further parsing after the error.
        this->Fail(std::string("unexpected '") + c + "' in #if");
        this->pos = this->s.size();
        return 0;
    }

    const std::string s;
    size_t pos = 0;
    std::string error;
};

//------------------------------------------------------------------------------
class Preprocessor
{
public:
    // Run writes into the caller's Source through the reference. macros maps each object-like
    // macro's name to its replacement text.
    Preprocessor(EffectInclude* includeHandler, Source& out) : include(includeHandler), source(out) {}

    void Define(const std::string& name, const std::string& value) { this->macros[name] = value; }

    bool Run(const char* text, size_t length, const std::string& fileName, int depth);

    std::string error;

private:
    // One entry per open #if, pushed by #if/#ifdef/#ifndef and popped by #endif.
    struct Condition
    {
        /// This branch's lines are kept.
        bool active;
        /// A branch of this #if was kept already.
        bool taken;
        // An #else was seen, so any later #elif or #else is an error.
        bool seenElse;
        /// The enclosing region is kept.
        bool parentActive;
    };

    // Formats "file:line: why" from the file index and returns false, so callers can return it
    // directly.
    bool Fail(uint32_t file, uint32_t line, const std::string& why)
    {
        this->error = this->source.files[file] + ":" + std::to_string(line) + ": " + why;
        return false;
    }

    // Outside any conditional, every line is kept. Only the innermost entry is checked, because a
    // branch is marked active only when its parent region is kept.
    bool Active() const { return this->conditions.empty() || this->conditions.back().active; }

    std::string Expand(const std::string& text, int depth, std::set<std::string>& disabled) const;
    /// Replaces defined(NAME) and defined NAME by 1 or 0.
    std::string ResolveDefined(const std::string& text) const;
    /// The value of an #if or #elif expression; false (failed) for a bad one.
    bool Evaluate(const std::string& expression, uint32_t file, uint32_t line, bool& outValue);
    bool Directive(const std::string& line, uint32_t file, uint32_t lineNumber, int depth);

    EffectInclude* include;
    Source& source;
    std::map<std::string, std::string> macros;
    std::vector<Condition> conditions;
};

// Expands object-like macros. String literals are copied untouched; an unclosed one runs to the
// end of the text. A name with a macro is replaced by its value, expanded again. disabled holds
// the names being expanded, so "#define A A+1" turns A into "A+1" instead of looping.
// MaxExpansionDepth limits chains; with A as "B*2" and B as "3", "A" becomes "3*2".
std::string Preprocessor::Expand(const std::string& text, int depth, std::set<std::string>& disabled) const
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            const size_t end = text.find('"', i + 1);
            const size_t stop = end == std::string::npos ? text.size() : end + 1;
            out.append(text, i, stop - i);
            i = stop;
        } else if (isdigit(uint8_t(c)) || (c == '.' && i + 1 < text.size() && isdigit(uint8_t(text[i + 1])))) {
            // A number with its exponent and suffix is no name (1e5, 1.0f).
            size_t j = i + 1;
            // '+' and '-' count as part of the number only right after e or E, so "1e-3" stays
            // whole while "1-3" splits.
            while (j < text.size() && (IsIdentChar(text[j]) || text[j] == '.' ||
                                       ((text[j] == '+' || text[j] == '-') && (text[j - 1] == 'e' || text[j - 1] == 'E')))) {
                j++;
            }
            out.append(text, i, j - i);
            i = j;
        } else if (IsIdentStart(c)) {
            size_t j = i + 1;
            while (j < text.size() && IsIdentChar(text[j])) {
                j++;
            }
            const std::string name = text.substr(i, j - i);
            auto it = this->macros.find(name);
            if (it != this->macros.end() && !disabled.count(name) && depth < MaxExpansionDepth) {
                disabled.insert(name);
                out += this->Expand(it->second, depth + 1, disabled);
                disabled.erase(name);
            } else {
                out += name;
            }
            i = j;
        } else {
            out += c;
            i++;
        }
    }
    return out;
}

// Runs before Expand, so the name inside defined() is tested, not replaced by its value. With A
// defined as 2, "defined(A) && A" becomes " 1  && A" and then " 1  && 2". Whole words are
// compared, so "undefined" is copied as it is.
std::string Preprocessor::ResolveDefined(const std::string& text) const
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (IsIdentStart(text[i])) {
            size_t j = i;
            while (j < text.size() && IsIdentChar(text[j])) {
                j++;
            }
            const std::string word = text.substr(i, j - i);
            if (word != "defined") {
                out += word;
                i = j;
                continue;
            }
            size_t k = j;
            while (k < text.size() && isspace(uint8_t(text[k]))) {
                k++;
            }
            const bool paren = k < text.size() && text[k] == '(';
            if (paren) {
                k++;
                while (k < text.size() && isspace(uint8_t(text[k]))) {
                    k++;
                }
            }
            size_t nameEnd = k;
            while (nameEnd < text.size() && IsIdentChar(text[nameEnd])) {
                nameEnd++;
            }
            const std::string name = text.substr(k, nameEnd - k);
            k = nameEnd;
            if (paren) {
                while (k < text.size() && isspace(uint8_t(text[k]))) {
                    k++;
                }
                if (k < text.size() && text[k] == ')') {
                    k++;
                }
            }
            // The spaces around 1 and 0 stop the digit from fusing with a neighbouring token.
            out += this->macros.count(name) ? " 1 " : " 0 ";
            i = k;
        } else {
            out += text[i++];
        }
    }
    return out;
}

bool Preprocessor::Evaluate(const std::string& expression, uint32_t file, uint32_t line, bool& outValue)
{
    std::set<std::string> disabled;
    ExpressionReader reader(this->Expand(this->ResolveDefined(expression), 0, disabled));
    long long result = 0;
    std::string why;
    if (!reader.Evaluate(result, why)) {
        return this->Fail(file, line, why);
    }
    outValue = result != 0;
    return true;
}

// line is trimmed and begins with '#', so the name starts just after it, with optional spaces
// between ("#  if" works). rest is the trimmed text after the name.
bool Preprocessor::Directive(const std::string& line, uint32_t file, uint32_t lineNumber, int depth)
{
    size_t i = line.find('#') + 1;
    while (i < line.size() && isspace(uint8_t(line[i]))) {
        i++;
    }
    size_t j = i;
    while (j < line.size() && IsIdentChar(line[j])) {
        j++;
    }
    const std::string name = line.substr(i, j - i);
    const std::string rest = Trim(line.substr(j));

    // Conditionals are followed even inside regions that are left out.
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        // Under a left-out parent, the expression is not evaluated, so a broken #if there does not
        // fail. With active and taken both false, each later #elif or #else of this chain stays
        // off too.
        Condition c = {false, false, false, this->Active()};
        if (c.parentActive) {
            bool value = false;
            if (name == "if") {
                if (!this->Evaluate(rest, file, lineNumber, value)) {
                    return false;
                }
            } else {
                if (rest.empty() || !IsIdentStart(rest[0])) {
                    return this->Fail(file, lineNumber, "#" + name + " needs a macro name");
                }
                // #ifdef is true when the name is a macro; #ifndef is true when it is not.
                value = (this->macros.count(rest) != 0) == (name == "ifdef");
            }
            c.active = value;
            c.taken = value;
        }
        this->conditions.push_back(c);
        return true;
    }
    if (name == "elif" || name == "else") {
        if (this->conditions.empty()) {
            return this->Fail(file, lineNumber, "#" + name + " without #if");
        }
        Condition& c = this->conditions.back();
        if (c.seenElse) {
            return this->Fail(file, lineNumber, "#" + name + " after #else");
        }
        if (name == "else") {
            c.seenElse = true;
            // #else is kept when its region is kept and no earlier branch was taken.
            c.active = c.parentActive && !c.taken;
            c.taken = c.taken || c.active;
            return true;
        }
        // Once a branch was taken, later #elif lines are skipped without evaluation.
        if (!c.parentActive || c.taken) {
            c.active = false;
            return true;
        }
        if (!this->Evaluate(rest, file, lineNumber, c.active)) {
            return false;
        }
        c.taken = c.active;
        return true;
    }
    if (name == "endif") {
        if (this->conditions.empty()) {
            return this->Fail(file, lineNumber, "#endif without #if");
        }
        this->conditions.pop_back();
        return true;
    }
    // Every other directive is ignored in a left-out region, so an #error or an unknown directive
    // there does not fail.
    if (!this->Active()) {
        return true;
    }

    // The name is the run of identifier characters at the start of rest. Redefining a macro
    // replaces its value silently; "#define X" gives X an empty value.
    if (name == "define") {
        size_t k = 0;
        while (k < rest.size() && IsIdentChar(rest[k])) {
            k++;
        }
        const std::string macro = rest.substr(0, k);
        if (macro.empty() || !IsIdentStart(macro[0])) {
            return this->Fail(file, lineNumber, "#define needs a macro name");
        }
        // Only a '(' right after the name means function-like; "#define F (x)" defines F as "(x)".
        if (k < rest.size() && rest[k] == '(') {
            return this->Fail(file, lineNumber, "function-like macro '" + macro + "' is not offered; write a GLSL function");
        }
        // The value is stored unexpanded and is expanded each time it is used.
        this->macros[macro] = Trim(rest.substr(k));
        return true;
    }
    // Removing a name that is not defined changes nothing.
    if (name == "undef") {
        this->macros.erase(rest);
        return true;
    }
    // Angle brackets ask the handler for a system include, quotes for a local one.
    if (name == "include") {
        if (rest.size() < 2 || !((rest[0] == '"' && rest.back() == '"') || (rest[0] == '<' && rest.back() == '>'))) {
            return this->Fail(file, lineNumber, "#include needs \"name\" or <name>");
        }
        const std::string includeName = rest.substr(1, rest.size() - 2);
        // The main file runs at depth 0, so includes may nest down to depth 31.
        if (depth + 1 >= MaxIncludeDepth) {
            return this->Fail(file, lineNumber, "includes nest deeper than " + std::to_string(MaxIncludeDepth) +
                                                    " at '" + includeName + "' (does a file include itself?)");
        }
        const void* data = nullptr;
        uint32_t bytes = 0;
        const EffectInclude::IncludeType type =
            rest[0] == '<' ? EffectInclude::INCLUDE_SYSTEM : EffectInclude::INCLUDE_LOCAL;
        if (!this->include || Failed(this->include->Open(type, includeName.c_str(), nullptr, &data, &bytes))) {
            return this->Fail(file, lineNumber, "cannot open include file '" + includeName + "'");
        }
        // The text is copied before Close hands the handler's buffer back, because the nested Run
        // needs it afterwards.
        const std::string text(static_cast<const char*>(data), bytes);
        this->include->Close(data);
        // KFX_INCLUDE_LEVEL holds the nesting depth while the included file runs and gets its old
        // value back afterwards, even when that Run fails.
        const std::string level = this->macros["KFX_INCLUDE_LEVEL"];
        this->macros["KFX_INCLUDE_LEVEL"] = std::to_string(depth + 1);
        const bool ok = this->Run(text.data(), text.size(), includeName, depth + 1);
        this->macros["KFX_INCLUDE_LEVEL"] = level;
        return ok;
    }
    if (name == "error") {
        return this->Fail(file, lineNumber, "#error " + rest);
    }
    if (name == "kfx") {
        return this->Fail(file, lineNumber, "'#kfx' belongs on a file's first line");
    }
    if (name == "version") {
        return this->Fail(file, lineNumber, "programs take no #version: the effect system builds GLSL 3.30");
    }
    return this->Fail(file, lineNumber, "unknown directive '#" + name + "'");
}

// The file index is the size of source.files before the push, so the main file is 0, each include
// gets the next index, and a file included twice gets two entries.
bool Preprocessor::Run(const char* text, size_t length, const std::string& fileName, int depth)
{
    const uint32_t file = uint32_t(this->source.files.size());
    this->source.files.push_back(fileName);
    std::vector<std::string> lines = SplitLines(text, length);
    // A UTF-8 byte-order mark at the start of the text is removed before the header check.
    if (!lines.empty() && lines[0].compare(0, 3, "\xEF\xBB\xBF") == 0) {
        lines[0].erase(0, 3);
    }

    // The version line: required in the main file, allowed in included ones.
    size_t first = 0;
    const std::string head = lines.empty() ? std::string() : Trim(lines[0]);
    // "#kfx" must be followed by whitespace or the end of the line, so "#kfxx" is no header. Once
    // its comments are stripped, the version after it must be exactly "1".
    if (head.compare(0, 4, "#kfx") == 0 && (head.size() == 4 || isspace(uint8_t(head[4])))) {
        bool headComment = false;
        const std::string version = Trim(StripComments(head.substr(4), headComment));
        if (version != "1") {
            return this->Fail(file, 1, "kfx version '" + version + "' is not known (this system reads '#kfx 1')");
        }
        first = 1;
    } else if (depth == 0) {
        return this->Fail(file, 1,
                          "the file does not begin with '#kfx 1': HLSL effects are not supported on this platform");
    }

    const size_t conditionDepth = this->conditions.size();
    bool inComment = false;
    for (size_t n = first; n < lines.size(); n++) {
        const uint32_t lineNumber = uint32_t(n + 1);
        const std::string line = StripComments(lines[n], inComment);
        const std::string trimmed = Trim(line);
        if (!trimmed.empty() && trimmed[0] == '#') {
            if (!this->Directive(trimmed, file, lineNumber, depth)) {
                return false;
            }
            continue;
        }
        if (!this->Active()) {
            continue;
        }
        std::set<std::string> disabled;
        // Kept lines are stored untrimmed and expanded, with their real line numbers; directives
        // and left-out lines leave gaps in the numbers but not in source.lines.
        this->source.lines.push_back({this->Expand(line, 0, disabled), file, lineNumber});
    }
    if (inComment) {
        return this->Fail(file, uint32_t(lines.size()), "comment /* is not closed");
    }
    // The file's unclosed #ifs are dropped, so the stack matches the includer's again.
    if (this->conditions.size() != conditionDepth) {
        this->conditions.resize(conditionDepth);
        return this->Fail(file, uint32_t(lines.size()), "#if without #endif");
    }
    return true;
}

} // namespace

// Maps an index into source.lines to "file:line".
std::string Source::Where(size_t lineIndex) const
{
    if (this->lines.empty()) {
        return (this->files.empty() ? std::string() : this->files[0]) + ":1";
    }
    // The end of the text is the last line.
    if (lineIndex >= this->lines.size()) {
        // An index past the end is mapped to the last kept line.
        lineIndex = this->lines.size() - 1;
    }
    const SourceLine& l = this->lines[lineIndex];
    return this->files[l.file] + ":" + std::to_string(l.line);
}

// Preprocesses one effect's text into outSource, or leaves the reason in outError and returns
// false.
bool Preprocess(const char* text, size_t length, const char* fileName, const EffectMacro* macros,
                EffectInclude* include, Source& outSource, std::string& outError)
{
    // outSource is reset, so a reused Source starts empty.
    outSource = Source();
    Preprocessor pp(include, outSource);
    // These are defined before the caller's macros, so a caller macro with the same name replaces
    // them.
    pp.Define("KFX", "1");
    pp.Define("KFX_INCLUDE_LEVEL", "0");
    // The macro array ends at the first entry with a null name; a null definition becomes an empty
    // value.
    for (const EffectMacro* m = macros; m && m->name; m++) {
        pp.Define(m->name, m->definition ? m->definition : "");
    }
    if (!pp.Run(text, length, fileName ? fileName : "(effect)", 0)) {
        outError = pp.error;
        return false;
    }
    return true;
}

} // namespace fx
} // namespace gfx
