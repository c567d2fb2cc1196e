/*
 * Tests a context menu that opens beside the mouse. OpenAt first moves the mouse and lets the GUI
 * process it, then creates a menu, adds three entries (one through the addentry script command,
 * two from code) and shows it. The tests check where it is placed and how it is kept on the
 * screen, its modal look without a title bar, its entry buttons, and the right-button release that
 * either selects the entry under the mouse or closes with no selection. A selection sends
 * MenuEntrySelected under the menu's name; both outcomes request the menu to close.
 */
#include "guitestkit.h"
#include "gui/kguicontextmenu.h"
#include "gui/kguiformlayout.h"
#include "gui/kguitextbutton.h"

#include <string>

namespace
{

class kGuiContextMenuTest : public kGuiFixture
{
protected:
    kGuiContextMenuTest()
    {
        // The entry brushes must be in the skin script before the GUI opens, because the entry
        // buttons use them.
        OpenGui(std::string(TestSkinScript) + kGuiWidgetSkinLines());
        this->root = MakeRootWindow();
        this->listener = MakeListener();
    }

    static std::string kGuiWidgetSkinLines()
    {
        return "$s.addbrush menu_n skin 0 160 64 15.86 1 1 1 1\n"
               "$s.addbrush menu_h skin 0 180 64 15.86 1 1 1 1\n";
    }

    /// A menu of three entries opened with the mouse at a point.
    kGuiContextMenu* OpenAt(float x, float y)
    {
        // The move is processed before the menu exists, so the menu sees this mouse position when
        // it opens.
        PushMouseMove(x, y);
        Trigger();
        kGuiContextMenu* menu = static_cast<kGuiContextMenu*>(
            gui->NewWindow("kguicontextmenu", false));
        Run(std::string(menu->GetFullName().Get()) + ".addentry Open");
        menu->AddEntry("Delete");
        menu->AddEntry("Properties");
        menu->Show();
        return menu;
    }

    // Entry buttons are children of the form layout, named Entry0, Entry1 and so on by index.
    kGuiTextButton* Entry(kGuiContextMenu* menu, int i)
    {
        return static_cast<kGuiTextButton*>(
            menu->GetFormLayout()->Find(("Entry" + std::to_string(i)).c_str()));
    }

    void RightRelease(float x, float y)
    {
        PushMouseMove(x, y);
        // A release of button 1, the right button in these tests, at the same point as the move.
        PushButton(false, 1, x, y);
        Trigger();
    }

    kGuiWindow* root = nullptr;
    kGuiTestListener* listener = nullptr;
};

} // namespace

TEST_F(kGuiContextMenuTest, OpensBesideTheMouseAndStaysInsideTheScreen)
{
    // As wide as "Properties" and a little, three entries of 0.02 high.
    const float w = 10 * kRecordingGfxServer::CharWidth + 0.01f;
    kGuiContextMenu* menu = OpenAt(0.5f, 0.5f);
    // The corner sits one pixel right of and below the mouse on a 1024 x 768 screen, so at 1/1024
    // and 1/768; the height is three entries of 0.02.
    ExpectRectNear(rectangle(0.5f + 1.0f / 1024, 0.5f + 1.0f / 768, 0.5f + 1.0f / 1024 + w,
                             0.5f + 1.0f / 768 + 0.06f),
                   menu->GetRect(), "menu");
    EXPECT_TRUE(menu->IsModal());
    EXPECT_FALSE(menu->HasTitleBar());
    EXPECT_EQ(nullptr, menu->Find("CloseButton"));
    kGuiTextButton* second = Entry(menu, 1);
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("Delete", second->GetText());
    EXPECT_STREQ("menu_h", second->GetPressedBrush());
    EXPECT_NEAR(w, second->GetRect().Width(), 1e-5f);
    EXPECT_NEAR(Entry(menu, 0)->GetRect().v1.y, second->GetRect().v0.y, 1e-6f);
    // The first menu is dismissed and a frame processed before the second one opens.
    menu->SetDismissed(true);
    Trigger();

    kGuiContextMenu* corner = OpenAt(0.99f, 0.99f);
    // At 0.99 the menu would pass the screen edge, so it is pushed back to end at 1.0 on both
    // axes: it starts at 1 - w and at 1 - 0.06 = 0.94.
    ExpectRectNear(rectangle(1.0f - w, 0.94f, 1.0f, 1.0f), corner->GetRect(), "in the corner");
}

TEST_F(kGuiContextMenuTest, ARightReleaseChoosesTheEntryUnderTheMouseAndCloses)
{
    kGuiContextMenu* menu = OpenAt(0.3f, 0.3f);
    EXPECT_EQ(-1, menu->GetSelectedIndex());
    const vector2 mid = Entry(menu, 2)->GetScreenSpaceRect().Midpoint();
    RightRelease(mid.x, mid.y);
    EXPECT_EQ(2, menu->GetSelectedIndex());
    EXPECT_EQ(std::vector<std::string>{ menu->GetName() },
              listener->Of(kGuiEvent::MenuEntrySelected));
    EXPECT_TRUE(menu->IsCloseRequested());

    kGuiContextMenu* other = OpenAt(0.3f, 0.3f);
    // (0.9, 0.1) is outside the menu, so nothing is chosen but the menu still closes.
    RightRelease(0.9f, 0.1f);
    EXPECT_EQ(-1, other->GetSelectedIndex());
    EXPECT_TRUE(other->IsCloseRequested());
    // The single MenuEntrySelected event is still the first menu's.
    EXPECT_EQ(1u, listener->Of(kGuiEvent::MenuEntrySelected).size());
}
