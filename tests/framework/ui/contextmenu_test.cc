/*
 * Tests that choosing an entry of a script-built context menu sends that entry's message through
 * the message server: to one port, broadcast to both registered ports, or not at all. A second
 * test checks that hiding the menu drops the messages it holds. The fixture builds the menu and
 * clicks the middle of an entry. It then advances time so the closed menu fades and goes, and
 * drains both ports.
 */
#include "foundation/ptr.h"
#include "gui/kguiformlayout.h"
#include "gui/kguitextbutton.h"
#include "message/msgfactory.h"
#include "message/msgids.h"
#include "message/server.h"
#include "ui/contextmenu.h"
#include "ui/uipackage.h"
#include "engine/gui/guitestkit.h"

#include <string>
#include <vector>

namespace
{

/// The GUI with the framework's menu class, a message server and two
/// registered ports.
class ContextMenuTest : public kGuiWidgetFixture
{
protected:
    ContextMenuTest()
    {
        UiPackage(kKernelServer::Instance());
        this->msgServer.Create();
        this->msgServer->Open(kNew(Message::MsgFactory));
        this->ports[0] = kNew(Message::Port);
        this->ports[1] = kNew(Message::Port);
        // Both ports are registered, so a broadcast reaches each of them.
        this->msgServer->RegisterPort(this->ports[0]);
        this->msgServer->RegisterPort(this->ports[1]);
    }
    ~ContextMenuTest() override
    {
        this->ports[0] = 0;
        this->ports[1] = 0;
        this->msgServer->Close();
        this->msgServer = 0;
    }
    /// A script-made menu of three entries; entry 0 sends MoveForward to the
    /// first port, entry 1 broadcasts MoveStop, entry 2 has no message.
    UI::ContextMenu* NewMenu()
    {
        PushMouseMove(0.3f, 0.3f);
        Trigger();
        // The final "set m" makes the script return the new window's path, which Lookup below
        // resolves.
        const std::string path = Run("set m [/sys/servers/gui.newwindow contextmenu false]\n"
                                     "$m.addentry Go\n$m.addentry Stop\n$m.addentry Nothing\n"
                                     "set m");
        UI::ContextMenu* menu = static_cast<UI::ContextMenu*>(kernel->Lookup(path.c_str()));
        Message::MsgFactory* factory = this->msgServer->GetMsgFactory();
        Ptr<Message::Msg> go = factory->Create(Message::MoveForward);
        Ptr<Message::Msg> stop = factory->Create(Message::MoveStop);
        menu->SetEntryMessage(0, go, this->ports[0]);
        // A null port makes the entry broadcast, so the first test expects MoveStop in both ports.
        menu->SetEntryMessage(1, stop, nullptr);
        return menu;
    }
    void Choose(UI::ContextMenu* menu, int index)
    {
        kGuiWidget* entry = static_cast<kGuiWidget*>(
            menu->GetFormLayout()->Find(("Entry" + std::to_string(index)).c_str()));
        ASSERT_NE(nullptr, entry);
        const vector2 mid = entry->GetScreenSpaceRect().Midpoint();
        PushMouseMove(mid.x, mid.y);
        PushButton(false, 1, mid.x, mid.y);
        Trigger();
        // The closed menu goes once its fade is over and drops its messages.
        AdvanceTime(1.0);
        Trigger();
        Trigger();
    }
    /// The ids queued in each port since the last call.
    std::vector<std::vector<int>> Received()
    {
        std::vector<std::vector<int>> got(2);
        for (int p = 0; p < 2; p++) {
            // Reads index 0 and then pops, so ids come out in queue order and the port is empty
            // afterwards.
            while (this->ports[p]->GetNumMsgs() > 0) {
                got[p].push_back(this->ports[p]->GetMsgAt(0)->GetId());
                this->ports[p]->PopMsg();
            }
        }
        return got;
    }

    Ptr<Message::Server> msgServer;
    Ptr<Message::Port> ports[2];
};

} // namespace

TEST_F(ContextMenuTest, AChosenEntrySendsItsMessageToItsPortOrToAll)
{
    using Ids = std::vector<std::vector<int>>;
    // Each case gives an entry index and the ids expected per port, port 0 first.
    const struct { int entry; Ids expected; } cases[] = {
        { 0, Ids{ { Message::MoveForward }, {} } },
        { 1, Ids{ { Message::MoveStop }, { Message::MoveStop } } },
        { 2, Ids{ {}, {} } },
    };
    for (const auto& c : cases) {
        // A fresh menu for each case, since choosing an entry closes the menu and it goes.
        UI::ContextMenu* menu = NewMenu();
        menu->Show();
        Choose(menu, c.entry);
        EXPECT_EQ(c.expected, Received()) << "entry " << c.entry;
    }
}

TEST_F(ContextMenuTest, HidingDropsTheRecords)
{
    UI::ContextMenu* menu = NewMenu();
    menu->Show();
    menu->Hide();
    menu->Show();
    Choose(menu, 0);
    // Hiding and showing again leaves entry 0 without its message, so both ports stay empty.
    EXPECT_EQ((std::vector<std::vector<int>>(2)), Received());
}
