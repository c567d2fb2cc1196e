/*
 * Checks that a text table splits its width between columns by fraction, colours and aligns each
 * column on its own, and reports a fixed height of one line per row. A death test checks that an
 * unknown font stops Show with an error message.
 */
#include "guitestkit.h"
#include "gui/kguitexttable.h"

TEST_F(kGuiWidgetFixture, TextTableDrawsItsColumnsSideBySideInTheirColours)
{
    kGuiTextTable* table = Add<kGuiTextTable>("kguitexttable", "table",
                                              rectangle(0.1f, 0.3f, 0.51f, 0.4f));
    table->SetTableSize(3, 2);
    // SetColAttrs takes column, colour, alignment code and width fraction; the fractions 0.5, 0.25
    // and 0.25 cover the whole width, and codes 0, 1 and 2 come out as Left, Center and Right in
    // the expected cells.
    table->SetNumColAttrs(3);
    const vector4 red(1, 0, 0, 1);
    const vector4 green(0, 1, 0, 1);
    table->SetColAttrs(0, red, 0, 0.5f);
    table->SetColAttrs(1, green, 1, 0.25f);
    table->SetColAttrs(2, green, 2, 0.25f);
    table->SetText(0, 0, "name");
    table->SetText(0, 1, "anna");
    table->SetText(1, 1, "12");
    table->SetText(2, 0, "9\t0");
    table->Show();
    const float h = kRecordingGfxServer::LineHeight;
    // Minimum and maximum height are both two lines, so the table cannot grow or shrink beyond its
    // rows.
    EXPECT_NEAR(2 * h, table->GetMinSize().y, 1e-6f);
    EXPECT_NEAR(2 * h, table->GetMaxSize().y, 1e-6f);

    RenderOnly();
    // Only the four cells given a text are drawn.
    ASSERT_EQ(4u, gfx->texts.size());
    // 0.41 wide less 0.005 at both sides: columns 0.2, 0.1 and 0.1 wide.
    struct Cell
    {
        const char* text;
        vector4 rect;
        uint align;
        vector4 color;
    };
    const Cell cells[] = {
        { "name", vector4(0.105f, 0.3f, 0.305f, 0.3f + h), kGfxServer2::Left, red },
        { "anna", vector4(0.105f, 0.3f + h, 0.305f, 0.3f + 2 * h), kGfxServer2::Left, red },
        { "12", vector4(0.305f, 0.3f + h, 0.405f, 0.3f + 2 * h), kGfxServer2::Center, green },
        { "9\t0", vector4(0.405f, 0.3f, 0.505f, 0.3f + h), kGfxServer2::Right, green },
    };
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(cells[i].text, gfx->texts[i].text);
        EXPECT_TRUE(cells[i].rect.IsEqual(gfx->texts[i].rect, 1e-6f)) << cells[i].text;
        // Every cell also gets ExpandTabs, so "9\t0" is drawn as one text with its tab expanded.
        EXPECT_EQ(cells[i].align | kGfxServer2::ExpandTabs, gfx->texts[i].flags) << cells[i].text;
        EXPECT_EQ(cells[i].color, gfx->texts[i].color) << cells[i].text;
    }
}

using kGuiTextTableDeathTest = kGuiWidgetFixture;

TEST_F(kGuiTextTableDeathTest, AnUnknownFontIsFatalOnShow)
{
    kGuiTextTable* table = Add<kGuiTextTable>("kguitexttable", "table", rectangle(0, 0, 1, 1));
    table->SetFont("Nope");
    // EXPECT_DEATH runs Show in a child process and matches the message as a regular expression.
    EXPECT_DEATH(table->Show(), "kGuiTextView table: Unknown font 'Nope'!");
}
