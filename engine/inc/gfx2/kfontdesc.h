#ifndef K_FONTDESC_H
#define K_FONTDESC_H
//------------------------------------------------------------------------------
/**
    @class kFontDesc
    The description of a wanted typeface: height in pixels before the
    graphics server's font scale, weight, italics, underline (kept, not
    drawn), anti-aliasing, the typeface's name and, when set, the font file
    (an assign path) that provides it while the font is loaded.
    Copies copy all seven fields.
*/
#include "kernel/ktypes.h"
#include "util/kstring.h"

class kFontDesc
{
public:
    enum Weight
    {
        WeightThin = 0,
        WeightLight,
        WeightNormal,
        WeightBold,
        WeightExtraBold,
    };

    kFontDesc();

    void SetHeight(int h);
    int GetHeight() const;
    /// Values outside the five weights mean "any weight" to the device font.
    void SetWeight(Weight w);
    Weight GetWeight() const;
    void SetItalic(bool b);
    bool GetItalic() const;
    void SetUnderline(bool b);
    bool GetUnderline() const;
    void SetAntiAliased(bool b);
    bool GetAntiAliased() const;
    /// Asserts a name.
    void SetTypeFace(const char* face);
    const char* GetTypeFace() const;
    /// The font file to register while loaded; null or empty sets none.
    void SetFilename(const char* name);
    /// The font file, or null when none is set.
    const char* GetFilename() const;

private:
    int height;
    Weight weight;
    bool italic;
    bool underline;
    bool antiAliased;
    kString typeFace;
    kString filename;
};

//------------------------------------------------------------------------------
inline kFontDesc::kFontDesc() :
    height(10),
    weight(WeightNormal),
    italic(false),
    underline(false),
    antiAliased(true),
    typeFace("Arial")
{
}

inline void kFontDesc::SetHeight(int h)
{
    this->height = h;
}

inline int kFontDesc::GetHeight() const
{
    return this->height;
}

inline void kFontDesc::SetWeight(Weight w)
{
    this->weight = w;
}

inline kFontDesc::Weight kFontDesc::GetWeight() const
{
    return this->weight;
}

inline void kFontDesc::SetItalic(bool b)
{
    this->italic = b;
}

inline bool kFontDesc::GetItalic() const
{
    return this->italic;
}

inline void kFontDesc::SetUnderline(bool b)
{
    this->underline = b;
}

inline bool kFontDesc::GetUnderline() const
{
    return this->underline;
}

inline void kFontDesc::SetAntiAliased(bool b)
{
    this->antiAliased = b;
}

inline bool kFontDesc::GetAntiAliased() const
{
    return this->antiAliased;
}

inline void kFontDesc::SetTypeFace(const char* face)
{
    k_assert(face);
    this->typeFace = face;
}

inline const char* kFontDesc::GetTypeFace() const
{
    return this->typeFace.Get();
}

inline void kFontDesc::SetFilename(const char* name)
{
    this->filename = name ? name : "";
}

inline const char* kFontDesc::GetFilename() const
{
    return this->filename.IsEmpty() ? nullptr : this->filename.Get();
}

#endif
