/*
 * Places child widgets inside a form by attach rules, each fixing one edge of one child. An edge
 * can be attached to the form's edge at an offset, to the facing edge of another child, or at a
 * fraction of the form's width or height; the fractional kind can also centre a child. Rules keep
 * their insertion order, and their indices are returned so a caller can change an offset later.
 * Layout, run by SetRect while the form is shown, applies form and fraction rules first, then
 * centring rules again, then rules that refer to other children, so those rules read rectangles
 * already placed. After each edge is set, the child's min and max size push the opposite edge back
 * into range.
 */
#include "gui/kguiformlayout.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

#include <cstring>

namespace
{

// Registers the class with the kernel server under "kguiwidget" and adds its script commands.
bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiFormLayout");
    cl->SetInstanceSize(sizeof(kGuiFormLayout));
    ks->AddClass("kguiwidget", cl);
    kGuiFormLayout::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiFormLayout);
}

const int RuleTableGrow = 16;

/// Holds the span lo..hi between minSize and maxSize by moving the edge
/// that was not placed: hi after lo was placed (placed < 0), lo after hi
/// (placed > 0), both about the centre after a centring (placed == 0).
void LimitSpan(float& lo, float& hi, float minSize, float maxSize, int placed)
{
    // A span already within range is left untouched. Example: lo 0.1, hi 0.2 and minSize 0.15 with
    // placed -1 give hi 0.25; with placed 0 the centre 0.15 stays and the span becomes
    // 0.075..0.225.
    const float size = hi - lo;
    float limited = size;
    if (size < minSize) {
        limited = minSize;
    } else if (size > maxSize) {
        limited = maxSize;
    } else {
        return;
    }
    if (placed < 0) {
        hi = lo + limited;
    } else if (placed > 0) {
        lo = hi - limited;
    } else {
        const float c = (lo + hi) * 0.5f;
        lo = c - limited * 0.5f;
        hi = c + limited * 0.5f;
    }
}

/// The size limits after an edge was placed: the opposite edge moves.
void ApplySizeLimits(rectangle& r, kGuiFormLayout::Edge edge, const vector2& minSize,
                     const vector2& maxSize)
{
    // Top and Left count as the placed first edge (-1), Bottom and Right as the placed second edge
    // (+1). For Top with minSize.y 0.1 and a span of 0.04, v1.y moves to v0.y + 0.1.
    switch (edge) {
    case kGuiFormLayout::Top: LimitSpan(r.v0.y, r.v1.y, minSize.y, maxSize.y, -1); break;
    case kGuiFormLayout::Bottom: LimitSpan(r.v0.y, r.v1.y, minSize.y, maxSize.y, 1); break;
    case kGuiFormLayout::Left: LimitSpan(r.v0.x, r.v1.x, minSize.x, maxSize.x, -1); break;
    case kGuiFormLayout::Right: LimitSpan(r.v0.x, r.v1.x, minSize.x, maxSize.x, 1); break;
    case kGuiFormLayout::HCenter: LimitSpan(r.v0.x, r.v1.x, minSize.x, maxSize.x, 0); break;
    case kGuiFormLayout::VCenter: LimitSpan(r.v0.y, r.v1.y, minSize.y, maxSize.y, 0); break;
    }
}

/// Centres the rectangle's extent on c along x (horizontal) or y.
void Center(rectangle& r, bool horizontal, float c)
{
    // The current width or height is kept, so the result depends on the size earlier rules gave
    // the rectangle: width 0.2 centred on 0.5 gives 0.4..0.6.
    if (horizontal) {
        const float half = r.Width() * 0.5f;
        r.v0.x = c - half;
        r.v1.x = c + half;
    } else {
        const float half = r.Height() * 0.5f;
        r.v0.y = c - half;
        r.v1.y = c + half;
    }
}

} // namespace

const kClassModule kGuiFormLayout::Module = { "kguiformlayout", InitClass, NewObject };

kGuiFormLayout::kGuiFormLayout() :
    attachRules(RuleTableGrow, RuleTableGrow)
{
}

kGuiFormLayout::~kGuiFormLayout()
{
}

//------------------------------------------------------------------------------
int kGuiFormLayout::AddRule(AttachType type, kGuiWidget* widget, Edge edge, kGuiWidget* other,
                            float offset)
{
    // When other is null, the new Attachment keeps its default; form and pos rules pass null. The
    // returned index stays usable with SetAttachRuleOffset until ClearAttachRules.
    Attachment& rule = this->attachRules.PushBack(Attachment());
    rule.type = type;
    rule.widget = widget;
    if (other) {
        rule.other = other;
    }
    rule.edge = edge;
    rule.offset = offset;
    return this->attachRules.Size() - 1;
}

int kGuiFormLayout::AttachForm(kGuiWidget* widget, Edge edge, float offset)
{
    k_assert(widget);
    return this->AddRule(AttachFormType, widget, edge, nullptr, offset);
}

int kGuiFormLayout::AttachWidget(kGuiWidget* widget, Edge edge, kGuiWidget* other, float offset)
{
    k_assert(widget && other);
    return this->AddRule(AttachWidgetType, widget, edge, other, offset);
}

int kGuiFormLayout::AttachPos(kGuiWidget* widget, Edge edge, float pos)
{
    k_assert(widget);
    return this->AddRule(AttachPosType, widget, edge, nullptr, pos);
}

void kGuiFormLayout::ClearAttachRules()
{
    this->attachRules.Clear();
}

void kGuiFormLayout::SetAttachRuleOffset(int index, float offset)
{
    // The new offset is only read at the next Layout; nothing is laid out here.
    this->attachRules[index].offset = offset;
}

kGuiFormLayout::Edge kGuiFormLayout::EdgeFromString(const char* str)
{
    k_assert(str);
    // Only the four edge names map to an Edge. HCenter and VCenter have no string, so script
    // commands cannot make centring rules; any other string goes to kError.
    static const char* const names[] = { "top", "bottom", "left", "right" };
    static const Edge edges[] = { Top, Bottom, Left, Right };
    for (int i = 0; i < 4; i++) {
        if (0 == strcmp(str, names[i])) {
            return edges[i];
        }
    }
    kError("kGuiFormLayout: invalid Edge type string '%s'\n", str);
}

//------------------------------------------------------------------------------
void kGuiFormLayout::SetRect(const rectangle& r)
{
    // Children are laid out against the new rectangle before the base class stores it. A hidden
    // form keeps its rules and only stores the rectangle.
    if (this->shown) {
        this->Layout(r);
    }
    kGuiWidget::SetRect(r);
}

void kGuiFormLayout::Layout(const rectangle& r)
{
    // Children are placed relative to the form's origin: a Bottom form rule with offset 0.005 in a
    // form of height 0.5 puts the child's bottom at 0.495.
    const float w = r.Width();
    const float h = r.Height();
    // By index: a child's SetRect may lay out a nested form, never this one.
    for (int i = 0; i < this->attachRules.Size(); i++) {
        if (AttachWidgetType != this->attachRules[i].type) {
            this->ApplyRule(this->attachRules[i], w, h);
        }
    }
    // Second pass: centring rules run again, now that the first pass has set the widths they
    // centre. Other pos rules only hand their child its own rectangle again.
    for (int i = 0; i < this->attachRules.Size(); i++) {
        if (AttachPosType == this->attachRules[i].type) {
            this->ReapplyCenterRule(this->attachRules[i], w, h);
        }
    }
    // Third pass: rules against other children run in insertion order. A chain such as a button
    // attached to a button attached to the form therefore reads edges the earlier passes already
    // set.
    for (int i = 0; i < this->attachRules.Size(); i++) {
        if (AttachWidgetType == this->attachRules[i].type) {
            this->ApplyRule(this->attachRules[i], w, h);
        }
    }
}

void kGuiFormLayout::ApplyRule(const Attachment& rule, float w, float h)
{
    // Rules whose widget has gone are skipped, and so are widget rules whose other widget has
    // gone.
    if (!rule.widget.IsValid()) {
        return;
    }
    kGuiWidget* child = rule.widget.Get();
    rectangle r = child->GetRect();
    const float o = rule.offset;
    if (AttachFormType == rule.type) {
        // Top and Left are measured from 0, Bottom and Right back from the form's size. A centre
        // edge only re-sets the child's current rectangle and skips the size limits.
        switch (rule.edge) {
        case Top: r.v0.y = o; break;
        case Bottom: r.v1.y = h - o; break;
        case Left: r.v0.x = o; break;
        case Right: r.v1.x = w - o; break;
        default: child->SetRect(r); return;
        }
    } else if (AttachPosType == rule.type) {
        switch (rule.edge) {
        // The edge goes to offset times the form's size: Left at 0.2 in a form 0.5 wide gives v0.x
        // 0.1.
        case Top: r.v0.y = o * h; break;
        case Bottom: r.v1.y = o * h; break;
        case Left: r.v0.x = o * w; break;
        case Right: r.v1.x = o * w; break;
        case HCenter: Center(r, true, o * w); break;
        case VCenter: Center(r, false, o * h); break;
        }
    } else {
        if (!rule.other.IsValid()) {
            return;
        }
        const rectangle& other = rule.other->GetRect();
        // The edge is set next to the facing edge of the other child: Top goes below the other's
        // bottom and Right to the left of the other's left, each by the offset. Centre edges
        // change nothing.
        switch (rule.edge) {
        case Top: r.v0.y = other.v1.y + o; break;
        case Bottom: r.v1.y = other.v0.y - o; break;
        case Left: r.v0.x = other.v1.x + o; break;
        case Right: r.v1.x = other.v0.x - o; break;
        default: return;
        }
    }
    // The edge just set stays where it is; the opposite edge moves to keep the child within its
    // min and max size.
    ApplySizeLimits(r, rule.edge, child->GetMinSize(), child->GetMaxSize());
    child->SetRect(r);
}

void kGuiFormLayout::ReapplyCenterRule(const Attachment& rule, float w, float h)
{
    if (!rule.widget.IsValid()) {
        return;
    }
    // Only centre rules are computed again. For the others, the child gets SetRect with its
    // rectangle as it stands.
    if (HCenter == rule.edge || VCenter == rule.edge) {
        this->ApplyRule(rule, w, h);
    } else {
        rule.widget->SetRect(rule.widget->GetRect());
    }
}
