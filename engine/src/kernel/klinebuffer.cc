/*
 * Keeps the last K_NUM_LINES lines of text in a ring over one character block, with K_LINE_SIZE
 * bytes per line. Put splits incoming text into lines at newlines or when a line is full. headLine
 * is the line being written and tailLine is the oldest line kept. GetLines reads the lines back
 * newest first.
 */
#include "kernel/klinebuffer.h"
#include "kernel/ktypes.h"

kLineBuffer::kLineBuffer() :
    c_buf(kNewArray(char, K_NUM_LINES * K_LINE_SIZE)()),
    tailLine(0),
    headLine(0)
{
    k_assert(this->c_buf);
    for (int i = 0; i < K_NUM_LINES; i++) {
        this->lines[i].size = K_LINE_SIZE;
        this->lines[i].chars = this->c_buf + i * K_LINE_SIZE;
        this->lines[i].len = 0;
    }
}

kLineBuffer::~kLineBuffer()
{
    kDeleteArray(this->c_buf);
}

const char* kLineBuffer::AppendToLine(const char* text, bool& outEnded)
{
    Line& line = this->lines[this->headLine];
    outEnded = false;
    for (;;) {
        // A line holds at most size - 1 characters plus the terminator; a full line ends just as a
        // newline would, and the rest of the text goes to the next line.
        if (line.len >= line.size - 1) {
            line.chars[line.len] = 0;
            outEnded = true;
            return text;
        }
        const char c = *text;
        if (c == 0) {
            return text;
        }
        text++;
        if (c == '\n') {
            line.chars[line.len] = 0;
            outEnded = true;
            return text;
        }
        // A carriage return starts the current line over, so "abc\rxy" leaves "xy".
        if (c == '\r') {
            line.len = 0;
            line.chars[0] = 0;
            continue;
        }
        line.chars[line.len++] = c;
        line.chars[line.len] = 0;
    }
}

void kLineBuffer::NextLine()
{
    this->headLine = (this->headLine + 1) % K_NUM_LINES;
    // When the head catches up with the tail, the oldest line is about to be overwritten, so the
    // tail moves on.
    if (this->headLine == this->tailLine) {
        this->tailLine = (this->tailLine + 1) % K_NUM_LINES;
    }
    Line& line = this->lines[this->headLine];
    line.len = 0;
    line.chars[0] = 0;
}

void kLineBuffer::Put(const char* text)
{
    if (!text) {
        return;
    }
    while (*text) {
        bool ended;
        text = this->AppendToLine(text, ended);
        if (!ended) {
            // the line stays open for more text
            return;
        }
        this->NextLine();
    }
}

const char* kLineBuffer::GetLine(int l) const
{
    k_assert(l >= 0);
    k_assert(l < K_NUM_LINES);
    return this->lines[l].chars;
}

int kLineBuffer::PrevLine(int l) const
{
    // -1 marks that the oldest kept line has been reached.
    if (l == this->tailLine) {
        return -1;
    }
    return l == 0 ? K_NUM_LINES - 1 : l - 1;
}

int kLineBuffer::GetLines(const char** outLines, int maxLines) const
{
    k_assert(outLines || maxLines <= 0);
    int num = 0;
    // Example: after Put("ab\ncd") the head line holds "cd" and the line before it holds "ab", so
    // the result is "cd", "ab"; empty lines are skipped and do not count toward maxLines.
    for (int l = this->headLine; l != -1 && num < maxLines; l = this->PrevLine(l)) {
        if (this->lines[l].len > 0) {
            outLines[num++] = this->lines[l].chars;
        }
    }
    return num;
}

int kLineBuffer::GetHeadLine() const
{
    return this->headLine;
}

int kLineBuffer::GetTailLine() const
{
    return this->tailLine;
}
