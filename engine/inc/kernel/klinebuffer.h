#ifndef K_LINEBUFFER_H
#define K_LINEBUFFER_H
//------------------------------------------------------------------------------
/**
    @class kLineBuffer
    A ring of the last K_NUM_LINES lines of output, read back by the console.
    Text is appended to the current (head) line: a newline ends it, a
    carriage return empties it, and a line that reaches K_LINE_SIZE - 1
    characters wraps onto the next one. When the ring is full the oldest
    (tail) line is dropped. The head line is always the one being written.
*/

/// Lines in the ring.
const int K_NUM_LINES = 256;
/// Characters per line, terminator included.
const int K_LINE_SIZE = 80;

class kLineBuffer
{
public:
    kLineBuffer();
    ~kLineBuffer();

    /// Appends text to the ring; null does nothing.
    void Put(const char* text);
    /// The text of line l, 0 to K_NUM_LINES - 1.
    const char* GetLine(int l) const;
    /// The line written before line l, or -1 when l is the oldest.
    int PrevLine(int l) const;
    /// Stores up to maxLines texts of non-empty lines, newest first; returns
    /// how many it stored.
    int GetLines(const char** outLines, int maxLines) const;
    /// The line being written.
    int GetHeadLine() const;
    /// The oldest line.
    int GetTailLine() const;

private:
    struct Line
    {
        int size;
        char* chars;
        int len;
    };

    kLineBuffer(const kLineBuffer&) = delete;
    kLineBuffer& operator=(const kLineBuffer&) = delete;

    /// Appends to the head line; returns the rest of the text and sets
    /// outEnded when the line was ended by a newline or by filling up.
    const char* AppendToLine(const char* text, bool& outEnded);
    /// Moves the head to a new empty line, dropping the oldest when full.
    void NextLine();

    char* c_buf;
    Line lines[K_NUM_LINES];
    int tailLine;
    int headLine;
};

#endif
