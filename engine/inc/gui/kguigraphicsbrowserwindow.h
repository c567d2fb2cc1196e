#ifndef K_GUIGRAPHICSBROWSERWINDOW_H
#define K_GUIGRAPHICSBROWSERWINDOW_H
//------------------------------------------------------------------------------
/**
    @class kGuiGraphicsBrowserWindow
    The window "Graphics Object Browser": a category browser over
    "proj:export/gfxlib" and the buttons Load (a fresh scene with the
    default entry and the selected object; also a double click on a file),
    Append (the object added to the scene) and Reset Time. Objects load
    through the scene's node list (see kGuiSceneLink).
*/
#include "gui/kguiclientwindow.h"

class kGuiCategoryBrowser;

class kGuiGraphicsBrowserWindow : public kGuiClientWindow
{
public:
    kGuiGraphicsBrowserWindow();
    ~kGuiGraphicsBrowserWindow() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    /// The selected object into a fresh scene; nothing without a selection.
    void Load();
    /// The selected object added to the scene.
    void Append();
    kGuiCategoryBrowser* GetCategoryBrowser() const;

    /// The class module of kguigraphicsbrowserwindow.
    static const kClassModule Module;

private:
    void LoadSelected(bool clear);

    kRef<kGuiCategoryBrowser> refCatBrowser;
    kRef<kGuiTextButton> refLoadButton;
    kRef<kGuiTextButton> refAddButton;
    kRef<kGuiTextButton> refTimeButton;
};

#endif
