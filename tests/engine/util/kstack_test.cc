/*
 * Checks that kStack hands pointers back last in, first out. Pop on an empty stack returns null,
 * while Top on an empty stack aborts. Nodes still held when the stack is destroyed must be
 * released.
 */
#include "util/kstack.h"

#include <gtest/gtest.h>

TEST(kStack, PushAndPopAreLastInFirstOut)
{
    int a = 1;
    int b = 2;
    kStack<int*> stack;
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(nullptr, stack.Pop());
    stack.Push(&a);
    stack.Push(&b);
    EXPECT_EQ(&b, stack.Top());
    EXPECT_EQ(&b, stack.Pop());
    EXPECT_EQ(&a, stack.Top());
    EXPECT_EQ(&a, stack.Pop());
    EXPECT_EQ(nullptr, stack.Pop());
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(kStack, DestructorFreesRemainingNodes)
{
    // The leak checker of the sanitizer build sees nodes left behind.
    const char* text = "x";
    kStack<const char*> stack;
    for (int i = 0; i < 10; i++) {
        stack.Push(text);
    }
    // Ten pushes are left on the stack, so its destructor has to free them rather than Pop.
    EXPECT_EQ(text, stack.Top());
}

TEST(kStackDeathTest, TopOfEmptyStackAsserts)
{
    EXPECT_DEATH({ kStack<int*> stack; stack.Top(); }, "");
}
