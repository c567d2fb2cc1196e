/*
 * Edits one line of text in a fixed buffer of size bytes that always ends in a terminator, with a
 * cursor from 0 to the text length. Insertion shifts or overwrites at the cursor and stops once
 * the line is full, deletion pulls the tail left, and word movement treats spaces as separators.
 * In file-name mode the characters in FileNameRefused and a leading space are refused.
 */
#include "gui/keditline.h"

#include <cstring>

namespace
{

/// Characters a file name typed into the line may not hold.
const char* const FileNameRefused = "\"*./:<>?\\|";

} // namespace

kEditLine::kEditLine(int s) :
    size(s),
    buffer(nullptr),
    cursor(0),
    overwrite(false),
    fileNameMode(false)
{
    k_assert(s > 0);
    this->buffer = kNewArray(char, s);
    // Zeroed so the line starts empty with its terminator in place.
    memset(this->buffer, 0, size_t(s));
}

kEditLine::~kEditLine()
{
    kDeleteArray(this->buffer);
}

void kEditLine::SetContent(const char* str)
{
    k_assert(str);
    // The cursor goes back to the start, not to the end of the new content.
    kStrNCopy(this->buffer, str, size_t(this->size));
    this->cursor = 0;
}

int kEditLine::GetLength() const
{
    return int(strlen(this->buffer));
}

bool kEditLine::IsValidChar(char c) const
{
    // Compared unsigned: Latin-1 letters are above 127.
    if (uchar(c) < 32) {
        return false;
    }
    return !(this->fileNameMode && strchr(FileNameRefused, c));
}

void kEditLine::InsertChar(char c)
{
    // A space at the start of a file name is refused, but spaces later in it are allowed.
    if (!this->IsValidChar(c) || (this->fileNameMode && ' ' == c && 0 == this->cursor)) {
        return;
    }
    // With size 8, last is 7, so the cursor can insert only up to index 6 and the line holds at
    // most 7 characters.
    const int last = this->size - 1;
    // The last byte stays the terminator.
    if (this->cursor >= last) {
        return;
    }
    if (this->overwrite) {
        // Overwriting at the end of the text extends it, so the next byte becomes the new
        // terminator.
        if (0 == this->buffer[this->cursor] && this->cursor + 1 < this->size) {
            this->buffer[this->cursor + 1] = 0;
        }
    } else {
        // Shifts last minus cursor minus 1 bytes one place right, e.g. size 8 and cursor 2 moves
        // indices 2 to 5 to 3 to 6; on a full line the character at index 6 is dropped.
        memmove(this->buffer + this->cursor + 1, this->buffer + this->cursor,
                size_t(last - this->cursor - 1));
    }
    this->buffer[this->cursor] = c;
    this->buffer[last] = 0;
    this->cursor++;
}

void kEditLine::InsertString(const char* str)
{
    k_assert(str);
    for (; *str; str++) {
        this->InsertChar(*str);
    }
}

void kEditLine::Delete()
{
    const int len = this->GetLength();
    if (this->cursor < len) {
        // Moves len minus cursor bytes, the terminator included, so the text closes over the
        // removed character; the cursor stays where it is.
        memmove(this->buffer + this->cursor, this->buffer + this->cursor + 1,
                size_t(len - this->cursor));
    }
}

void kEditLine::DeleteLeftUntil(const char* separators)
{
    k_assert(separators);
    // Deletes characters left of the cursor until one of separators or the start of the line; the
    // separator itself stays.
    while (this->cursor > 0 && !strchr(separators, this->buffer[this->cursor - 1])) {
        this->CursorLeft();
        this->Delete();
    }
}

void kEditLine::CursorLeft()
{
    if (this->cursor > 0) {
        this->cursor--;
    }
}

void kEditLine::CursorRight()
{
    if (this->cursor < this->GetLength()) {
        this->cursor++;
    }
}

void kEditLine::CursorHome()
{
    this->cursor = 0;
}

void kEditLine::CursorEnd()
{
    this->cursor = this->GetLength();
}

void kEditLine::WordLeft()
{
    while (this->cursor > 0 && ' ' == this->buffer[this->cursor - 1]) {
        this->cursor--;
    }
    while (this->cursor > 0 && ' ' != this->buffer[this->cursor - 1]) {
        this->cursor--;
    }
}

void kEditLine::WordRight()
{
    const int len = this->GetLength();
    // Skips leading spaces, then one word, then the spaces after it, so the cursor lands on the
    // start of the next word or at the end.
    while (this->cursor < len && ' ' == this->buffer[this->cursor]) {
        this->cursor++;
    }
    while (this->cursor < len && ' ' != this->buffer[this->cursor]) {
        this->cursor++;
    }
    while (this->cursor < len && ' ' == this->buffer[this->cursor]) {
        this->cursor++;
    }
}

kString kEditLine::GetWordBeforeCursor() const
{
    int start = this->cursor;
    // The word runs from just after the last space before the cursor up to the cursor, e.g. "ls
    // foo" with the cursor at 6 gives "foo"; with the cursor on a space the result is empty.
    while (start > 0 && ' ' != this->buffer[start - 1]) {
        start--;
    }
    kString word;
    word.Set(this->buffer + start, this->cursor - start);
    return word;
}
