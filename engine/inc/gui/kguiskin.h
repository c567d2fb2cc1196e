#ifndef K_GUISKIN_H
#define K_GUISKIN_H
//------------------------------------------------------------------------------
/**
    @class kGuiSkin
    The look of the GUI: a table of named brushes (rectangles of texture
    images with a colour), the window and text colours, the margins of a
    client window's content, the fonts of windows, buttons and labels, and
    named sounds. Skins live under "/sys/share/rsrc/skins", are made by
    kGuiServer::NewSkin and are filled by their script commands, usually in
    the script function "OnGuiServerOpen".

    The skin owns its brush records; they keep their address until the
    table is emptied (BeginBrushes), which also counts the skin's brush
    generation up so that brushes resolved before find their record anew.
    A record's texture stays loaded only while something draws the brush:
    EndFrame unloads the records that were not used during the frame.
*/
#include "kernel/kroot.h"
#include "kernel/kref.h"
#include "mathlib/vector2.h"
#include "mathlib/vector4.h"
#include "util/karray.h"
#include "util/kstring.h"

class kGuiResource;
class kSound3;

class kGuiSkin : public kRoot
{
public:
    kGuiSkin();
    /// Releases the sounds and the brush records.
    ~kGuiSkin() override;

    //--- brushes ----------------------------------------------------------------
    /// Destroys every brush record; the table is empty afterwards.
    void BeginBrushes();
    void EndBrushes();
    /// Appends a record on prefix + texture + postfix at a pixel position
    /// and size; asserts a name, a texture and a name not yet in the table.
    void AddBrush(const char* name, const char* texture, const vector2& pos, const vector2& size,
                  const vector4& color);
    /// Appends a record whose texture is a render target of that size.
    void AddDynamicBrush(const char* name, int width, int height);
    /// The first record of that name, or null.
    kGuiResource* FindBrush(const char* name) const;
    int GetNumBrushes() const;
    /// Counts up whenever the table is emptied.
    int GetBrushGeneration() const;
    /// Unloads every loaded record that was not used since the last call,
    /// then marks all unused.
    void EndFrame();

    //--- sounds -----------------------------------------------------------------
    /// Appends an ambient, non-streamed sound of the file under the name.
    void AddSound(const char* name, const char* file);
    /// The first sound of that name, loaded; null when there is none. A
    /// file that cannot be loaded is a fatal error.
    kSound3* GetSound(const char* name);
    void SetSoundVolume(const char* name, float volume);
    /// The sound's volume, 0 when there is no such sound.
    float GetSoundVolume(const char* name);
    /// True when a sound of that name was added.
    bool HasSound(const char* name) const;

    //--- texture names ----------------------------------------------------------
    void SetTexturePrefix(const char* s);
    const kString& GetTexturePrefix() const;
    void SetTexturePostfix(const char* s);
    const kString& GetTexturePostfix() const;

    //--- colours, border and fonts ----------------------------------------------
    void SetActiveWindowColor(const vector4& c);
    const vector4& GetActiveWindowColor() const;
    void SetInactiveWindowColor(const vector4& c);
    const vector4& GetInactiveWindowColor() const;
    void SetTitleTextColor(const vector4& c);
    const vector4& GetTitleTextColor() const;
    void SetButtonTextColor(const vector4& c);
    const vector4& GetButtonTextColor() const;
    void SetLabelTextColor(const vector4& c);
    const vector4& GetLabelTextColor() const;
    void SetEntryTextColor(const vector4& c);
    const vector4& GetEntryTextColor() const;
    void SetTextColor(const vector4& c);
    const vector4& GetTextColor() const;
    void SetMenuTextColor(const vector4& c);
    const vector4& GetMenuTextColor() const;
    /// Margins (left, top, right, bottom) of a client window's content.
    void SetWindowBorder(const vector4& b);
    const vector4& GetWindowBorder() const;
    /// Font names; each setter asserts a name.
    void SetWindowFont(const char* name);
    const kString& GetWindowFont() const;
    void SetButtonFont(const char* name);
    const kString& GetButtonFont() const;
    void SetLabelFont(const char* name);
    const kString& GetLabelFont() const;

    /// The class module of kguiskin.
    static const kClassModule Module;
    /// The script commands of kguiskin.
    static void InitCmds(kClass* cl);

private:
    /// Index of the first sound of that name, -1 when none.
    int FindSoundIndex(const char* name) const;
    void DeleteBrushes();
    kGuiResource* NewBrushRecord(const char* name);

    kArray<kGuiResource*> brushes;
    int brushGeneration;
    kString texPrefix;
    kString texPostfix;
    vector4 activeWindowColor;
    vector4 inactiveWindowColor;
    vector4 titleTextColor;
    vector4 buttonTextColor;
    vector4 labelTextColor;
    vector4 entryTextColor;
    vector4 textColor;
    vector4 menuTextColor;
    vector4 windowBorder;
    kString windowFont;
    kString buttonFont;
    kString labelFont;
    kArray<kString> soundNames;
    kArray<kRef<kSound3> > sounds;
};

//------------------------------------------------------------------------------
inline int kGuiSkin::GetNumBrushes() const
{
    return this->brushes.Size();
}

inline int kGuiSkin::GetBrushGeneration() const
{
    return this->brushGeneration;
}

inline const kString& kGuiSkin::GetTexturePrefix() const
{
    return this->texPrefix;
}

inline const kString& kGuiSkin::GetTexturePostfix() const
{
    return this->texPostfix;
}

inline void kGuiSkin::SetActiveWindowColor(const vector4& c)
{
    this->activeWindowColor = c;
}

inline const vector4& kGuiSkin::GetActiveWindowColor() const
{
    return this->activeWindowColor;
}

inline void kGuiSkin::SetInactiveWindowColor(const vector4& c)
{
    this->inactiveWindowColor = c;
}

inline const vector4& kGuiSkin::GetInactiveWindowColor() const
{
    return this->inactiveWindowColor;
}

inline void kGuiSkin::SetTitleTextColor(const vector4& c)
{
    this->titleTextColor = c;
}

inline const vector4& kGuiSkin::GetTitleTextColor() const
{
    return this->titleTextColor;
}

inline void kGuiSkin::SetButtonTextColor(const vector4& c)
{
    this->buttonTextColor = c;
}

inline const vector4& kGuiSkin::GetButtonTextColor() const
{
    return this->buttonTextColor;
}

inline void kGuiSkin::SetLabelTextColor(const vector4& c)
{
    this->labelTextColor = c;
}

inline const vector4& kGuiSkin::GetLabelTextColor() const
{
    return this->labelTextColor;
}

inline void kGuiSkin::SetEntryTextColor(const vector4& c)
{
    this->entryTextColor = c;
}

inline const vector4& kGuiSkin::GetEntryTextColor() const
{
    return this->entryTextColor;
}

inline void kGuiSkin::SetTextColor(const vector4& c)
{
    this->textColor = c;
}

inline const vector4& kGuiSkin::GetTextColor() const
{
    return this->textColor;
}

inline void kGuiSkin::SetMenuTextColor(const vector4& c)
{
    this->menuTextColor = c;
}

inline const vector4& kGuiSkin::GetMenuTextColor() const
{
    return this->menuTextColor;
}

inline void kGuiSkin::SetWindowBorder(const vector4& b)
{
    this->windowBorder = b;
}

inline const vector4& kGuiSkin::GetWindowBorder() const
{
    return this->windowBorder;
}

inline const kString& kGuiSkin::GetWindowFont() const
{
    return this->windowFont;
}

inline const kString& kGuiSkin::GetButtonFont() const
{
    return this->buttonFont;
}

inline const kString& kGuiSkin::GetLabelFont() const
{
    return this->labelFont;
}

#endif
