/*
 * A string that keeps text shorter than LOCAL_SIZE in localString and longer text in a heap block,
 * with strLen always exact. Replace is the common setter: it copies the new text before the old
 * goes, so the source may point into the string itself. Path helpers, search, substitution and
 * conversion between Latin-1 and UTF-8 build on it. The strtok-style GetFirstToken and
 * GetNextToken share file-level state tied to one owning string, which Delete clears.
 */
#include "util/kstring.h"
#include "util/karray.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace
{

// The one strtok-style tokenisation in progress: the string it belongs to and
// where the next token starts. A string forgets it whenever its buffer goes.
const kString* tokenOwner = nullptr;
// Null means the text holds no further token.
char* tokenNext = nullptr;

// Skips leading separators, ends the token by writing a zero over the next separator and records
// where the following token starts. Example: "  ab cd" returns "ab" with tokenNext at "cd";
// nothing but separators yields null.
char* NextToken(char* from, const char* whiteSpace)
{
    if (!from) {
        return nullptr;
    }
    from += strspn(from, whiteSpace);
    if (*from == 0) {
        return nullptr;
    }
    char* end = from + strcspn(from, whiteSpace);
    if (*end) {
        *end = 0;
        tokenNext = end + 1;
    } else {
        tokenNext = nullptr;
    }
    return from;
}

bool IsContinuation(uchar c)
{
    // Continuation bytes have the form 10xxxxxx.
    return (c & 0xC0) == 0x80;
}

// Bytes a UTF-8 lead byte announces, or 0 when c starts no sequence.
int SequenceLength(uchar c)
{
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    if ((c & 0xFC) == 0xF8) return 5;
    if ((c & 0xFE) == 0xFC) return 6;
    return 0;
}

} // namespace

//------------------------------------------------------------------------------
kString::kString() :
    string(nullptr),
    strLen(0)
{
    // An empty string has no heap block; localString holds just the terminator.
    this->localString[0] = 0;
}

kString::kString(const char* str) :
    kString()
{
    this->Set(str);
}

kString::kString(const kString& rhs) :
    kString()
{
    this->CopyText(rhs);
}

kString::kString(kString&& rhs) noexcept :
    kString()
{
    *this = static_cast<kString&&>(rhs);
}

kString::kString(int intVal) :
    kString()
{
    this->SetInt(intVal);
}

kString::kString(float floatVal) :
    kString()
{
    this->SetFloat(floatVal);
}

kString::~kString()
{
    this->Delete();
}

//------------------------------------------------------------------------------
void kString::ForgetTokens()
{
    // Only the owner clears the state; another string's tokenization is left alone.
    if (tokenOwner == this) {
        tokenOwner = nullptr;
        tokenNext = nullptr;
    }
}

void kString::Delete()
{
    // Cleared before freeing, so tokenNext never points into a freed block.
    this->ForgetTokens();
    if (this->string) {
        kDeleteArray(this->string);
        this->string = nullptr;
    }
    this->localString[0] = 0;
    this->strLen = 0;
}

void kString::Replace(const char* str, int len)
{
    // str may point into this string's own text, so the old text goes last.
    if (len < LOCAL_SIZE) {
        char local[LOCAL_SIZE];
        memcpy(local, str, len);
        this->Delete();
        memcpy(this->localString, local, len);
        this->localString[len] = 0;
    } else {
        char* block = kNewArray(char, len + 1);
        memcpy(block, str, len);
        block[len] = 0;
        this->Delete();
        this->string = block;
    }
    this->strLen = len;
}

char* kString::Buffer()
{
    // The heap block wins when present.
    return this->string ? this->string : this->localString;
}

//------------------------------------------------------------------------------
kString& kString::operator=(const char* str)
{
    // Giving a string its own text changes nothing.
    if (str != this->Get()) {
        this->Set(str);
    }
    return *this;
}

kString& kString::operator=(const kString& rhs)
{
    if (&rhs != this) {
        this->Delete();
        this->Copy(rhs);
    }
    return *this;
}

kString& kString::operator=(kString&& rhs) noexcept
{
    if (&rhs != this) {
        this->Delete();
        // rhs's buffer may move here, so its tokenizer state must go.
        rhs.ForgetTokens();
        if (rhs.string) {
            this->string = rhs.string;
            rhs.string = nullptr;
        } else {
            // strLen + 1 bytes include the terminator.
            memcpy(this->localString, rhs.localString, rhs.strLen + 1);
        }
        this->strLen = rhs.strLen;
        // rhs ends empty whether its block was taken or its local text copied.
        rhs.localString[0] = 0;
        rhs.strLen = 0;
    }
    return *this;
}

void kString::Set(const char* str, int length)
{
    if (!str) {
        this->Delete();
        return;
    }
    k_assert(length >= 0);
    // A zero byte inside the range ends the text, so the length stays true.
    const char* zero = static_cast<const char*>(memchr(str, 0, length));
    // Example: Set("ab\0cd", 5) stores "ab" with length 2.
    const int len = zero ? int(zero - str) : length;
    k_assert2(len < INT_MAX, "kString: text too long");
    this->Replace(str, len);
}

void kString::Set(const char* str)
{
    if (!str) {
        this->Delete();
        return;
    }
    const size_t len = strlen(str);
    k_assert2(len < size_t(INT_MAX), "kString: text too long");
    this->Replace(str, int(len));
}

void kString::Assign(const kString& rhs)
{
    // Deleting first would lose the text on self-assignment.
    if (&rhs != this) {
        this->Delete();
        this->Copy(rhs);
    }
}

void kString::Copy(const kString& rhs)
{
    // Copy expects no heap block; callers Delete first.
    k_assert(0 == this->string);
    this->CopyText(rhs);
}

void kString::CopyText(const kString& rhs)
{
    // The other string's length is exact, so its text is copied as it stands.
    if (&rhs == this) {
        return;
    }
    if (rhs.string) {
        // The heap block is exactly strLen + 1 bytes.
        this->string = kNewArray(char, rhs.strLen + 1);
        memcpy(this->string, rhs.string, rhs.strLen + 1);
    } else {
        memcpy(this->localString, rhs.localString, rhs.strLen + 1);
    }
    this->strLen = rhs.strLen;
}

void kString::SetInt(int val)
{
    this->Format("%d", val);
}

void kString::SetFloat(float val)
{
    // Six decimals: 1.5f becomes "1.500000".
    this->Format("%.6f", val);
}

void kString::Format(const char* fmt, ...)
{
    k_assert(fmt);
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    // vsnprintf cuts output at 1023 characters; on an error the result is empty.
    if (vsnprintf(buf, sizeof(buf), fmt, args) < 0) {
        buf[0] = 0;
    }
    va_end(args);
    this->Set(buf);
}

//------------------------------------------------------------------------------
char kString::operator[](int i) const
{
    // i may equal strLen to read the terminator.
    k_assert((0 <= i) && (i <= strLen));
    return this->Get()[i];
}

char& kString::operator[](int i)
{
    k_assert((0 <= i) && (i <= strLen));
    return this->Buffer()[i];
}


//------------------------------------------------------------------------------
void kString::AppendRange(const char* str, int count)
{
    k_assert(str);
    k_assert(count >= 0);
    // As in Set, a zero byte inside the range ends the appended text.
    const char* zero = static_cast<const char*>(memchr(str, 0, count));
    const int len = zero ? int(zero - str) : count;
    if (len == 0) {
        return;
    }
    if (this->IsEmpty()) {
        this->Replace(str, len);
        return;
    }
    k_assert2(len < INT_MAX - this->strLen, "kString: text too long");
    const int newLen = this->strLen + len;
    // The result still fits locally, so it is appended in place; memmove allows str to overlap
    // localString.
    if (!this->string && newLen < LOCAL_SIZE) {
        memmove(this->localString + this->strLen, str, len);
        this->localString[newLen] = 0;
        this->strLen = newLen;
        return;
    }
    // Build the whole result before the old text goes: str may point into it.
    char local[LOCAL_SIZE];
    // Example: a 10-character text plus 5 characters builds in local when LOCAL_SIZE exceeds 15,
    // else on the heap.
    char* block = newLen < LOCAL_SIZE ? local : kNewArray(char, newLen + 1);
    memcpy(block, this->Get(), this->strLen);
    memcpy(block + this->strLen, str, len);
    block[newLen] = 0;
    this->Delete();
    if (block == local) {
        memcpy(this->localString, local, newLen + 1);
    } else {
        this->string = block;
    }
    this->strLen = newLen;
}

void kString::Append(const char* str)
{
    k_assert(str);
    const size_t len = strlen(str);
    k_assert2(len < size_t(INT_MAX), "kString: text too long");
    this->AppendRange(str, int(len));
}

void kString::Append(const kString& str)
{
    this->AppendRange(str.Get(), str.strLen);
}

void kString::AppendInt(int val)
{
    // 16 bytes hold any 32-bit int, "-2147483648" being 11 characters plus a terminator.
    char buf[16];
    snprintf(buf, sizeof(buf), "%d", val);
    this->Append(buf);
}

kString& kString::operator+=(const kString& rhs)
{
    this->Append(rhs);
    return *this;
}

kString operator+(const kString& a, const kString& b)
{
    kString result(a);
    result.Append(b);
    return result;
}

//------------------------------------------------------------------------------
void kString::ToUpper()
{
    char* buf = this->Buffer();
    for (int i = 0; i < this->strLen; i++) {
        // The byte goes through uchar because toupper takes only EOF or unsigned-char values.
        buf[i] = char(toupper(uchar(buf[i])));
    }
}

void kString::ReplaceChars(char c, char subst)
{
    char* buf = this->Buffer();
    for (int i = 0; i < this->strLen; i++) {
        if (buf[i] == c) {
            buf[i] = subst;
        }
    }
}

void kString::ConvertBackslashes()
{
    this->ReplaceChars('\\', '/');
}

void kString::StripTrailingSlash()
{
    if (this->strLen > 0) {
        // Only one trailing slash or backslash is removed.
        const char last = this->Get()[this->strLen - 1];
        if (last == '/' || last == '\\') {
            this->TerminateAtIndex(this->strLen - 1);
        }
    }
}

void kString::TerminateAtIndex(int index)
{
    // The heap block, if any, keeps its size; only the text is shortened.
    k_assert(0 <= index);
    k_assert(index < this->Length());
    this->Buffer()[index] = 0;
    this->strLen = index;
}

void kString::Latin1ToUtf8()
{
    const uchar* src = reinterpret_cast<const uchar*>(this->Get());
    int high = 0;
    for (int i = 0; i < this->strLen; i++) {
        // Each byte of 0x80 or above becomes two, so counting them gives the new length.
        if (src[i] >= 0x80) {
            high++;
        }
    }
    if (high == 0) {
        return;
    }
    k_assert2(high < INT_MAX - this->strLen, "kString: text too long");
    const int newLen = this->strLen + high;
    char* block = kNewArray(char, newLen + 1);
    int j = 0;
    for (int i = 0; i < this->strLen; i++) {
        const uchar c = src[i];
        if (c >= 0x80) {
            // Example: 0xE9 becomes C3 A9.
            block[j++] = char(0xC0 | (c >> 6));
            block[j++] = char(0x80 | (c & 0x3F));
        } else {
            block[j++] = char(c);
        }
    }
    block[j] = 0;
    // Replace copies the block, so the temporary is freed after it.
    this->Replace(block, newLen);
    kDeleteArray(block);
}

void kString::Utf8ToLatin1()
{
    // Never looks past the text's end, and a sequence ends at the first byte
    // that is no continuation byte, so cut or broken input stays in bounds.
    uchar* buf = reinterpret_cast<uchar*>(this->Buffer());
    const int len = this->strLen;
    int i = 0;
    int j = 0;
    while (i < len) {
        const uchar c = buf[i];
        const int seqLen = SequenceLength(c);
        if (seqLen == 0) {
            // ASCII, or a stray byte that starts no sequence
            buf[j++] = c;
            i++;
            continue;
        }
        int got = 1;
        // The sequence is cut at the text's end or at the first byte that is no continuation byte.
        while (got < seqLen && i + got < len && IsContinuation(buf[i + got])) {
            got++;
        }
        // Only complete two-byte sequences map to a byte: C3 A9 gives 0xE9, while values of 256
        // and up, zero, and other lengths give '?'.
        if (seqLen == 2 && got == 2) {
            // C0 80 (an encoded zero, as Tcl writes it) must not end the text
            const int code = ((c & 0x1F) << 6) | (buf[i + 1] & 0x3F);
            buf[j++] = (code > 0 && code < 256) ? uchar(code) : uchar('?');
        } else {
            buf[j++] = '?';
        }
        // A byte that cut a sequence short is read again as the next lead.
        i += got;
    }
    buf[j] = 0;
    this->strLen = j;
}

//------------------------------------------------------------------------------
const char* kString::GetLastSlash() const
{
    // A backslash is looked for only when no '/' exists, a colon only when neither does: "a\b/c"
    // yields the '/'.
    const char* s = this->Get();
    const char* slash = strrchr(s, '/');
    if (!slash) {
        slash = strrchr(s, '\\');
    }
    if (!slash) {
        slash = strrchr(s, ':');
    }
    return slash;
}

kString kString::ExtractFileName() const
{
    // A text without separators is its own file name.
    const char* slash = this->GetLastSlash();
    if (slash) {
        return kString(slash + 1);
    }
    return *this;
}

kString kString::ExtractDirName() const
{
    kString path(*this);
    const char* slash = path.GetLastSlash();
    // A trailing separator is cut first: "a/b/" becomes "a/b", then "a/", so the result keeps one
    // trailing separator.
    if (slash && slash[1] == 0) {
        path.TerminateAtIndex(int(slash - path.Get()));
        slash = path.GetLastSlash();
    }
    if (slash) {
        path.TerminateAtIndex(int(slash - path.Get()) + 1);
    }
    return path;
}

const char* kString::GetExtension() const
{
    // Example: "x.tar.gz" gives "gz"; a text ending in a dot has none.
    const char* dot = strrchr(this->Get(), '.');
    if (dot && dot[1]) {
        return dot + 1;
    }
    return nullptr;
}

bool kString::CheckExtension(const char* ext) const
{
    k_assert(ext);
    const char* own = this->GetExtension();
    // The comparison is case-sensitive.
    return own && strcmp(own, ext) == 0;
}

//------------------------------------------------------------------------------
int kString::FindCharIndex(unsigned char c, int startIndex) const
{
    // An empty string returns -1 before the index checks.
    if (this->IsEmpty()) {
        return -1;
    }
    k_assert(0 <= startIndex);
    k_assert(startIndex < this->Length());
    const char* s = this->Get();
    // memchr is bounded by strLen, not by the terminator.
    const void* hit = memchr(s + startIndex, c, this->strLen - startIndex);
    return hit ? int(static_cast<const char*>(hit) - s) : -1;
}

int kString::IndexOf(const kString& v, int startIndex) const
{
    k_assert(0 <= startIndex && startIndex <= Length() - 1);
    k_assert(!v.IsEmpty());
    const char* s = this->Get();
    const char* hit = strstr(s + startIndex, v.Get());
    return hit ? int(hit - s) : -1;
}

kString kString::ExtractRange(int from, int numChars) const
{
    k_assert(0 <= from && 0 <= numChars);
    k_assert(from <= this->strLen);
    k_assert((from + numChars) <= this->strLen);
    kString result;
    // Set stops at any zero byte inside the range.
    result.Set(this->Get() + from, numChars);
    return result;
}

kString kString::TrimRight(const char* charSet) const
{
    k_assert(charSet);
    const char* s = this->Get();
    int end = this->strLen;
    // Example: "ab \n" with charSet " \n" gives "ab".
    while (end > 0 && strchr(charSet, s[end - 1])) {
        end--;
    }
    kString result;
    result.Set(s, end);
    return result;
}

kString kString::Substitute(const char* matchStr, const char* substStr) const
{
    k_assert(matchStr && substStr);
    const size_t matchLen = strlen(matchStr);
    if (matchLen == 0) {
        // Nothing to look for; searching for it would never advance.
        return *this;
    }
    const size_t substLen = strlen(substStr);
    const char* text = this->Get();

    // Size the result first, so a text with many hits is copied once.
    size_t newLen = 0;
    // Example: "a-b-c" with "-" replaced by "--" gives 1 + 2 + 1 + 2 + 1 = 7.
    const char* from = text;
    const char* hit;
    while ((hit = strstr(from, matchStr)) != nullptr) {
        newLen += size_t(hit - from) + substLen;
        from = hit + matchLen;
    }
    newLen += strlen(from);
    k_assert2(newLen < size_t(INT_MAX), "kString: text too long");

    char* block = kNewArray(char, newLen + 1);
    char* to = block;
    from = text;
    while ((hit = strstr(from, matchStr)) != nullptr) {
        memcpy(to, from, size_t(hit - from));
        to += hit - from;
        memcpy(to, substStr, substLen);
        to += substLen;
        from = hit + matchLen;
    }
    // strcpy copies the tail together with the terminator.
    strcpy(to, from);

    kString result;
    // Replace copies the block, so the temporary is freed after it.
    result.Replace(block, int(newLen));
    kDeleteArray(block);
    return result;
}

int kString::Tokenize(const char* whiteSpace, kArray<kString>& outTokens) const
{
    k_assert(whiteSpace);
    // A copy, since this string may itself live in outTokens, which can grow.
    const kString copy(*this);
    const char* buf = copy.Get();
    int numTokens = 0;
    // Tokens are appended to outTokens without clearing it, and the count covers this call only.
    while (*buf) {
        buf += strspn(buf, whiteSpace);
        if (*buf == 0) {
            break;
        }
        const size_t len = strcspn(buf, whiteSpace);
        kString token;
        token.Set(buf, int(len));
        outTokens.Append(token);
        numTokens++;
        buf += len;
    }
    return numTokens;
}

const char* kString::GetFirstToken(const char* whiteSpace)
{
    k_assert(whiteSpace);
    // Starting anew drops any other string's tokenization.
    tokenOwner = nullptr;
    tokenNext = nullptr;
    char* token = NextToken(this->Buffer(), whiteSpace);
    if (token) {
        tokenOwner = this;
        // The buffer now ends behind the first token.
        this->strLen = int(strlen(this->Get()));
    }
    return token;
}

const char* kString::GetNextToken(const char* whiteSpace)
{
    k_assert(whiteSpace);
    // Only the string that began the tokenization may continue it.
    if (tokenOwner != this) {
        return nullptr;
    }
    char* token = NextToken(tokenNext, whiteSpace);
    if (!token) {
        // With no token left, the state is cleared.
        tokenOwner = nullptr;
        tokenNext = nullptr;
    }
    return token;
}
