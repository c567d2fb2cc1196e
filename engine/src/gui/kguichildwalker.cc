/*
 * Hands out a widget's children one at a time and stores the following sibling by reference before
 * returning each child, so a handler that releases the returned child does not stop the walk.
 * Children that are not widgets are passed over, and NextEnabled also passes over disabled ones.
 */
#include "kguichildwalker.h"
#include "gui/kguiwidget.h"

kGuiChildWalker::kGuiChildWalker(kGuiWidget* parent, bool tail) :
    refParent(parent),
    tailToHead(tail)
{
    kRoot* first = tail ? parent->GetTail() : parent->GetHead();
    if (first) {
        this->refNext = first;
    }
}

kRoot* kGuiChildWalker::Step(kRoot* o) const
{
    return this->tailToHead ? o->GetPred() : o->GetSucc();
}

kGuiWidget* kGuiChildWalker::Next()
{
    while (this->refParent.IsValid() && this->refNext.IsValid()) {
        kRoot* cur = this->refNext.Get();
        // A child moved to another parent meanwhile ends the walk.
        if (cur->GetParent() != this->refParent.Get()) {
            break;
        }
        // Advancing before the return is what lets the caller release cur.
        kRoot* next = this->Step(cur);
        this->refNext.Set(next);
        kGuiWidget* parent = static_cast<kGuiWidget*>(this->refParent.Get());
        if (parent->IsWidget(cur)) {
            return static_cast<kGuiWidget*>(cur);
        }
    }
    this->refNext.Invalidate();
    return nullptr;
}

kGuiWidget* kGuiChildWalker::NextEnabled()
{
    kGuiWidget* child = this->Next();
    while (child && !child->IsEnabled()) {
        child = this->Next();
    }
    return child;
}

bool kGuiChildWalker::ParentAlive() const
{
    return this->refParent.IsValid();
}
