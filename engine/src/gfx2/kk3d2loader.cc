/*
 * Reads a text mesh: header lines of keywords (type, vertexcomps, counts and one 'g' line per
 * group), then one 'v' line per vertex, one 't' line per triangle and one 'e' line per edge. Bytes
 * pass through a 64 KiB read buffer into one line buffer, which NextToken splits in place, so a
 * token lasts only until the next ReadLine. Open must run first: it parses the header, checks the
 * counts and that enough bytes remain. ReadVertices, ReadIndices and ReadEdges must then follow in
 * that order, since each consumes the next lines.
 */
#include "gfx2/kk3d2loader.h"
#include "gfx2/kvertexcomponents.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{

/// Bytes read from the file at a time.
const int ReadChunk = 1 << 16;

// Carriage returns count as separators, so lines ending in CR LF split the same as lines ending in
// LF.
bool IsSeparator(char c)
{
    return ' ' == c || '\t' == c || '\r' == c || '\n' == c;
}

/// The component bit of a "vertexcomps" word, 0 for other words.
int ComponentOfKeyword(const char* word)
{
    // The table is searched in order and entries without a keyword are skipped; the first exact,
    // case-sensitive match gives the bit.
    for (const kVertexComponentInfo& c : kVertexComponentTable) {
        if (c.keyword && 0 == strcmp(word, c.keyword)) {
            return c.bit;
        }
    }
    return 0;
}

} // namespace

kK3d2Loader::kK3d2Loader() :
    kMeshLoader("kK3d2Loader"),
    tokenPos(nullptr),
    lineNumber(0),
    lineTooLong(false),
    bufferPos(0),
    bufferFill(0)
{
    this->line[0] = 0;
}

//------------------------------------------------------------------------------
bool kK3d2Loader::ReadLine()
{
    if (0 == this->readBuffer.Size()) {
        this->readBuffer.SetFixedSize(ReadChunk);
    }
    int length = 0;
    bool any = false;
    for (;;) {
        if (this->bufferPos == this->bufferFill) {
            this->bufferFill = this->ReadBytes(&this->readBuffer[0], ReadChunk);
            this->bufferPos = 0;
            if (0 == this->bufferFill) {
                break;
            }
        }
        // Set once any byte is consumed, so a last line without a newline still counts, while
        // reaching the end with nothing read returns false.
        any = true;
        const char c = this->readBuffer[this->bufferPos++];
        if ('\n' == c) {
            break;
        }
        // A line may hold exactly MaxLineLength characters; one more is refused. The line number
        // is raised first so the message names the long line, and lineTooLong tells callers it is
        // already reported.
        if (length == MaxLineLength) {
            this->lineTooLong = true;
            this->lineNumber++;
            return this->Reject("has a line (%d) longer than %d characters", this->lineNumber,
                                MaxLineLength);
        }
        this->line[length++] = c;
    }
    this->line[length] = 0;
    this->tokenPos = this->line;
    if (any) {
        this->lineNumber++;
    }
    return any;
}

char* kK3d2Loader::NextToken()
{
    char* p = this->tokenPos;
    while (*p && IsSeparator(*p)) {
        p++;
    }
    if (!*p) {
        this->tokenPos = p;
        return nullptr;
    }
    char* start = p;
    while (*p && !IsSeparator(*p)) {
        p++;
    }
    // The separator after a token becomes its terminator and tokenPos moves past it; at the line's
    // end tokenPos stays on the terminator, so later calls keep returning null. For "v 1 2" the
    // calls give "v", "1", "2", then null.
    if (*p) {
        *p++ = 0;
    }
    this->tokenPos = p;
    return start;
}

bool kK3d2Loader::NextInt(int& outValue)
{
    const char* token = this->NextToken();
    if (!token) {
        return false;
    }
    // Text that is no number gives 0 and trailing characters are ignored ("12abc" gives 12), yet
    // the call succeeds; out-of-range values clamp, so "5000000000" gives INT_MAX.
    const long long value = strtoll(token, nullptr, 10);
    outValue = value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : int(value));
    return true;
}

bool kK3d2Loader::NextFloat(float& outValue)
{
    const char* token = this->NextToken();
    if (!token) {
        return false;
    }
    // from_chars reads the same in every locale; it takes no plus sign.
    if ('+' == *token && '-' != token[1]) {
        token++;
    }
    double value = 0.0;
    const std::from_chars_result r =
        std::from_chars(token, token + strlen(token), value, std::chars_format::general);
    // A token from_chars cannot read, such as "+-1", stores 0 and still returns true; only a
    // missing token fails.
    outValue = (std::errc() == r.ec) ? float(value) : 0.0f;
    return true;
}

bool kK3d2Loader::ReadBodyLine(const char* keyword, int element)
{
    // A long line was already reported by ReadLine, so only the end of the data gets a message
    // here.
    if (!this->ReadLine()) {
        return this->lineTooLong ? false
                                 : this->Fail("ends before its '%s' line %d", keyword, element);
    }
    // Unlike header lines, body lines cannot be blank: the first word must be the keyword.
    const char* first = this->NextToken();
    if (!first || 0 != strcmp(first, keyword)) {
        return this->Fail("line %d: '%s' where '%s' line %d belongs", this->lineNumber,
                          first ? first : "", keyword, element);
    }
    return true;
}

//------------------------------------------------------------------------------
bool kK3d2Loader::ReadHeader()
{
    struct Count
    {
        const char* keyword;
        int* value;
    };
    const Count counts[] = {
        { "numgroups", &this->numGroups },     { "numvertices", &this->numVertices },
        { "numtris", &this->numTriangles },    { "numedges", &this->numEdges },
        { "vertexwidth", &this->fileVertexWidth },
    };
    while (this->ReadLine()) {
        const char* keyword = this->NextToken();
        if (!keyword) {
            continue;
        }
        if (0 == strcmp(keyword, "type")) {
            const char* type = this->NextToken();
            if (!type) {
                return this->Reject("line %d: 'type' without a word", this->lineNumber);
            }
            if (0 != strcmp(type, "k3d2")) {
                kPrintf("kK3d2Loader: In file '%s' invalid type '%s', must be 'k3d2'\n",
                        this->filename.Get(), type);
                return false;
            }
            continue;
        }
        if (0 == strcmp(keyword, "vertexcomps")) {
            // A later vertexcomps line replaces an earlier one; words not in the table add no bit.
            this->fileVertexComponents = 0;
            while (const char* word = this->NextToken()) {
                this->fileVertexComponents |= ComponentOfKeyword(word);
            }
            continue;
        }
        if (0 == strcmp(keyword, "g")) {
            if (this->numGroups <= this->groups.Size()) {
                return this->Reject("line %d: a 'g' line before 'numgroups'", this->lineNumber);
            }
            int g[6];
            for (int& value : g) {
                if (!this->NextInt(value)) {
                    return this->Reject("line %d: a 'g' line needs six numbers", this->lineNumber);
                }
            }
            this->AddGroup(g[0], g[1], g[2], g[3], g[4], g[5]);
            // The header ends at the g line that completes numgroups; the body starts on the next
            // line. Keywords matching nothing below are ignored.
            if (this->groups.Size() == this->numGroups) {
                return true;
            }
            continue;
        }
        for (const Count& count : counts) {
            if (0 == strcmp(keyword, count.keyword)) {
                if (!this->NextInt(*count.value)) {
                    return this->Reject("line %d: '%s' without a number", this->lineNumber,
                                        keyword);
                }
                break;
            }
        }
    }
    // The end of the data, or a line too long (already reported).
    return !this->lineTooLong;
}

bool kK3d2Loader::Open(kFileServer2* fs)
{
    if (!this->OpenData(fs)) {
        this->Close();
        return false;
    }
    // Reset after OpenData so parsing starts with no bytes or line count left from an earlier use.
    this->lineNumber = 0;
    this->lineTooLong = false;
    this->bufferPos = 0;
    this->bufferFill = 0;
    if (!this->ReadHeader() || !this->CheckCounts()) {
        this->Close();
        return false;
    }
    this->numIndices = this->numTriangles * 3;
    if (!kMeshLoader::Open(fs)) {
        this->Close();
        return false;
    }
    // A body line of k numbers takes at least 2k + 2 bytes ("v 1 2 3\n"),
    // so a count the file cannot hold never sizes a buffer.
    const int64_t minBytes = 2 * (int64_t(this->numVertices) * (this->fileVertexWidth + 1) +
                                  int64_t(this->numTriangles) * 4 + int64_t(this->numEdges) * 5);
    const int64_t available = int64_t(this->GetBytesLeft()) + (this->bufferFill - this->bufferPos);
    // A vertex line has fileVertexWidth numbers plus its keyword, each at least one character and
    // a separator; a 't' line has four tokens, an 'e' line five. One byte is forgiven for a last
    // line without a newline. For 2 vertices of width 3, 1 triangle and no edges, minBytes is 2 *
    // (2 * 4 + 4) = 24, so at least 23 bytes must remain.
    if (minBytes - 1 > available) {
        this->Reject("is too short for %d vertices, %d triangles and %d edges", this->numVertices,
                     this->numTriangles, this->numEdges);
        this->Close();
        return false;
    }
    return true;
}

//------------------------------------------------------------------------------
bool kK3d2Loader::ReadVertices(float* buffer, int bufferSize)
{
    k_assert(buffer);
    k_assert(this->file);
    k_assert(bufferSize == this->numVertices * this->vertexWidth * int(sizeof(float)));
    float* out = buffer;
    for (int v = 0; v < this->numVertices; v++) {
        if (!this->ReadBodyLine("v", v)) {
            return false;
        }
        // Components go in table order, not vertexcomps word order, so file values must follow the
        // table. Each file component consumes its width in numbers; only those also in
        // vertexComponents are stored, so with a three-wide component wanted and a two-wide one
        // not, five numbers are read and three written.
        for (const kVertexComponentInfo& c : kVertexComponentTable) {
            if (0 == (this->fileVertexComponents & c.bit)) {
                continue;
            }
            const bool wanted = 0 != (this->vertexComponents & c.bit);
            for (int i = 0; i < c.width; i++) {
                float value = 0.0f;
                if (!this->NextFloat(value)) {
                    return this->Fail("line %d: vertex %d has fewer than %d numbers",
                                      this->lineNumber, v, this->fileVertexWidth);
                }
                if (wanted) {
                    *out++ = value;
                }
            }
        }
    }
    k_assert(out == buffer + this->numVertices * this->vertexWidth);
    return true;
}

bool kK3d2Loader::ReadIndices(void* buffer, int bufferSize)
{
    k_assert(buffer);
    k_assert(this->file);
    k_assert(bufferSize == this->numIndices * ((Index16 == this->indexType) ? 2 : 4));
    // Boxes are extended once over all indices, after every one has passed StoreIndex, so a failed
    // read never extends them.
    this->BeginGroupBoxes();
    for (int t = 0; t < this->numTriangles; t++) {
        if (!this->ReadBodyLine("t", t)) {
            return false;
        }
        for (int i = 0; i < 3; i++) {
            int value = 0;
            if (!this->NextInt(value)) {
                return this->Fail("line %d: triangle %d has fewer than 3 indices",
                                  this->lineNumber, t);
            }
            if (!this->StoreIndex(buffer, t * 3 + i, value)) {
                return false;
            }
        }
    }
    this->ExtendGroupBoxes(static_cast<const uchar*>(buffer), 0, this->numIndices);
    this->FinishGroupBoxes(static_cast<const uchar*>(buffer));
    return true;
}

bool kK3d2Loader::ReadEdges(void* buffer, int bufferSize)
{
    k_assert(buffer);
    k_assert(this->file);
    if (this->numEdges <= 0) {
        return true;
    }
    k_assert(bufferSize == this->numEdges * 8);
    ushort* out = static_cast<ushort*>(buffer);
    for (int e = 0; e < this->numEdges; e++) {
        if (!this->ReadBodyLine("e", e)) {
            return false;
        }
        int values[4];
        for (int& value : values) {
            if (!this->NextInt(value)) {
                return this->Fail("line %d: edge %d has fewer than 4 numbers", this->lineNumber, e);
            }
        }
        // Each edge is checked while still int, before its four values are narrowed to ushort,
        // eight bytes per edge.
        if (!this->CheckEdge(values[0], values[1], values[2], values[3])) {
            return false;
        }
        for (int value : values) {
            *out++ = ushort(value);
        }
    }
    return true;
}
