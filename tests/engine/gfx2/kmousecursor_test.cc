/*
 * Checks that mouse cursors copy their filename, hotspot and texture, and that each copy holds its
 * own texture reference, giving it up when overwritten or destroyed. Assigning a cursor to itself,
 * directly or through the graphics server, must leave the count unchanged.
 */
#include "gfx2/kmousecursor.h"
#include "gfxtestkit.h"

#include <gtest/gtest.h>

namespace
{

class kMouseCursorTest : public kGfxFixture
{
protected:
    void SetUp() override
    {
        kGfxFixture::SetUp();
        tex = static_cast<kTexture2*>(kernel->New("ktexture2", "/usr/cursor"));
    }

    kTexture2* tex = nullptr;
};

TEST_F(kMouseCursorTest, CopiesHoldTheirOwnReference)
{
    kMouseCursor a;
    EXPECT_EQ(nullptr, a.GetTexture());
    a.SetFilename("textures:cursor.dds");
    a.SetHotspotX(3);
    a.SetHotspotY(4);
    a.SetTexture(tex);
    // The count is 2: the creator's reference plus the cursor's.
    EXPECT_EQ(2, tex->GetRefCount());
    {
        kMouseCursor b(a);
        EXPECT_EQ(3, tex->GetRefCount());
        kMouseCursor c;
        c = b;
        EXPECT_EQ(4, tex->GetRefCount());
        EXPECT_STREQ("textures:cursor.dds", c.GetFilename().Get());
        EXPECT_EQ(3, c.GetHotspotX());
        EXPECT_EQ(4, c.GetHotspotY());
        EXPECT_EQ(tex, c.GetTexture());
        // Assigning a cursor without texture gives the old one back.
        c = kMouseCursor();
        EXPECT_EQ(3, tex->GetRefCount());
        EXPECT_TRUE(c.GetFilename().IsEmpty());
    }
    EXPECT_EQ(2, tex->GetRefCount());
    a.SetTexture(nullptr);
    EXPECT_EQ(1, tex->GetRefCount());
}

TEST_F(kMouseCursorTest, SelfAssignmentKeepsTheTexture)
{
    kMouseCursor a;
    a.SetFilename("cursor.dds");
    a.SetTexture(tex);
    // Dropping the creator's reference leaves the cursor as the only holder, so the count of 1 is
    // the cursor's own.
    tex->Release();
    ASSERT_EQ(1, tex->GetRefCount());
    kMouseCursor& same = a;
    a = same;
    ASSERT_EQ(tex, a.GetTexture());
    EXPECT_EQ(1, tex->GetRefCount());
    EXPECT_STREQ("cursor.dds", a.GetFilename().Get());

    // The server's cursor set from itself.
    gfx->SetMouseCursor(a);
    a.SetTexture(nullptr);
    gfx->SetMouseCursor(gfx->GetMouseCursor());
    ASSERT_EQ(tex, gfx->GetMouseCursor().GetTexture());
    EXPECT_EQ(1, tex->GetRefCount());
}

TEST_F(kMouseCursorTest, DestructionReleasesTheTexture)
{
    kRef<kTexture2> watch(tex);
    {
        kMouseCursor a;
        a.SetTexture(tex);
        tex->Release();
    }
    // The cursor held the last reference, so destroying it freed the texture and watch no longer
    // points at a live object.
    EXPECT_FALSE(watch.IsValid());
}

} // namespace
