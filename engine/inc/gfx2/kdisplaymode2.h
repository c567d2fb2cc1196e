#ifndef K_DISPLAYMODE2_H
#define K_DISPLAYMODE2_H
//------------------------------------------------------------------------------
/**
    @class kDisplayMode2
    Describes the window and the display the graphics server opens: caption,
    icon, window type, position, client and back-buffer size in pixels, the
    colour depth choice, vertical sync and whether dialog box mode may be
    entered. Position and size are 16-bit; width and height are never 0.
*/
#include "util/kstring.h"

class kDisplayMode2
{
public:
    enum Type
    {
        Windowed = 0,
        Fullscreen = 1,
        AlwaysOnTop = 2,
        ChildWindow = 3,
    };

    /// "Kestrel2 Viewer", windowed at (0, 0), 640 x 480, vertical sync on.
    kDisplayMode2();
    /// Every field but the colour depth choice, which is 32-bit; asserts a
    /// size above 0.
    kDisplayMode2(const kString& windowTitle, Type type, ushort xPos, ushort yPos,
                  ushort width, ushort height, bool verticalSync, bool dialogBoxMode,
                  const kString& iconName);

    void SetWindowTitle(const kString& title);
    const kString& GetWindowTitle() const;
    /// The program's icon resource; empty by default.
    void SetIconName(const kString& name);
    /// The icon resource name, null when there is none.
    const char* GetIconName() const;
    void SetType(Type t);
    Type GetType() const;
    void SetXPos(ushort x);
    ushort GetXPos() const;
    void SetYPos(ushort y);
    ushort GetYPos() const;
    /// Asserts a width above 0.
    void SetWidth(ushort w);
    ushort GetWidth() const;
    /// Asserts a height above 0.
    void SetHeight(ushort h);
    ushort GetHeight() const;
    /// 1 allows 32-bit display formats, 0 restricts the choice to 16-bit ones.
    void SetBitsPerPixel(int bpp);
    int GetBitsPerPixel() const;
    void SetVerticalSync(bool b);
    bool GetVerticalSync() const;
    /// Whether the display may enter dialog box mode (videos, message boxes).
    void SetDialogBoxMode(bool b);
    bool GetDialogBoxMode() const;

    /// "windowed", "alwaysontop", "childwindow"; "fullscreen" for any other value.
    static const char* TypeToString(Type t);
    /// The inverse of TypeToString; any other text gives Fullscreen.
    static Type StringToType(const char* str);

private:
    kString windowTitle;
    kString iconName;
    Type type;
    ushort xPos;
    ushort yPos;
    ushort width;
    ushort height;
    int bitsPerPixel;
    bool verticalSync;
    bool dialogBoxMode;
};

//------------------------------------------------------------------------------
inline void kDisplayMode2::SetWindowTitle(const kString& title)
{
    this->windowTitle = title;
}

inline const kString& kDisplayMode2::GetWindowTitle() const
{
    return this->windowTitle;
}

inline void kDisplayMode2::SetIconName(const kString& name)
{
    this->iconName = name;
}

inline const char* kDisplayMode2::GetIconName() const
{
    return this->iconName.IsEmpty() ? nullptr : this->iconName.Get();
}

inline void kDisplayMode2::SetType(Type t)
{
    this->type = t;
}

inline kDisplayMode2::Type kDisplayMode2::GetType() const
{
    return this->type;
}

inline void kDisplayMode2::SetXPos(ushort x)
{
    this->xPos = x;
}

inline ushort kDisplayMode2::GetXPos() const
{
    return this->xPos;
}

inline void kDisplayMode2::SetYPos(ushort y)
{
    this->yPos = y;
}

inline ushort kDisplayMode2::GetYPos() const
{
    return this->yPos;
}

inline void kDisplayMode2::SetWidth(ushort w)
{
    k_assert(w > 0);
    this->width = w;
}

inline ushort kDisplayMode2::GetWidth() const
{
    k_assert(this->width > 0);
    return this->width;
}

inline void kDisplayMode2::SetHeight(ushort h)
{
    k_assert(h > 0);
    this->height = h;
}

inline ushort kDisplayMode2::GetHeight() const
{
    k_assert(this->height > 0);
    return this->height;
}

inline void kDisplayMode2::SetBitsPerPixel(int bpp)
{
    this->bitsPerPixel = bpp;
}

inline int kDisplayMode2::GetBitsPerPixel() const
{
    return this->bitsPerPixel;
}

inline void kDisplayMode2::SetVerticalSync(bool b)
{
    this->verticalSync = b;
}

inline bool kDisplayMode2::GetVerticalSync() const
{
    return this->verticalSync;
}

inline void kDisplayMode2::SetDialogBoxMode(bool b)
{
    this->dialogBoxMode = b;
}

inline bool kDisplayMode2::GetDialogBoxMode() const
{
    return this->dialogBoxMode;
}

#endif
