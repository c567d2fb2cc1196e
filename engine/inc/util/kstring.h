#ifndef K_STRING_H
#define K_STRING_H
//------------------------------------------------------------------------------
/**
    @class kString
    The engine's string value type. Texts below 14 characters live inside the
    object, longer ones in one heap block of exactly length + 1 bytes; copying
    copies the text. Get() never returns null: an empty string yields an empty
    text that callers must not write. Texts are 8-bit (Latin-1 inside the
    engine); argument errors are assertion failures.

    Path helpers treat "/", backslash and ":" as separators.
*/
#include "kernel/ktypes.h"

#include <cstring>

template<class TYPE> class kArray;

class kString
{
public:
    kString();
    /// Copies a zero-terminated text; null gives the empty string.
    kString(const char* str);
    kString(const kString& rhs);
    kString(kString&& rhs) noexcept;
    /// Decimal text of an int ("%d").
    explicit kString(int intVal);
    /// Decimal text of a float ("%.6f").
    explicit kString(float floatVal);
    ~kString();

    //--- assignment -----------------------------------------------------------
    /// Does nothing when str is this string's own text.
    kString& operator=(const char* str);
    kString& operator=(const kString& rhs);
    kString& operator=(kString&& rhs) noexcept;
    /// Replaces the text with length bytes of str (up to a zero byte in them).
    void Set(const char* str, int length);
    /// Replaces the text with str; null leaves the string empty.
    void Set(const char* str);
    /// Replaces the text with rhs's text.
    void Assign(const kString& rhs);
    /// Takes rhs's text; this string must hold no heap text.
    void Copy(const kString& rhs);
    /// Frees the text; the string is empty afterwards.
    void Delete();
    void SetInt(int val);
    void SetFloat(float val);
    /// printf-style; output longer than 1023 characters is cut.
    void Format(const char* fmt, ...) K_PRINTF_FORMAT(2, 3);

    //--- reading --------------------------------------------------------------
    /// The text, never null.
    const char* Get() const;
    int Length() const;
    bool IsEmpty() const;
    /// Character i, 0 to Length() inclusive (Length() gives the terminator).
    char operator[](int i) const;
    char& operator[](int i);

    //--- appending ------------------------------------------------------------
    /// Appends count bytes of str (up to a zero byte in them).
    void AppendRange(const char* str, int count);
    void Append(const char* str);
    void Append(const kString& str);
    void AppendInt(int val);
    kString& operator+=(const kString& rhs);

    //--- editing in place -----------------------------------------------------
    void ToUpper();
    /// Replaces every occurrence of c with subst.
    void ReplaceChars(char c, char subst);
    /// Replaces every backslash with "/".
    void ConvertBackslashes();
    /// Removes one final "/" or backslash.
    void StripTrailingSlash();
    /// Cuts the text at index (below Length()).
    void TerminateAtIndex(int index);
    /// Re-encodes 8-bit Latin-1 text as UTF-8.
    void Latin1ToUtf8();
    /// Decodes UTF-8 to Latin-1; code points above 255 and broken sequences
    /// become "?".
    void Utf8ToLatin1();

    //--- paths ----------------------------------------------------------------
    /// The last "/", else the last backslash, else the last ":"; null if none.
    const char* GetLastSlash() const;
    /// The part behind the last separator, or the whole text.
    kString ExtractFileName() const;
    /// The directory part, keeping its trailing separator.
    kString ExtractDirName() const;
    /// The text behind the last ".", or null when there is none or it is empty.
    const char* GetExtension() const;
    /// True when the extension equals ext exactly.
    bool CheckExtension(const char* ext) const;

    //--- searching and slicing ------------------------------------------------
    /// Index of the first c at or after startIndex, or -1.
    int FindCharIndex(unsigned char c, int startIndex) const;
    /// Index of the first occurrence of v at or after startIndex, or -1.
    int IndexOf(const kString& v, int startIndex) const;
    /// numChars characters starting at from.
    kString ExtractRange(int from, int numChars) const;
    /// A copy without the trailing characters that belong to charSet.
    kString TrimRight(const char* charSet) const;
    /// A copy with every non-overlapping matchStr, left to right, replaced.
    kString Substitute(const char* matchStr, const char* substStr) const;
    /// Appends the tokens between runs of whiteSpace characters to outTokens;
    /// returns their number.
    int Tokenize(const char* whiteSpace, kArray<kString>& outTokens) const;
    /// strtok-style tokenisation of this string's own buffer (overwritten with
    /// terminators); one tokenisation at a time in the whole program. Null
    /// after the last token.
    const char* GetFirstToken(const char* whiteSpace);
    const char* GetNextToken(const char* whiteSpace);

private:
    /// Points at the heap text or the local buffer.
    char* Buffer();
    /// Takes len bytes of str as the new text; str may point into the old one.
    void Replace(const char* str, int len);
    /// Ends a tokenisation of this string's buffer, if one is in progress.
    void ForgetTokens();
    /// Copies rhs's text into this empty string.
    void CopyText(const kString& rhs);

    static const int LOCAL_SIZE = 14;

    char* string;
    char localString[LOCAL_SIZE];
    int strLen;
};

bool operator==(const kString& a, const kString& b);
bool operator!=(const kString& a, const kString& b);
kString operator+(const kString& a, const kString& b);

//------------------------------------------------------------------------------
inline const char* kString::Get() const
{
    return this->string ? this->string : this->localString;
}

inline int kString::Length() const
{
    return this->strLen;
}

/// Byte-wise equality; lengths are exact, so they are compared first.
inline bool operator==(const kString& a, const kString& b)
{
    return a.Length() == b.Length() && memcmp(a.Get(), b.Get(), size_t(a.Length())) == 0;
}

inline bool operator!=(const kString& a, const kString& b)
{
    return !(a == b);
}

inline bool kString::IsEmpty() const
{
    return 0 == this->strLen;
}

#endif
