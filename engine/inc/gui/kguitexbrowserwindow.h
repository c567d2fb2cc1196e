#ifndef K_GUITEXBROWSERWINDOW_H
#define K_GUITEXBROWSERWINDOW_H
//------------------------------------------------------------------------------
/**
    @class kGuiTexBrowserWindow
    The window "Texture Browser": steps with Prev and Next through the
    texture pool ("/sys/share/rsrc/tex") and shows the current texture and
    its properties. The current texture is held by a reference that clears
    when the texture goes away.
*/
#include "gui/kguiclientwindow.h"
#include "kernel/kautoref.h"

class kGuiTextView;
class kGuiTextureView;
class kTexture2;

class kGuiTexBrowserWindow : public kGuiClientWindow
{
public:
    kGuiTexBrowserWindow();
    ~kGuiTexBrowserWindow() override;

    void OnShow() override;
    void OnHide() override;
    void OnEvent(const kGuiEvent& event) override;

    /// The texture after the current one, or the first; nothing without one.
    void Next();
    /// The texture before the current one, or the first.
    void Prev();
    kTexture2* GetCurrentTexture() const;
    kGuiTextView* GetInfoField() const;
    kGuiTextureView* GetTextureView() const;

    /// The lines the info field shows for a texture.
    static kArray<kString> DescribeTexture(const kTexture2* tex);

    /// The class module of kguitexbrowserwindow.
    static const kClassModule Module;

private:
    /// Makes the texture current and updates title, info and view.
    void SetCurrentTexture(kTexture2* tex);
    void UpdateInfo();

    kAutoRef<kRoot> refTexturePool;
    kRef<kTexture2> refCurrentTexture;
    kRef<kGuiButton> refPrevButton;
    kRef<kGuiButton> refNextButton;
    kRef<kGuiTextView> refInfoField;
    kRef<kGuiTextureView> refTexView;
};

#endif
