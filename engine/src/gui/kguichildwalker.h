#ifndef K_GUICHILDWALKER_H
#define K_GUICHILDWALKER_H
//------------------------------------------------------------------------------
/**
    @class kGuiChildWalker
    Walks the child widgets of a widget, head to tail or tail to head, so
    that the handlers it calls may release any widget, the parent included:
    the walker holds the parent and the next child by references, takes the
    successor before handing a child out, and ends when either has died.
        kGuiChildWalker walk(this);
        while (kGuiWidget* child = walk.Next()) { ... }
        if (!walk.ParentAlive()) return;
*/
#include "kernel/kref.h"

class kGuiWidget;
class kRoot;

class kGuiChildWalker
{
public:
    explicit kGuiChildWalker(kGuiWidget* parent, bool tailToHead = false);

    /// The next child widget, or null at the end or once the parent or the
    /// remembered next child died.
    kGuiWidget* Next();
    /// The next enabled child widget.
    kGuiWidget* NextEnabled();
    /// False once the parent died.
    bool ParentAlive() const;

private:
    kRoot* Step(kRoot* o) const;

    kRef<kRoot> refParent;
    kRef<kRoot> refNext;
    bool tailToHead;
};

#endif
