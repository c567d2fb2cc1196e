#ifndef K_GUITEXTLABEL_H
#define K_GUITEXTLABEL_H
//------------------------------------------------------------------------------
/**
    @class kGuiTextLabel
    A label with a text drawn in a named font (one the GUI server or a
    script registered), colour and alignment, inset by a border and clipped
    to the label unless clipping is off. The font is looked up by name when
    the text is first drawn or measured; an unknown font name is a fatal
    error naming the label. Setting another font name takes effect at once.
*/
#include "gui/kguilabel.h"
#include "kernel/kref.h"
#include "mathlib/vector4.h"

class kFont2;

class kGuiTextLabel : public kGuiLabel
{
public:
    enum Alignment
    {
        Left = 0,
        Center = 1,
        Right = 2,
    };

    kGuiTextLabel();
    ~kGuiTextLabel() override;

    //--- added operations -------------------------------------------------------
    /// Asserts the text.
    virtual void SetText(const char* text);
    virtual const char* GetText() const;
    /// Asserts the name.
    virtual void SetFont(const char* fontName);
    virtual void SetColor(const vector4& c);
    /// Draws the text, shifted by the pressed offset when pressed.
    virtual void RenderText(bool pressed);

    bool Render() override;

    /// The text's size on screen in the label's font.
    vector2 GetTextExtent();
    /// The text becomes the decimal form of the value.
    void SetInt(int value);
    /// The leading decimal integer of the text, 0 when there is none.
    int GetInt() const;
    const char* GetFont() const;
    const vector4& GetColor() const;
    /// The colour of the second half of each blink period.
    void SetBlinkColor(const vector4& c);
    const vector4& GetBlinkColor() const;
    void SetAlignment(Alignment a);
    Alignment GetAlignment() const;
    void SetBorder(const vector2& b);
    const vector2& GetBorder() const;
    void SetClipping(bool b);
    bool GetClipping() const;
    void SetWordBreak(bool b);
    bool GetWordBreak() const;
    void SetVCenter(bool b);
    bool GetVCenter() const;
    void SetPressedOffset(const vector2& offset);
    const vector2& GetPressedOffset() const;

    /// The class module of kguitextlabel.
    static const kClassModule Module;
    /// The script commands of kguitextlabel.
    static void InitCmds(kClass* cl);

protected:
    /// The label's font, looked up when needed (fatal when unknown).
    kFont2* ValidateFont();
    /// The graphics server's text flags of the settings.
    uint GetTextFlags() const;

    kString fontName;
    kRef<kFont2> refFont;
    kString text;
    vector4 color;
    vector4 blinkColor;
    vector2 pressedOffset;
    Alignment align;
    vector2 border;
    bool clipping;
    bool wordBreak;
    bool vCenter;
};

//------------------------------------------------------------------------------
inline const char* kGuiTextLabel::GetFont() const
{
    return this->fontName.Get();
}

inline const vector4& kGuiTextLabel::GetColor() const
{
    return this->color;
}

inline void kGuiTextLabel::SetBlinkColor(const vector4& c)
{
    this->blinkColor = c;
}

inline const vector4& kGuiTextLabel::GetBlinkColor() const
{
    return this->blinkColor;
}

inline void kGuiTextLabel::SetAlignment(Alignment a)
{
    this->align = a;
}

inline kGuiTextLabel::Alignment kGuiTextLabel::GetAlignment() const
{
    return this->align;
}

inline void kGuiTextLabel::SetBorder(const vector2& b)
{
    this->border = b;
}

inline const vector2& kGuiTextLabel::GetBorder() const
{
    return this->border;
}

inline void kGuiTextLabel::SetClipping(bool b)
{
    this->clipping = b;
}

inline bool kGuiTextLabel::GetClipping() const
{
    return this->clipping;
}

inline void kGuiTextLabel::SetWordBreak(bool b)
{
    this->wordBreak = b;
}

inline bool kGuiTextLabel::GetWordBreak() const
{
    return this->wordBreak;
}

inline void kGuiTextLabel::SetVCenter(bool b)
{
    this->vCenter = b;
}

inline bool kGuiTextLabel::GetVCenter() const
{
    return this->vCenter;
}

inline void kGuiTextLabel::SetPressedOffset(const vector2& offset)
{
    this->pressedOffset = offset;
}

inline const vector2& kGuiTextLabel::GetPressedOffset() const
{
    return this->pressedOffset;
}

#endif
