#include "ui/contextmenu.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "message/server.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("UI::ContextMenu");
    cl->SetInstanceSize(sizeof(UI::ContextMenu));
    ks->AddClass("kguicontextmenu", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(UI::ContextMenu);
}

} // namespace

namespace UI
{

const kClassModule ContextMenu::Module = { "contextmenu", InitClass, NewObject };

ContextMenu::ContextMenu()
{
}

ContextMenu::~ContextMenu()
{
}

void
ContextMenu::SetEntryMessage(int index, Message::Msg* msg, Message::Port* port)
{
    k_assert(index >= 0);
    if (index >= int(this->records.size())) {
        this->records.resize(size_t(index) + 1);
    }
    this->records[size_t(index)].msg = msg;
    this->records[size_t(index)].port = port;
}

void
ContextMenu::ClearEntries()
{
    this->records.clear();
}

void
ContextMenu::OnEvent(const kGuiEvent& event)
{
    kGuiContextMenu::OnEvent(event);
    if (kGuiEvent::MenuEntrySelected != event.GetType() || event.GetWidget() != this) {
        return;
    }
    k_assert(this->GetSelectedIndex() != -1);
    // An entry nobody gave a message to sends nothing.
    const int index = this->GetSelectedIndex();
    if (index >= int(this->records.size()) || !this->records[size_t(index)].msg.isvalid()) {
        return;
    }
    // Held here: a handler may hide the menu, which drops the record.
    Ptr<Message::Msg> msg = this->records[size_t(index)].msg;
    Ptr<Message::Port> port = this->records[size_t(index)].port;
    Message::Server* server = Message::Server::Instance();
    if (port.isvalid()) {
        server->SendMsg(port.get(), msg.get());
    } else {
        server->Broadcast(msg.get());
    }
}

void
ContextMenu::OnHide()
{
    this->ClearEntries();
    // The menu's own hide releases the entry buttons and leaves the GUI's
    // listeners.
    kGuiContextMenu::OnHide();
}

} // namespace UI
