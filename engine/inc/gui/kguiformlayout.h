#ifndef K_GUIFORMLAYOUT_H
#define K_GUIFORMLAYOUT_H
//------------------------------------------------------------------------------
/**
    @class kGuiFormLayout
    A widget that places its children by attachment rules: an edge of a
    child goes to the form's own edge at an offset, to the opposite edge of
    another widget at an offset, or to a relative position of the form.
    Setting the form's rectangle while it is shown applies every rule, in
    three passes: form and position rules in the order added, the centring
    rules again with the sizes the others gave, then the widget rules. After
    each placed edge the child's size is held between its minimum and
    maximum size by moving the opposite edge. Nothing moves while the form
    is hidden. Rectangles are in the form's coordinates; offsets and
    positions are fractions of the screen.
*/
#include "gui/kguiwidget.h"
#include "kernel/kref.h"
#include "util/karray.h"

class kGuiFormLayout : public kGuiWidget
{
public:
    enum Edge
    {
        Top = 1,
        Bottom = 2,
        Left = 3,
        Right = 4,
        HCenter = 5,
        VCenter = 6,
    };

    kGuiFormLayout();
    ~kGuiFormLayout() override;

    /// The layout pass when shown, then stores the rectangle.
    void SetRect(const rectangle& r) override;

    /// Adds a rule and returns its index.
    int AttachForm(kGuiWidget* widget, Edge edge, float offset);
    int AttachWidget(kGuiWidget* widget, Edge edge, kGuiWidget* other, float offset);
    /// pos is a fraction (0..1) of the form's size.
    int AttachPos(kGuiWidget* widget, Edge edge, float pos);
    /// Removes every rule.
    void ClearAttachRules();
    int GetNumAttachRules() const;
    /// Moves a rule's offset (or position) for the next layout pass.
    void SetAttachRuleOffset(int index, float offset);

    /// "top", "bottom", "left" or "right"; any other text is a fatal error.
    static Edge EdgeFromString(const char* str);

    /// The class module of kguiformlayout.
    static const kClassModule Module;
    /// The script commands of kguiformlayout.
    static void InitCmds(kClass* cl);

protected:
    /// The layout pass over a form rectangle, shown or not: forms that
    /// build their children in OnShow lay them out before the shown flag
    /// is set.
    void Layout(const rectangle& r);

private:
    enum AttachType
    {
        AttachFormType = 0,
        AttachWidgetType = 1,
        AttachPosType = 2,
    };

    struct Attachment
    {
        AttachType type;
        kRef<kGuiWidget> widget;
        kRef<kGuiWidget> other;
        Edge edge;
        float offset;
    };

    int AddRule(AttachType type, kGuiWidget* widget, Edge edge, kGuiWidget* other, float offset);
    /// Places one rule's edge of its child for a form of size (w, h).
    void ApplyRule(const Attachment& rule, float w, float h);
    /// Pass 2: a centring position rule again, others set back unchanged.
    void ReapplyCenterRule(const Attachment& rule, float w, float h);

    kArray<Attachment> attachRules;
};

//------------------------------------------------------------------------------
inline int kGuiFormLayout::GetNumAttachRules() const
{
    return this->attachRules.Size();
}

#endif
