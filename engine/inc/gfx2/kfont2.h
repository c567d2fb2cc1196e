#ifndef K_FONT2_H
#define K_FONT2_H
//------------------------------------------------------------------------------
/**
    @class kFont2
    A font resource: the typeface that text drawing and text measuring of the
    graphics server use (SetFont), described by a kFontDesc. The device
    server's subclass makes the device font from the description when it
    loads; a description changed later counts from the next load on.
*/
#include "gfx2/kfontdesc.h"
#include "resource/kresource.h"

class kFont2 : public kResource
{
public:
    /// Copies the description in.
    void SetFontDesc(const kFontDesc& desc);
    const kFontDesc& GetFontDesc() const;

    /// The class module of kfont2.
    static const kClassModule Module;

private:
    kFontDesc fontDesc;
};

//------------------------------------------------------------------------------
inline void kFont2::SetFontDesc(const kFontDesc& desc)
{
    this->fontDesc = desc;
}

inline const kFontDesc& kFont2::GetFontDesc() const
{
    return this->fontDesc;
}

#endif
