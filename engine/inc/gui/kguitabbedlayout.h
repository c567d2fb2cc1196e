#ifndef K_GUITABBEDLAYOUT_H
#define K_GUITABBEDLAYOUT_H
//------------------------------------------------------------------------------
/**
    @class kGuiTabbedLayout
    Shows one of several child forms, chosen by a row of tab buttons above
    them. The buttons "TabButton<i>" and forms "ChildForm<i>" are made by
    SetNumTabs and live until the next SetNumTabs (scripts fill the forms);
    showing only places them and switches the active tab's form on.
*/
#include "gui/kguiformlayout.h"
#include "util/kfixedarray.h"

class kGuiCheckButton;

class kGuiTabbedLayout : public kGuiFormLayout
{
public:
    kGuiTabbedLayout();
    ~kGuiTabbedLayout() override;

    /// Replaces all tabs by n new ones (n > 0).
    virtual void SetNumTabs(int n);

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    int GetNumTabs() const;
    void SetActiveTab(int index);
    int GetActiveTab() const;
    kGuiCheckButton* GetTabButtonAt(int index) const;
    kGuiFormLayout* GetChildLayoutAt(int index) const;

    /// The class module of kguitabbedlayout.
    static const kClassModule Module;
    /// The script commands of kguitabbedlayout.
    static void InitCmds(kClass* cl);

private:
    struct Tab
    {
        kRef<kGuiCheckButton> refTabButton;
        kRef<kGuiFormLayout> refChildLayout;
    };

    /// Only the active tab's button is on and its form shown.
    void UpdateTabs();

    kFixedArray<Tab> tabs;
    int activeTab;
    /// Between show and hide: forms are shown and hidden only then.
    bool tabsShown;
};

//------------------------------------------------------------------------------
inline int kGuiTabbedLayout::GetNumTabs() const
{
    return this->tabs.Size();
}

inline int kGuiTabbedLayout::GetActiveTab() const
{
    return this->activeTab;
}

#endif
