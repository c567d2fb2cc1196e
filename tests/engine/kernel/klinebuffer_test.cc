/*
 * Tests the ring of text lines that Put feeds: text is appended to the open head line, and a
 * newline or the 79th character closes that line and opens the next slot. A carriage return
 * empties the open line. GetTailLine marks the oldest kept slot, and PrevLine walks back toward
 * it, returning -1 past the tail. GetLines copies the non-empty lines newest first, up to a given
 * count.
 */
#include "kernel/klinebuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

class kLineBufferTest : public ::testing::Test
{
protected:
    // The ring is large; keep it off the stack.
    std::unique_ptr<kLineBuffer> ring{new kLineBuffer};

    // Returns a copy of the line still open for writing.
    std::string Head() const { return this->ring->GetLine(this->ring->GetHeadLine()); }
};

} // namespace

TEST_F(kLineBufferTest, StartsEmpty)
{
    EXPECT_EQ(0, this->ring->GetHeadLine());
    EXPECT_EQ(0, this->ring->GetTailLine());
    EXPECT_EQ(-1, this->ring->PrevLine(0));
    const char* lines[4];
    EXPECT_EQ(0, this->ring->GetLines(lines, 4));
    for (int i = 0; i < K_NUM_LINES; i++) {
        EXPECT_STREQ("", this->ring->GetLine(i));
    }
    // Both a null pointer and an empty string leave the ring as it was, so the head stays at 0.
    this->ring->Put(nullptr);
    this->ring->Put("");
    EXPECT_EQ(0, this->ring->GetHeadLine());
}

TEST_F(kLineBufferTest, TextWithoutNewlineStaysOpen)
{
    this->ring->Put("ab");
    this->ring->Put("cd");
    EXPECT_EQ(0, this->ring->GetHeadLine());
    EXPECT_EQ("abcd", Head());
    this->ring->Put("e\nf");
    EXPECT_EQ(1, this->ring->GetHeadLine());
    EXPECT_STREQ("abcde", this->ring->GetLine(0));
    EXPECT_EQ("f", Head());
}

TEST_F(kLineBufferTest, LongOutputWrapsAt79)
{
    this->ring->Put(std::string(100, 'x').c_str());
    EXPECT_EQ(1, this->ring->GetHeadLine());
    EXPECT_EQ(std::string(79, 'x'), this->ring->GetLine(0));
    EXPECT_EQ(std::string(21, 'x'), Head());

    // a newline right behind a full line ends the next one
    this->ring->Put((std::string(58, 'y') + "\nz").c_str());
    EXPECT_EQ(std::string(21, 'x') + std::string(58, 'y'), this->ring->GetLine(1));
    EXPECT_EQ("", std::string(this->ring->GetLine(2)));
    EXPECT_EQ(3, this->ring->GetHeadLine());
    EXPECT_EQ("z", Head());
}

TEST_F(kLineBufferTest, CarriageReturnEmptiesTheLine)
{
    this->ring->Put("ab\rcd\n");
    EXPECT_STREQ("cd", this->ring->GetLine(0));
    EXPECT_EQ(1, this->ring->GetHeadLine());
    EXPECT_EQ("", Head());

    this->ring->Put("progress 10%\rprogress 20%");
    EXPECT_EQ("progress 20%", Head());
}

TEST_F(kLineBufferTest, GetLinesNewestFirstSkippingEmptyOnes)
{
    this->ring->Put("one\n\ntwo\nthree");
    const char* lines[8];
    ASSERT_EQ(3, this->ring->GetLines(lines, 8));
    EXPECT_STREQ("three", lines[0]);
    EXPECT_STREQ("two", lines[1]);
    EXPECT_STREQ("one", lines[2]);

    // The count caps the result from the newest end.
    ASSERT_EQ(2, this->ring->GetLines(lines, 2));
    EXPECT_STREQ("three", lines[0]);
    EXPECT_STREQ("two", lines[1]);
    EXPECT_EQ(0, this->ring->GetLines(lines, 0));
}

TEST_F(kLineBufferTest, ThreeHundredLinesDropTheOldest)
{
    for (int i = 0; i < 300; i++) {
        this->ring->Put(("line " + std::to_string(i) + "\n").c_str());
    }
    // Once the ring is full, the tail is the slot just after the head, and the new head is empty
    // after the last newline. The expectation on lines[K_NUM_LINES - 2] holds only if K_NUM_LINES
    // is 256: 299 - 254 = 45, and the head then sits at 300 % 256 = 44.
    EXPECT_EQ(300 % K_NUM_LINES, this->ring->GetHeadLine());
    EXPECT_EQ((300 + 1) % K_NUM_LINES, this->ring->GetTailLine());
    EXPECT_EQ("", Head());

    const char* lines[K_NUM_LINES];
    // The empty head slot is skipped, so one fewer than K_NUM_LINES comes back.
    ASSERT_EQ(K_NUM_LINES - 1, this->ring->GetLines(lines, K_NUM_LINES));
    EXPECT_STREQ("line 299", lines[0]);
    EXPECT_STREQ("line 298", lines[1]);
    EXPECT_STREQ("line 45", lines[K_NUM_LINES - 2]);

    // the walk back ends at the tail
    int steps = 0;
    // Every slot from the head down to and including the tail is visited once before PrevLine
    // returns -1.
    for (int l = this->ring->GetHeadLine(); l != -1; l = this->ring->PrevLine(l)) {
        steps++;
    }
    EXPECT_EQ(K_NUM_LINES, steps);
    // Index 0 is not the tail here, so PrevLine wraps to the last slot.
    EXPECT_EQ(K_NUM_LINES - 1, this->ring->PrevLine(0));
}

TEST_F(kLineBufferTest, GetLineChecksTheIndex)
{
    // Any out-of-range index aborts. The empty pattern accepts any message.
    EXPECT_DEATH(this->ring->GetLine(-1), "");
    EXPECT_DEATH(this->ring->GetLine(K_NUM_LINES), "");
}
