/*
 * Tests the form layout, which places its children by rules each time its rectangle is set. Form
 * rules put an edge at an offset from the form's matching edge, position rules put it at a
 * fraction of the form's size, and widget rules put it against another child's edge. Child creates
 * a widget inside the form with a start rectangle. The tests check min and max sizes, edges that
 * cross, widget rules running after the others in the order they were added, re-centring, a hidden
 * form that moves nothing, and the script commands with their edge names.
 */
#include "guitestkit.h"
#include "gui/kguiformlayout.h"
#include "kernel/kkernelserver.h"

namespace
{

class kGuiFormLayoutTest : public kGuiFixture
{
protected:
    kGuiFormLayoutTest()
    {
        kKernelServer* ks = kernel.Get();
        // The form lives at /usr/form in the kernel's name tree; Child puts widgets under it.
        this->form = static_cast<kGuiFormLayout*>(ks->New("kguiformlayout", "/usr/form"));
    }

    kGuiWidget* Child(const char* name, const rectangle& r = rectangle(0, 0, 1, 1))
    {
        kKernelServer* ks = kernel.Get();
        // With the form as current directory, the new widget becomes its child; the directory is
        // restored at once.
        ks->PushCwd(this->form);
        kGuiWidget* w = static_cast<kGuiWidget*>(ks->New("kguiwidget", name));
        ks->PopCwd();
        w->SetRect(r);
        return w;
    }

    kGuiFormLayout* form = nullptr;
};

} // namespace

TEST_F(kGuiFormLayoutTest, FormAndPositionRulesPlaceEdgesWithinTheSizeLimits)
{
    kGuiWidget* all = Child("all");
    form->AttachForm(all, kGuiFormLayout::Top, 0.01f);
    form->AttachForm(all, kGuiFormLayout::Bottom, 0.01f);
    form->AttachForm(all, kGuiFormLayout::Left, 0.01f);
    form->AttachForm(all, kGuiFormLayout::Right, 0.01f);
    kGuiWidget* minimum = Child("minimum", rectangle(0, 0, 0.1f, 0.1f));
    minimum->SetMinSize(vector2(0.2f, 0.1f));
    form->AttachForm(minimum, kGuiFormLayout::Left, 0.05f);
    // Its top goes below its bottom: the bottom follows (minimum height 0).
    kGuiWidget* pos = Child("pos", rectangle(0, 0, 0.1f, 0.1f));
    form->AttachPos(pos, kGuiFormLayout::Top, 0.5f);
    form->AttachPos(pos, kGuiFormLayout::Right, 0.5f);
    // An opposite edge on the wrong side collapses to zero size.
    kGuiWidget* collapsed = Child("collapsed", rectangle(0.1f, 0, 0.2f, 0.1f));
    form->AttachForm(collapsed, kGuiFormLayout::Left, 0.3f);

    form->SetRect(rectangle(0.2f, 0.2f, 0.7f, 0.6f));
    // Child rectangles are relative to the 0.5 x 0.4 form, so 0.01 in from each edge gives right
    // 0.49 and bottom 0.39.
    ExpectRectNear(rectangle(0.01f, 0.01f, 0.49f, 0.39f), all->GetRect(), "all");
    // Left moves to 0.05 and the width 0.1 is raised to the minimum 0.2, so right is 0.25.
    ExpectRectNear(rectangle(0.05f, 0, 0.25f, 0.1f), minimum->GetRect(), "minimum");
    // Top at 0.5 of 0.4 = 0.2 passes the old bottom 0.1, so the bottom follows to 0.2; right at
    // 0.5 of 0.5 = 0.25.
    ExpectRectNear(rectangle(0, 0.2f, 0.25f, 0.2f), pos->GetRect(), "pos");
    // Left 0.3 passes the old right 0.2, so right moves to 0.3 and the width becomes 0.
    ExpectRectNear(rectangle(0.3f, 0, 0.3f, 0.1f), collapsed->GetRect(), "collapsed");
    ExpectRectNear(rectangle(0.2f, 0.2f, 0.7f, 0.6f), form->GetRect(), "form");
}

TEST_F(kGuiFormLayoutTest, WidgetRulesRunLastAndChainFromLeftToRight)
{
    kGuiWidget* buttons[3] = { Child("b0"), Child("b1"), Child("b2") };
    for (kGuiWidget* b : buttons) {
        b->SetMinSize(vector2(0.1f, 0.0f));
        b->SetMaxSize(vector2(0.1f, 1.0f));
    }
    // Added before the rule that places b0: widget rules still see b0 placed.
    form->AttachWidget(buttons[1], kGuiFormLayout::Left, buttons[0], 0.005f);
    form->AttachWidget(buttons[2], kGuiFormLayout::Left, buttons[1], 0.005f);
    form->AttachForm(buttons[0], kGuiFormLayout::Left, 0.0f);
    form->SetRect(rectangle(0, 0, 1, 1));
    // b0 spans 0 to 0.1, b1 0.105 to 0.205, b2 0.21 to 0.31, each kept 0.1 wide by its limits.
    EXPECT_NEAR(0.31f, buttons[2]->GetRect().v1.x, 1e-5f);
    EXPECT_NEAR(0.21f, buttons[2]->GetRect().v0.x, 1e-5f);

    // Without limits a left rule moves only x0.
    kGuiWidget* free = Child("free", rectangle(0.5f, 0, 0.9f, 0.1f));
    form->AttachWidget(free, kGuiFormLayout::Left, buttons[2], 0.0f);
    form->SetRect(rectangle(0, 0, 1, 1));
    // Left goes to b2's right edge 0.31; right stays at 0.9.
    ExpectRectNear(rectangle(0.31f, 0, 0.9f, 0.1f), free->GetRect(), "free");
}

TEST_F(kGuiFormLayoutTest, WidgetRuleOnAWidgetPlacedByALaterWidgetRuleSeesTheOldPosition)
{
    kGuiWidget* a = Child("a", rectangle(0, 0, 0.1f, 0.1f));
    kGuiWidget* b = Child("b", rectangle(0, 0, 0.1f, 0.1f));
    kGuiWidget* c = Child("c", rectangle(0, 0, 0.1f, 0.1f));
    for (kGuiWidget* w : { a, b, c }) {
        w->SetMinSize(vector2(0.1f, 0.1f));
        w->SetMaxSize(vector2(0.1f, 0.1f));
    }
    form->AttachForm(a, kGuiFormLayout::Left, 0.2f);
    // This rule is added before b's, so it runs while b still has its old rectangle.
    form->AttachWidget(c, kGuiFormLayout::Left, b, 0.0f);
    form->AttachWidget(b, kGuiFormLayout::Left, a, 0.0f);
    form->SetRect(rectangle(0, 0, 1, 1));
    EXPECT_NEAR(0.3f, b->GetRect().v0.x, 1e-5f);
    // c took b's old right edge 0.1; b itself went to a's right edge 0.3.
    EXPECT_NEAR(0.1f, c->GetRect().v0.x, 1e-5f);
}

TEST_F(kGuiFormLayoutTest, CentredChildIsCentredAgainWithTheSizeLaterRulesGaveIt)
{
    kGuiWidget* w = Child("centred", rectangle(0, 0, 0.2f, 0.1f));
    form->AttachPos(w, kGuiFormLayout::HCenter, 0.5f);
    form->SetRect(rectangle(0, 0, 0.8f, 0.5f));
    // Centred at 0.5 of the 0.8 width, so at 0.4 with width 0.2: 0.3 to 0.5.
    ExpectRectNear(rectangle(0.3f, 0, 0.5f, 0.1f), w->GetRect(), "centred");

    kGuiWidget* v = Child("widened", rectangle(0, 0, 0.2f, 0.1f));
    form->AttachPos(v, kGuiFormLayout::HCenter, 0.5f);
    form->AttachPos(v, kGuiFormLayout::Right, 0.875f);
    form->SetRect(rectangle(0, 0, 0.8f, 0.5f));
    // Centring first gives 0.3 to 0.5; the right rule moves right to 0.875 × 0.8 = 0.7, making it
    // 0.4 wide; centring again at 0.4 gives 0.2 to 0.6.
    ExpectRectNear(rectangle(0.2f, 0, 0.6f, 0.1f), v->GetRect(), "widened");
}

TEST_F(kGuiFormLayoutTest, HiddenFormStoresItsRectangleWithoutMovingChildren)
{
    kGuiWidget* w = Child("w", rectangle(0.5f, 0.5f, 0.6f, 0.6f));
    form->AttachForm(w, kGuiFormLayout::Top, 0.0f);
    // Hidden, so setting the rectangle stores it and moves no child.
    form->SetShown(false);
    form->SetRect(rectangle(0, 0, 0.4f, 0.4f));
    ExpectRectNear(rectangle(0.5f, 0.5f, 0.6f, 0.6f), w->GetRect(), "hidden");
    ExpectRectNear(rectangle(0, 0, 0.4f, 0.4f), form->GetRect(), "form");
}

TEST_F(kGuiFormLayoutTest, ScriptCommandsAddRulesByEdgeName)
{
    Child("w", rectangle(0, 0, 0.1f, 0.1f));
    Child("o", rectangle(0, 0, 0.1f, 0.1f));
    // Each attach command returns the index of the rule it added: 0, 1 and 2.
    EXPECT_EQ("0 1 2",
              Run("set f /usr/form\n"
                  "list [$f.attachform /usr/form/w top 0.1] "
                  "[$f.attachwidget /usr/form/w left /usr/form/o 0.05] "
                  "[$f.attachpos /usr/form/w bottom 0.5]"));
    form->SetRect(rectangle(0, 0, 1, 1));
    // Top 0.1; left is o's right 0.1 plus 0.05 = 0.15, which passes the old right 0.1 so that edge
    // follows; bottom is 0.5 of 1.
    ExpectRectNear(rectangle(0.15f, 0.1f, 0.15f, 0.5f),
               static_cast<kGuiWidget*>(kernel->Lookup("/usr/form/w"))->GetRect(), "w");
}

using kGuiFormLayoutDeathTest = kGuiFormLayoutTest;

TEST_F(kGuiFormLayoutDeathTest, UnknownEdgeNameIsFatal)
{
    Child("w");
    // Edge names are lower case; any other spelling ends the program with this message.
    EXPECT_DEATH(Run("/usr/form.attachform /usr/form/w Top 0.1"),
                 "kGuiFormLayout: invalid Edge type string 'Top'");
}
