#ifndef K_GUICATEGORYBROWSER_H
#define K_GUICATEGORYBROWSER_H
//------------------------------------------------------------------------------
/**
    @class kGuiCategoryBrowser
    Two folder listers side by side: the categories (the folders of the
    browser's directory) on the left, the files of the selected category
    on the right. The file lister's selection changes and double clicks
    are posted again as the browser's own.
*/
#include "gui/kguiformlayout.h"

class kGuiDirLister;

class kGuiCategoryBrowser : public kGuiFormLayout
{
public:
    kGuiCategoryBrowser();
    ~kGuiCategoryBrowser() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    /// Asserts the folder.
    void SetDirectory(const char* dir);
    const char* GetDirectory() const;
    void SetLetterSelection(bool b);
    bool GetLetterSelection() const;
    /// The file lister's folder + "/" + its selected line; empty when
    /// nothing is selected.
    kString GetSelectedPath() const;
    kGuiDirLister* GetCategoryLister() const;
    kGuiDirLister* GetFileLister() const;

    /// The class module of kguicategorybrowser.
    static const kClassModule Module;

private:
    kGuiDirLister* NewLister(const char* name);
    /// The file lister lists the selected category.
    void UpdateFileLister();

    kString directory;
    bool letterSelection;
    kRef<kGuiDirLister> refCatLister;
    kRef<kGuiDirLister> refFileLister;
};

#endif
