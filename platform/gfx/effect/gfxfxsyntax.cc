/*
 * Turns the preprocessed lines of a kfx source into an EffectSyntax by recursive descent over a
 * one-token lookahead. Lex reads characters straight from Source::lines through the row/col
 * cursor, Look caches the next token and Next consumes it. The grammar methods use only these,
 * except Program, which drops the lookahead and copies the raw characters of a glsl block. Run
 * hands each top-level declaration to Param, Sampler, Program or Technique, which append to the
 * output in source order. Every failure goes through Fail, which keeps the first message only, so
 * callers just pass false upward.
 */
#include "platform/gfx/effect/gfxfxsyntax.h"
#include "platform/gfx/effect/gfxfxstates.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace gfx
{
namespace fx
{
namespace
{

/// Array sizes above this are taken for a mistake.
const uint32_t MaxArrayElements = 4096;

// Text holds an identifier, the raw characters of a number including any suffix, a string with its
// escapes resolved, or one punctuation character. Line is an index into Source::lines, and an End
// token carries lines.size().
struct Token
{
    enum Kind
    {
        End,
        Ident,
        Number,
        String,
        Punct,
    };
    Kind kind = End;
    std::string text;
    size_t line = 0;
};

struct TypeName
{
    const char* name;
    ParameterClass parameterClass;
    ParameterType type;
    uint32_t rows;
    uint32_t columns;
};

// Rows and columns give the value count per element, so a float4x3 holds 12 default values and a
// float3 holds 3.
const TypeName TypeNames[] = {
    {"bool", PARAMCLASS_SCALAR, PARAMTYPE_BOOL, 1, 1},
    {"int", PARAMCLASS_SCALAR, PARAMTYPE_INT, 1, 1},
    {"float", PARAMCLASS_SCALAR, PARAMTYPE_FLOAT, 1, 1},
    {"float2", PARAMCLASS_VECTOR, PARAMTYPE_FLOAT, 1, 2},
    {"float3", PARAMCLASS_VECTOR, PARAMTYPE_FLOAT, 1, 3},
    {"float4", PARAMCLASS_VECTOR, PARAMTYPE_FLOAT, 1, 4},
    {"float4x4", PARAMCLASS_MATRIX_ROWS, PARAMTYPE_FLOAT, 4, 4},
    {"matrix", PARAMCLASS_MATRIX_ROWS, PARAMTYPE_FLOAT, 4, 4},
    {"float4x3", PARAMCLASS_MATRIX_ROWS, PARAMTYPE_FLOAT, 4, 3},
    {"texture", PARAMCLASS_OBJECT, PARAMTYPE_TEXTURE2D, 1, 1},
    {"texture2D", PARAMCLASS_OBJECT, PARAMTYPE_TEXTURE2D, 1, 1},
    {"textureCUBE", PARAMCLASS_OBJECT, PARAMTYPE_TEXTURECUBE, 1, 1},
};

// Object type names match without regard to case and the rest only exactly, so 'Texture2D' finds
// the texture2D entry while 'Float4' finds nothing.
const TypeName* FindType(const std::string& name)
{
    for (const TypeName& t : TypeNames) {
        const bool object = t.parameterClass == PARAMCLASS_OBJECT;
        if (object ? EqualNoCase(t.name, name.c_str()) : name == t.name) {
            return &t;
        }
    }
    return nullptr;
}

// One parser reads one source once; row and col are its raw cursor, and look is valid only while
// hasLook is set.
class Parser
{
public:
    explicit Parser(const Source& s) : source(s) {}

    bool Run(EffectSyntax& out);
    std::string error;

private:
    //--- lexing -------------------------------------------------------------------
    /// The character at the position, '\n' at a line end, 0 at the end.
    char Peek(size_t ahead = 0) const
    {
        // Lines hold no newline characters, so the end of the current line is reported as '\n',
        // and peeking ahead past it yields 0.
        if (this->row >= this->source.lines.size()) {
            return 0;
        }
        const std::string& text = this->source.lines[this->row].text;
        return this->col + ahead < text.size() ? text[this->col + ahead] : (ahead == 0 ? '\n' : 0);
    }
    void Advance()
    {
        if (this->row >= this->source.lines.size()) {
            return;
        }
        // Stepping off the last character of a line moves to column 0 of the next row, so one
        // Advance consumes the '\n' that Peek reported.
        if (this->col < this->source.lines[this->row].text.size()) {
            this->col++;
        } else {
            this->row++;
            this->col = 0;
        }
    }
    Token Lex();
    // A token is lexed only when first looked at, so the raw cursor sits just past the lookahead
    // token; Program relies on this.
    const Token& Look()
    {
        if (!this->hasLook) {
            this->look = this->Lex();
            this->hasLook = true;
        }
        return this->look;
    }
    // Returns the token Look held and forgets it, so the following Look lexes anew.
    Token Next()
    {
        this->Look();
        this->hasLook = false;
        return this->look;
    }

    //--- checks ---------------------------------------------------------------------
    bool Fail(size_t line, const std::string& why)
    {
        // Only the first error is kept; later failures while unwinding still return false without
        // overwriting it.
        if (this->error.empty()) {
            this->error = this->source.Where(line) + ": " + why;
        }
        return false;
    }
    // Both compare kind and exact text, so keywords and punctuation are case sensitive.
    bool IsPunct(const char* p) { return this->Look().kind == Token::Punct && this->look.text == p; }
    bool IsWord(const char* w) { return this->Look().kind == Token::Ident && this->look.text == w; }
    bool Expect(const char* p)
    {
        if (!this->IsPunct(p)) {
            return this->Fail(this->Look().line, std::string("'") + p + "' expected, found " + this->Describe(this->look));
        }
        this->Next();
        return true;
    }
    bool ExpectIdent(std::string& out, const char* what)
    {
        if (this->Look().kind != Token::Ident) {
            return this->Fail(this->look.line, std::string(what) + " expected, found " + this->Describe(this->look));
        }
        out = this->Next().text;
        return true;
    }
    std::string Describe(const Token& t) const
    {
        switch (t.kind) {
        case Token::End: return "the end of the file";
        case Token::String: return "a string";
        default: return "'" + t.text + "'";
        }
    }

    //--- grammar --------------------------------------------------------------------
    bool Number(double& out);
    bool Values(std::vector<double>& out);
    bool Annotations(std::vector<Annotation>& out);
    bool Param(EffectSyntax& out, bool shared);
    bool Sampler(EffectSyntax& out, int cube);
    bool States(std::vector<StateSyntax>& out);
    bool State(StateSyntax& out);
    bool Program(EffectSyntax& out);
    bool Technique(EffectSyntax& out);
    bool CaptureBlock(std::vector<CodeLine>& out, size_t openLine);

    const Source& source;
    size_t row = 0;
    size_t col = 0;
    Token look;
    bool hasLook = false;
};

// Skips white space across lines, then reads one token; a character that starts no identifier,
// number or string, '/' included, becomes a one-character Punct token.
Token Parser::Lex()
{
    for (;;) {
        const char c = this->Peek();
        // At the end of the source an End token is returned with lines.size() as its line, so
        // errors point past the last line.
        if (c == 0) {
            Token end;
            end.line = this->source.lines.size();
            return end;
        }
        if (!isspace(uint8_t(c))) {
            break;
        }
        this->Advance();
    }
    Token t;
    t.line = this->row;
    const char c = this->Peek();
    if (isalpha(uint8_t(c)) || c == '_') {
        t.kind = Token::Ident;
        while (isalnum(uint8_t(this->Peek())) || this->Peek() == '_') {
            t.text += this->Peek();
            this->Advance();
        }
    } else if (isdigit(uint8_t(c)) || (c == '.' && isdigit(uint8_t(this->Peek(1))))) {
        t.kind = Token::Number;
        for (;;) {
            const char d = this->Peek();
            // Letters and dots are gathered loosely and checked later by Number; a sign is kept
            // only right after an e or E of a non-hex literal, so '1.5e-3' stays one token while
            // '0x1e+2' splits at '+'.
            const bool exponentSign = (d == '+' || d == '-') && !t.text.empty() &&
                                      (t.text.back() == 'e' || t.text.back() == 'E') &&
                                      t.text.compare(0, 2, "0x") != 0;
            if (!(isalnum(uint8_t(d)) || d == '.' || exponentSign)) {
                break;
            }
            t.text += d;
            this->Advance();
        }
    } else if (c == '"') {
        // A string must close on its line; an unclosed one records the error and returns End,
        // which Run checks for.
        t.kind = Token::String;
        this->Advance();
        while (this->Peek() != '"') {
            if (this->Peek() == '\n' || this->Peek() == 0) {
                this->Fail(t.line, "string is not closed on its line");
                t.kind = Token::End;
                return t;
            }
            // Only n and t after a backslash are translated; a backslash before any other
            // character keeps that character, so an escaped quote or backslash is taken literally.
            if (this->Peek() == '\\') {
                this->Advance();
                const char e = this->Peek();
                t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                t.text += this->Peek();
            }
            this->Advance();
        }
        // Steps past the closing quote.
        this->Advance();
    } else {
        t.kind = Token::Punct;
        t.text = c;
        this->Advance();
    }
    return t;
}

// Accepts an optional '-' token, true or false as 1 or 0, or a number token; a trailing f or F is
// dropped unless the text starts with 0x, and the rest must parse completely.
bool Parser::Number(double& out)
{
    bool negative = false;
    if (this->IsPunct("-")) {
        this->Next();
        negative = true;
    }
    if (this->Look().kind == Token::Ident && (this->look.text == "true" || this->look.text == "false")) {
        out = this->Next().text == "true" ? 1.0 : 0.0;
        return true;
    }
    if (this->Look().kind != Token::Number) {
        return this->Fail(this->look.line, "a number expected, found " + this->Describe(this->look));
    }
    Token t = this->Next();
    std::string text = t.text;
    if (!text.empty() && (text.back() == 'f' || text.back() == 'F') && text.compare(0, 2, "0x") != 0) {
        text.pop_back();
    }
    char* end = nullptr;
    double value = 0.0;
    // Hex goes through strtoull, so '0x1F' keeps its F and gives 31; everything else goes through
    // strtod.
    if (text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0) {
        value = double(strtoull(text.c_str(), &end, 16));
    } else {
        value = strtod(text.c_str(), &end);
    }
    // Leftover characters fail the number, so '1.2.3' or '3px' is rejected.
    if (!end || *end) {
        return this->Fail(t.line, "'" + t.text + "' is no number");
    }
    out = negative ? -value : value;
    return true;
}

/// A number, true/false, {list} (nested lists flatten) or type(list).
bool Parser::Values(std::vector<double>& out)
{
    // Lists recurse into Values, so {{1, 2}, {3, 4}} flattens to 1, 2, 3, 4 in order.
    if (this->IsPunct("{")) {
        this->Next();
        if (this->IsPunct("}")) {
            return this->Fail(this->look.line, "empty list");
        }
        for (;;) {
            if (!this->Values(out)) {
                return false;
            }
            if (this->IsPunct(",")) {
                this->Next();
                // A comma may close the list.
                if (this->IsPunct("}")) {
                    break;
                }
                continue;
            }
            break;
        }
        return this->Expect("}");
    }
    // Constructor form: the name must be a known type followed by '(', and its numbers are
    // appended without matching their count to the type, so float4(1, 0) adds two values.
    if (this->Look().kind == Token::Ident && this->look.text != "true" && this->look.text != "false") {
        const Token type = this->Next();
        if (!FindType(type.text) || !this->IsPunct("(")) {
            return this->Fail(type.line, "a value expected, found '" + type.text + "'");
        }
        this->Next();
        for (;;) {
            double v = 0.0;
            if (!this->Number(v)) {
                return false;
            }
            out.push_back(v);
            if (!this->IsPunct(",")) {
                break;
            }
            this->Next();
        }
        return this->Expect(")");
    }
    double v = 0.0;
    if (!this->Number(v)) {
        return false;
    }
    out.push_back(v);
    return true;
}

// Reads an optional <type name = value; ...> block; without '<' nothing is consumed and the result
// is true.
bool Parser::Annotations(std::vector<Annotation>& out)
{
    if (!this->IsPunct("<")) {
        return true;
    }
    this->Next();
    // Reaching the end of the file inside the block fails in ExpectIdent, so the loop cannot run
    // past it.
    while (!this->IsPunct(">")) {
        std::string typeName;
        Annotation a;
        const size_t line = this->Look().line;
        if (!this->ExpectIdent(typeName, "an annotation type")) {
            return false;
        }
        if (typeName == "bool") {
            a.type = PARAMTYPE_BOOL;
        } else if (typeName == "int") {
            a.type = PARAMTYPE_INT;
        } else if (typeName == "float") {
            a.type = PARAMTYPE_FLOAT;
        } else if (typeName == "string") {
            a.type = PARAMTYPE_STRING;
        } else {
            return this->Fail(line, "annotations are bool, int, float or string, not '" + typeName + "'");
        }
        a.number = 0.0f;
        if (!this->ExpectIdent(a.name, "an annotation name") || !this->Expect("=")) {
            return false;
        }
        if (a.type == PARAMTYPE_STRING) {
            if (this->Look().kind != Token::String) {
                return this->Fail(this->look.line, "a string expected for '" + a.name + "'");
            }
            a.text = this->Next().text;
        } else {
            double v = 0.0;
            if (!this->Number(v)) {
                return false;
            }
            // Ints truncate toward zero, so 2.7 becomes 2 and -2.7 becomes -2; a bool becomes 1
            // for any nonzero value.
            a.number = float(a.type == PARAMTYPE_FLOAT ? v : double(int64_t(v)));
            if (a.type == PARAMTYPE_BOOL) {
                a.number = v != 0.0 ? 1.0f : 0.0f;
            }
        }
        if (!this->Expect(";")) {
            return false;
        }
        out.push_back(a);
    }
    this->Next();
    return true;
}

// Called with the type name as lookahead; reads type name [size] : semantic <annotations> =
// defaults; where each part after the name is optional.
bool Parser::Param(EffectSyntax& out, bool shared)
{
    ParamSyntax p;
    p.shared = shared;
    p.line = this->Look().line;
    const std::string typeName = this->Next().text;
    const TypeName* type = FindType(typeName);
    if (!type) {
        return this->Fail(p.line, "unknown type '" + typeName + "'");
    }
    p.parameterClass = type->parameterClass;
    p.type = type->type;
    p.rows = type->rows;
    p.columns = type->columns;
    if (!this->ExpectIdent(p.name, "a parameter name")) {
        return false;
    }
    if (this->IsPunct("[")) {
        this->Next();
        double n = 0.0;
        const size_t line = this->Look().line;
        if (!this->Number(n)) {
            return false;
        }
        // The size must be a whole number from 1 to MaxArrayElements, so [0] and [2.5] fail.
        if (n < 1.0 || n > double(MaxArrayElements) || n != double(uint32_t(n))) {
            return this->Fail(line, "array size of '" + p.name + "' must be 1 to " + std::to_string(MaxArrayElements));
        }
        if (p.parameterClass == PARAMCLASS_OBJECT) {
            return this->Fail(line, "texture arrays are not offered ('" + p.name + "')");
        }
        p.elements = uint32_t(n);
        if (!this->Expect("]")) {
            return false;
        }
    }
    if (this->IsPunct(":")) {
        this->Next();
        if (!this->ExpectIdent(p.semantic, "a semantic")) {
            return false;
        }
    }
    if (!this->Annotations(p.annotations)) {
        return false;
    }
    if (this->IsPunct("=")) {
        this->Next();
        const size_t line = this->Look().line;
        if (p.parameterClass == PARAMCLASS_OBJECT) {
            return this->Fail(line, "texture '" + p.name + "' takes no default");
        }
        if (!this->Values(p.defaults)) {
            return false;
        }
        // Defaults may be fewer than the parameter holds but never more; a float4x3 array of 2
        // takes up to 4 * 3 * 2 = 24 values.
        const size_t total = size_t(p.rows) * p.columns * (p.elements ? p.elements : 1);
        if (p.defaults.size() > total) {
            return this->Fail(line, "default of '" + p.name + "' has " + std::to_string(p.defaults.size()) +
                                        " values, the parameter holds " + std::to_string(total));
        }
        p.hasDefault = true;
    }
    if (!this->Expect(";")) {
        return false;
    }
    out.params.push_back(p);
    return true;
}

// Reads name [index] = value; and sorts the value by its first token.
bool Parser::State(StateSyntax& s)
{
    s.line = this->Look().line;
    if (!this->ExpectIdent(s.name, "a state name")) {
        return false;
    }
    if (this->IsPunct("[")) {
        this->Next();
        double n = 0.0;
        const size_t line = this->Look().line;
        if (!this->Number(n)) {
            return false;
        }
        // Only the range is checked here: whole numbers from 0 to 255.
        if (n < 0.0 || n > 255.0 || n != double(int(n))) {
            return this->Fail(line, "index of '" + s.name + "' is out of range");
        }
        s.index = int(n);
        if (!this->Expect("]")) {
            return false;
        }
    }
    if (!this->Expect("=")) {
        return false;
    }
    ValueSyntax& v = s.value;
    // Order matters: '<' makes a parameter reference, '{' or a non-object type name a list, any
    // other identifier (true, false, a value or program name, or an object type name) a word, and
    // everything else, a leading '-' included, a number.
    if (this->IsPunct("<")) {
        this->Next();
        v.kind = ValueSyntax::ParamRef;
        if (!this->ExpectIdent(v.word, "a parameter name") || !this->Expect(">")) {
            return false;
        }
    } else if (this->IsPunct("{") || (this->Look().kind == Token::Ident && FindType(this->look.text) &&
                                      FindType(this->look.text)->parameterClass != PARAMCLASS_OBJECT)) {
        v.kind = ValueSyntax::List;
        if (!this->Values(v.list)) {
            return false;
        }
    } else if (this->Look().kind == Token::Ident) {
        v.kind = ValueSyntax::Word;
        v.word = this->Next().text;
    } else {
        v.kind = ValueSyntax::Number;
        if (!this->Number(v.number)) {
            return false;
        }
    }
    return this->Expect(";");
}

bool Parser::States(std::vector<StateSyntax>& out)
{
    // Reads a braced list of states; the End check reports a missing '}' before State could report
    // a missing state name.
    if (!this->Expect("{")) {
        return false;
    }
    while (!this->IsPunct("}")) {
        if (this->Look().kind == Token::End) {
            return this->Fail(this->look.line, "'}' missing");
        }
        StateSyntax s;
        if (!this->State(s)) {
            return false;
        }
        out.push_back(s);
    }
    this->Next();
    return true;
}

// Called with the sampler keyword as lookahead; '= sampler_state' before the block and ';' after
// it are both optional.
bool Parser::Sampler(EffectSyntax& out, int cube)
{
    SamplerSyntax s;
    s.cube = cube;
    s.line = this->Look().line;
    this->Next();
    if (!this->ExpectIdent(s.name, "a sampler name")) {
        return false;
    }
    if (this->IsPunct("=")) {
        this->Next();
        if (!this->IsWord("sampler_state")) {
            return this->Fail(this->look.line, "'sampler_state' expected");
        }
        this->Next();
    }
    if (!this->States(s.states)) {
        return false;
    }
    if (this->IsPunct(";")) {
        this->Next();
    }
    out.samplers.push_back(s);
    return true;
}

// Copies the raw characters after the opening brace up to its matching '}', counting nested
// braces, as one CodeLine per source line tagged with its row; the closing brace is left out and
// whatever follows it on that line is lexed normally.
bool Parser::CaptureBlock(std::vector<CodeLine>& out, size_t openLine)
{
    int depth = 1;
    CodeLine current{std::string(), this->row};
    for (;;) {
        const char c = this->Peek();
        if (c == 0) {
            return this->Fail(openLine, "program block is not closed");
        }
        // The text gathered so far becomes a line even when empty, so every source line of the
        // block has its own entry.
        if (c == '\n') {
            out.push_back(current);
            this->Advance();
            current = CodeLine{std::string(), this->row};
            continue;
        }
        if (c == '{') {
            depth++;
        } else if (c == '}' && --depth == 0) {
            this->Advance();
            out.push_back(current);
            return true;
        }
        current.text += c;
        this->Advance();
    }
}

// Reads glsl common { ... } or glsl vertex Name { ... } and glsl fragment Name { ... }; only the
// vertex and fragment kinds carry a name.
bool Parser::Program(EffectSyntax& out)
{
    ProgramSyntax p;
    p.line = this->Next().line;
    std::string kind;
    if (!this->ExpectIdent(kind, "'common', 'vertex' or 'fragment'")) {
        return false;
    }
    if (kind == "common") {
        p.kind = ProgramSyntax::Common;
    } else if (kind == "vertex" || kind == "fragment") {
        p.kind = kind == "vertex" ? ProgramSyntax::Vertex : ProgramSyntax::Fragment;
        if (!this->ExpectIdent(p.name, "a program name")) {
            return false;
        }
    } else {
        return this->Fail(p.line, "glsl blocks are 'common', 'vertex' or 'fragment', not '" + kind + "'");
    }
    // The block is taken as it stands, so no token may be read past '{'.
    if (!this->IsPunct("{")) {
        return this->Fail(this->look.line, "'{' expected after the program's name");
    }
    const size_t openLine = this->look.line;
    // Lex already stepped over '{' when it became the lookahead, so dropping the token leaves the
    // raw cursor at the first character of the block.
    this->hasLook = false;
    if (!this->CaptureBlock(p.code, openLine)) {
        return false;
    }
    out.programs.push_back(p);
    return true;
}

// Reads technique Name <annotations> { pass Name <annotations> { states } ... }, with an optional
// ';' after the closing brace.
bool Parser::Technique(EffectSyntax& out)
{
    TechniqueSyntax t;
    t.line = this->Next().line;
    if (!this->ExpectIdent(t.name, "a technique name") || !this->Annotations(t.annotations) || !this->Expect("{")) {
        return false;
    }
    while (!this->IsPunct("}")) {
        // Reaching the end of the file here fails as "'pass' expected, found the end of the file".
        if (!this->IsWord("pass")) {
            return this->Fail(this->look.line, "'pass' expected, found " + this->Describe(this->look));
        }
        PassSyntax p;
        p.line = this->Next().line;
        if (!this->ExpectIdent(p.name, "a pass name") || !this->Annotations(p.annotations) ||
            !this->States(p.states)) {
            return false;
        }
        t.passes.push_back(p);
    }
    this->Next();
    if (t.passes.empty()) {
        return this->Fail(t.line, "technique '" + t.name + "' has no pass");
    }
    if (this->IsPunct(";")) {
        this->Next();
    }
    out.techniques.push_back(t);
    return true;
}

bool Parser::Run(EffectSyntax& out)
{
    for (;;) {
        const Token& t = this->Look();
        // An unclosed string sets the error while lexing but yields an End token, so the error
        // must be checked before End is taken as success.
        if (!this->error.empty()) {
            return false;
        }
        if (t.kind == Token::End) {
            return true;
        }
        if (t.kind != Token::Ident) {
            return this->Fail(t.line, "a declaration expected, found " + this->Describe(t));
        }
        bool ok = false;
        // The type after 'shared' is checked here, since Param takes the next token as the type
        // name without checking its kind.
        if (t.text == "shared") {
            this->Next();
            if (this->Look().kind != Token::Ident || !FindType(this->look.text)) {
                return this->Fail(this->look.line, "a parameter type expected after 'shared'");
            }
            ok = this->Param(out, true);
        } else if (t.text == "sampler" || t.text == "sampler2D" || t.text == "samplerCUBE") {
            // Plain sampler gives -1, samplerCUBE 1 and sampler2D 0, the values
            // SamplerSyntax::cube uses.
            ok = this->Sampler(out, t.text == "sampler" ? -1 : t.text == "samplerCUBE" ? 1 : 0);
        } else if (t.text == "glsl") {
            ok = this->Program(out);
        } else if (t.text == "technique") {
            ok = this->Technique(out);
        } else if (FindType(t.text)) {
            ok = this->Param(out, false);
        } else {
            return this->Fail(t.line, "unknown type or keyword '" + t.text + "'");
        }
        if (!ok) {
            return false;
        }
    }
}

} // namespace

// outSyntax is reset first so nothing from an earlier call remains; on failure it may still hold
// the declarations read before the error, and outError is written only then.
bool Parse(const Source& source, EffectSyntax& outSyntax, std::string& outError)
{
    outSyntax = EffectSyntax();
    Parser parser(source);
    if (!parser.Run(outSyntax)) {
        outError = parser.error;
        return false;
    }
    return true;
}

} // namespace fx
} // namespace gfx
