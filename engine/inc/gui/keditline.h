#ifndef K_EDITLINE_H
#define K_EDITLINE_H
//------------------------------------------------------------------------------
/**
    @class kEditLine
    A fixed-size editable line of text with a cursor, in insert or overwrite
    mode. The buffer holds size bytes, the terminator included: text beyond
    size - 1 characters is cut, and insertions never write past it (in
    insert mode the last character falls off the end). Characters below 32
    are refused; in file-name mode so are a leading space and
    " * . / : < > ? \ |, so that a name stays inside its folder.
*/
#include "util/kstring.h"

class kEditLine
{
public:
    /// An empty line of size bytes (at least 1).
    explicit kEditLine(int size);
    ~kEditLine();
    kEditLine(const kEditLine&) = delete;
    kEditLine& operator=(const kEditLine&) = delete;

    /// Copies at most size - 1 characters; the cursor goes to 0.
    void SetContent(const char* str);
    const char* GetContent() const;
    int GetSize() const;
    int GetLength() const;
    bool IsEmpty() const;

    bool IsValidChar(char c) const;
    /// Inserts (or overwrites with) a valid character at the cursor.
    void InsertChar(char c);
    void InsertString(const char* str);
    /// Removes the character at the cursor.
    void Delete();
    /// Cursor left and delete, while the character left of the cursor is
    /// not one of the separators.
    void DeleteLeftUntil(const char* separators);

    void CursorLeft();
    void CursorRight();
    void CursorHome();
    void CursorEnd();
    /// Past the spaces left of the cursor, then to the start of that word.
    void WordLeft();
    /// Past spaces, the word and the spaces after it.
    void WordRight();
    int GetCursorPos() const;
    /// The text from after the last space before the cursor up to it.
    kString GetWordBeforeCursor() const;

    void SetOverwrite(bool b);
    bool GetOverwrite() const;
    void ToggleOverwrite();
    void SetFileNameMode(bool b);
    bool GetFileNameMode() const;

private:
    int size;
    char* buffer;
    int cursor;
    bool overwrite;
    bool fileNameMode;
};

//------------------------------------------------------------------------------
inline const char* kEditLine::GetContent() const
{
    return this->buffer;
}

inline int kEditLine::GetSize() const
{
    return this->size;
}

inline bool kEditLine::IsEmpty() const
{
    return 0 == this->buffer[0];
}

inline int kEditLine::GetCursorPos() const
{
    return this->cursor;
}

inline void kEditLine::SetOverwrite(bool b)
{
    this->overwrite = b;
}

inline bool kEditLine::GetOverwrite() const
{
    return this->overwrite;
}

inline void kEditLine::ToggleOverwrite()
{
    this->overwrite = !this->overwrite;
}

inline void kEditLine::SetFileNameMode(bool b)
{
    this->fileNameMode = b;
}

inline bool kEditLine::GetFileNameMode() const
{
    return this->fileNameMode;
}

#endif
