#ifndef TOLL_UI_CONTEXTMENU_H
#define TOLL_UI_CONTEXTMENU_H
//------------------------------------------------------------------------------
/**
    @class UI::ContextMenu
    A GUI context menu whose entries carry a framework message: choosing an
    entry sends its message to its port, or to every port when it has none.
    The records live until the menu hides.
*/
#include "foundation/ptr.h"
#include "gui/kguicontextmenu.h"
#include "message/msg.h"
#include "message/port.h"

#include <vector>

namespace UI
{

class ContextMenu : public kGuiContextMenu
{
public:
    ContextMenu();
    ~ContextMenu() override;

    void OnEvent(const kGuiEvent& event) override;
    void OnHide() override;

    /// Gives the entry at `index` a message and its port (null: every port).
    void SetEntryMessage(int index, Message::Msg* msg, Message::Port* port);
    /// Drops every entry's message and port.
    void ClearEntries();

    /// The class module of contextmenu.
    static const kClassModule Module;

private:
    struct EntryRecord
    {
        Ptr<Message::Msg> msg;
        Ptr<Message::Port> port;
    };
    std::vector<EntryRecord> records;
};

} // namespace UI
#endif
