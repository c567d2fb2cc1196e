#ifndef K_GUICONTEXTMENU_H
#define K_GUICONTEXTMENU_H
//------------------------------------------------------------------------------
/**
    @class kGuiContextMenu
    A modal pop-up menu of text entries that opens one pixel below and
    right of the mouse, kept inside the screen. Releasing the right button
    over an entry selects it (MenuEntrySelected); any right release closes
    the menu, with the selected index -1 when it was over no entry.
*/
#include "gui/kguiclientwindow.h"
#include "util/karray.h"

class kGuiContextMenu : public kGuiClientWindow
{
public:
    kGuiContextMenu();
    ~kGuiContextMenu() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    /// Asserts the caption.
    void AddEntry(const char* caption);
    int GetNumEntries() const;
    /// The chosen entry, -1 while none.
    int GetSelectedIndex() const;

    /// The class module of kguicontextmenu.
    static const kClassModule Module;
    /// The script commands of kguicontextmenu.
    static void InitCmds(kClass* cl);

protected:
    kArray<kString> entries;
    kArray<kRef<kGuiTextButton> > entryButtons;
    int selectedIndex;
};

//------------------------------------------------------------------------------
inline int kGuiContextMenu::GetNumEntries() const
{
    return this->entries.Size();
}

inline int kGuiContextMenu::GetSelectedIndex() const
{
    return this->selectedIndex;
}

#endif
