#ifndef K_GUITEXTUREVIEW_H
#define K_GUITEXTUREVIEW_H
//------------------------------------------------------------------------------
/**
    @class kGuiTextureView
    Shows a part of a texture (its uv rectangle, y upwards as for brushes)
    in a colour over its background brush. The texture is not tinted by the
    window the view lives in.
*/
#include "gui/kguiwidget.h"
#include "mathlib/vector4.h"

class kTexture2;

class kGuiTextureView : public kGuiWidget
{
public:
    kGuiTextureView();
    ~kGuiTextureView() override;

    bool Render() override;

    /// Null for none; the view does not keep the texture alive.
    void SetTexture(kTexture2* tex);
    kTexture2* GetTexture() const;
    void SetColor(const vector4& c);
    const vector4& GetColor() const;
    void SetUvRect(const rectangle& r);
    const rectangle& GetUvRect() const;

    /// The class module of kguitextureview.
    static const kClassModule Module;

private:
    kRef<kTexture2> refTexture;
    vector4 color;
    rectangle uvRect;
};

//------------------------------------------------------------------------------
inline void kGuiTextureView::SetColor(const vector4& c)
{
    this->color = c;
}

inline const vector4& kGuiTextureView::GetColor() const
{
    return this->color;
}

inline void kGuiTextureView::SetUvRect(const rectangle& r)
{
    this->uvRect = r;
}

inline const rectangle& kGuiTextureView::GetUvRect() const
{
    return this->uvRect;
}

#endif
