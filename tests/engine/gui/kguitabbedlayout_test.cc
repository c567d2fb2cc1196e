/*
 * Tests a tabbed layout created with three tabs by the fixture constructor. ShownForms and
 * OnButtons encode each tab's form visibility and button state as one '0' or '1' per tab, in tab
 * order, so "100" means only tab 0. Tests press the buttons by screen position, change the tab
 * count, and issue the same calls as script commands, checking that bad indices and counts are
 * logged and refused.
 */
#include "guitestkit.h"
#include "gui/kguicheckbutton.h"
#include "gui/kguitabbedlayout.h"
#include "kernel/kkernelserver.h"

#include <string>

namespace
{

class kGuiTabbedLayoutTest : public kGuiWidgetFixture
{
protected:
    kGuiTabbedLayoutTest()
    {
        this->tabs = Add<kGuiTabbedLayout>("kguitabbedlayout", "tabs",
                                           rectangle(0.1f, 0.1f, 0.7f, 0.7f));
        this->tabs->SetNumTabs(3);
        this->tabs->Show();
    }

    /// Which child forms are shown, as a string of 0 and 1.
    std::string ShownForms()
    {
        std::string s;
        for (int i = 0; i < tabs->GetNumTabs(); i++) {
            s += tabs->GetChildLayoutAt(i)->IsShown() ? '1' : '0';
        }
        return s;
    }

    std::string OnButtons()
    {
        std::string s;
        for (int i = 0; i < tabs->GetNumTabs(); i++) {
            s += tabs->GetTabButtonAt(i)->GetState() ? '1' : '0';
        }
        return s;
    }

    kGuiTabbedLayout* tabs = nullptr;
};

} // namespace

TEST_F(kGuiTabbedLayoutTest, OnlyTheChosenTabsFormIsShown)
{
    // Tab 0 is active right after Show.
    EXPECT_EQ("100", ShownForms());
    EXPECT_EQ("100", OnButtons());
    // Tab buttons side by side at their brush's size (0.1 x 0.03), the
    // forms below them.
    ExpectRectNear(rectangle(0.1f, 0.0f, 0.2f, 0.03f), tabs->GetTabButtonAt(1)->GetRect(), "tab");
    ExpectRectNear(rectangle(0.0f, 0.03f, 0.6f, 0.6f), tabs->GetChildLayoutAt(0)->GetRect(),
                   "form");
    EXPECT_NEAR(0.3f, tabs->GetChildLayoutAt(0)->GetMinSize().x, 1e-5f);

    // The layout starts at 0.1 on screen, so x 0.35 lies at 0.25 inside it, in button 2 (0.2 to
    // 0.3), and y 0.115 lies at 0.015, within the button row.
    Press(0.35f, 0.115f);
    EXPECT_EQ(2, tabs->GetActiveTab());
    EXPECT_EQ("001", ShownForms());
    EXPECT_EQ("001", OnButtons());
    // Pressing the open tab again keeps it open.
    Release(0.35f, 0.115f);
    Press(0.35f, 0.115f);
    EXPECT_EQ("001", OnButtons());

    // Hiding and showing again keeps the chosen tab.
    tabs->Hide();
    tabs->Show();
    EXPECT_EQ("001", ShownForms());
}

TEST_F(kGuiTabbedLayoutTest, NewTabsReplaceTheOldWithEverythingInThem)
{
    kGuiWidget* content = NewChild<kGuiWidget>(tabs->GetChildLayoutAt(1), "kguilabel", "content");
    kRef<kGuiWidget> ref(content);
    // Rebuilding with two tabs destroys the old tabs together with the label inside form 1, so the
    // reference becomes invalid; the remaining names are made again, so ChildForm1 still exists
    // and TabButton2 does not.
    tabs->SetNumTabs(2);
    EXPECT_FALSE(ref.IsValid());
    EXPECT_EQ(2, tabs->GetNumTabs());
    EXPECT_EQ(nullptr, tabs->Find("TabButton2"));
    EXPECT_NE(nullptr, tabs->Find("ChildForm1"));
}

TEST_F(kGuiTabbedLayoutTest, ScriptsChooseTabsAndBadIndicesAreRefused)
{
    const std::string t = tabs->GetFullName().Get();
    EXPECT_EQ("3", Run(t + ".getnumtabs"));
    Run(t + ".setactivetab 1");
    EXPECT_EQ("1", Run(t + ".getactivetab"));
    EXPECT_EQ("010", ShownForms());
    EXPECT_EQ(std::string(tabs->GetChildLayoutAt(2)->GetFullName().Get()),
              Run(t + ".getchildlayoutat 2"));
    EXPECT_EQ(std::string(tabs->GetTabButtonAt(0)->GetFullName().Get()),
              Run(t + ".gettabbuttonat 0"));
    // Index 5 is out of range: the call is logged and tab 1 stays active.
    Run(t + ".setactivetab 5");
    EXPECT_TRUE(kernel.log.Contains("no tab 5 (3 tabs)"));
    EXPECT_EQ(1, tabs->GetActiveTab());
    // An out-of-range index answers with the text "null".
    EXPECT_EQ("null", Run(t + ".getchildlayoutat -1"));
    // A count of 0 is logged and refused, and the three tabs stay.
    Run(t + ".setnumtabs 0");
    EXPECT_TRUE(kernel.log.Contains("setnumtabs: 0 tabs refused"));
    EXPECT_EQ(3, tabs->GetNumTabs());
}
