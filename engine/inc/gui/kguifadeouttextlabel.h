#ifndef K_GUIFADEOUTTEXTLABEL_H
#define K_GUIFADEOUTTEXTLABEL_H
//------------------------------------------------------------------------------
/**
    @class kGuiFadeOutTextLabel
    A text label whose text fades out over the fade time (10 s) after each
    change of the text, by the time server's clock; once faded it is not
    drawn until the text is set again. Its colour is the fade colour, whose
    alpha the fade scales.
*/
#include "gui/kguitextlabel.h"

class kGuiFadeOutTextLabel : public kGuiTextLabel
{
public:
    kGuiFadeOutTextLabel();
    ~kGuiFadeOutTextLabel() override;

    /// Also restarts the fade.
    void SetText(const char* text) override;
    /// Sets the fade colour.
    void SetColor(const vector4& c) override;
    void RenderText(bool pressed) override;

    void SetFadeTime(double seconds);
    double GetFadeTime() const;

    /// The class module of kguifadeouttextlabel.
    static const kClassModule Module;

protected:
    vector4 fadeColor;
    double fadeTime;
    double fadeStart;
};

//------------------------------------------------------------------------------
inline void kGuiFadeOutTextLabel::SetFadeTime(double seconds)
{
    this->fadeTime = seconds;
}

inline double kGuiFadeOutTextLabel::GetFadeTime() const
{
    return this->fadeTime;
}

#endif
