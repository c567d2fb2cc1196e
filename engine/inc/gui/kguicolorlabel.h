#ifndef K_GUICOLORLABEL_H
#define K_GUICOLORLABEL_H
//------------------------------------------------------------------------------
/**
    @class kGuiColorLabel
    A swatch: the skin's white texture filled with one colour. The texture
    is held from show to hide; a skin without it is a fatal error.
*/
#include "gui/kguiwidget.h"
#include "mathlib/vector4.h"

class kTexture2;

class kGuiColorLabel : public kGuiWidget
{
public:
    kGuiColorLabel();
    /// Gives the texture back when the label dies shown.
    ~kGuiColorLabel() override;

    bool Render() override;
    void OnShow() override;
    void OnHide() override;

    void SetColor(const vector4& c);
    const vector4& GetColor() const;

    /// The class module of kguicolorlabel.
    static const kClassModule Module;

private:
    void ReleaseTexture();

    vector4 color;
    kRef<kTexture2> refTexture;
};

//------------------------------------------------------------------------------
inline void kGuiColorLabel::SetColor(const vector4& c)
{
    this->color = c;
}

inline const vector4& kGuiColorLabel::GetColor() const
{
    return this->color;
}

#endif
