/*
 * Checks that texture views draw their own part of a texture in their own colour rather than the
 * window colour set in the skin, while a background brush on a view does take that colour.
 * Releasing the texture stops both texture quads from being drawn.
 */
#include "guitestkit.h"
#include "gui/kguiskin.h"
#include "gui/kguitextureview.h"

TEST_F(kGuiWidgetFixture, TextureViewsDrawTheirOwnPartUntintedByTheWindow)
{
    gui->GetSkin()->SetActiveWindowColor(vector4(0.5f, 0.5f, 0.5f, 1.0f));
    kTexture2* tex = gfx->NewTexture("viewtex");
    tex->SetFilename("textures:view.tga");
    kGuiTextureView* a = Add<kGuiTextureView>("kguitextureview", "a",
                                              rectangle(0.1f, 0.1f, 0.3f, 0.3f));
    kGuiTextureView* b = Add<kGuiTextureView>("kguitextureview", "b",
                                              rectangle(0.4f, 0.1f, 0.6f, 0.3f));
    a->SetTexture(tex);
    a->SetUvRect(rectangle(0.0f, 0.0f, 0.5f, 0.5f));
    a->SetColor(vector4(1.0f, 0.8f, 0.6f, 1.0f));
    b->SetTexture(tex);
    b->SetUvRect(rectangle(0.5f, 0.5f, 1.0f, 1.0f));
    b->SetDefaultBrush("button_n");
    RenderOnly();
    // Quads in order: a's texture, b's background brush, then b's texture.
    ASSERT_EQ(3u, gfx->quads.size());
    ExpectQuad(gfx->quads[0], "textures:view.tga", rectangle(0.1f, 0.1f, 0.3f, 0.3f),
               rectangle(0.0f, 0.0f, 0.5f, 0.5f), vector4(1.0f, 0.8f, 0.6f, 1.0f), "a");
    // b's background brush takes the window's colour, its texture does not.
    EXPECT_EQ(vector4(0.5f, 0.5f, 0.5f, 1.0f), gfx->quads[1].color);
    ExpectRectNear(rectangle(0.5f, 0.5f, 1.0f, 1.0f), gfx->quads[2].uv, "b uv");
    EXPECT_EQ(vector4(1, 1, 1, 1), gfx->quads[2].color);
    // Rendering leaves the global colour at white.
    EXPECT_EQ(vector4(1, 1, 1, 1), gui->GetGlobalColor());
    tex->Release();
    RenderOnly();
    // Only b's brush quad remains once the texture is gone.
    EXPECT_EQ(1u, gfx->quads.size()) << "a dead texture is no longer drawn";
}
