#ifndef K_GUISLIDESHOW_H
#define K_GUISLIDESHOW_H
//------------------------------------------------------------------------------
/**
    @class kGuiSlideShow
    Cross-fades a list of pictures (skin brush names). Showing makes two
    slides, "currentslide" and "nextslide", under the kernel's working
    object (the form that builds the show, which then draws them); the
    slide show itself draws nothing but tints the two pictures' skin
    records with the fade. A picture stays for the interval (time server
    seconds), then the next one fades in by 0.01 of alpha per frame; with
    the loop mode off the show stops at the last picture.
*/
#include "gui/kguiwidget.h"
#include "mathlib/vector4.h"
#include "util/karray.h"

class kGuiSlide;

class kGuiSlideShow : public kGuiWidget
{
public:
    kGuiSlideShow();
    ~kGuiSlideShow() override;

    /// Tints the slides' pictures; draws nothing itself.
    bool Render() override;
    void OnShow() override;
    void OnHide() override;
    void OnFrame() override;

    /// Asserts seconds >= 0.
    void SetInterval(double seconds);
    double GetInterval() const;
    void SetLoopMode(bool b);
    bool GetLoopMode() const;
    void AddPicture(const char* brushName);
    /// No pictures; the indices start again.
    void RemoveAllPictures();
    int GetNumPictures() const;
    int GetCurrentIndex() const;
    int GetNextIndex() const;
    const vector4& GetCurrentColor() const;
    const vector4& GetNextColor() const;
    /// Slide 0 (current) or 1 (next) while shown, else null.
    kGuiSlide* GetSlide(int index) const;

    /// The class module of kguislideshow.
    static const kClassModule Module;
    /// The script commands of kguislideshow.
    static void InitCmds(kClass* cl);

private:
    /// One index step: wraps to 0 in loop mode, else stays at the end.
    int Advance(int index) const;
    /// Tints the slide's picture, if it has one.
    static void Tint(kGuiSlide* slide, const vector4& color);

    kArray<kString> pictures;
    double interval;
    bool loopMode;
    kRef<kGuiSlide> refSlides[2];
    int currentIndex;
    int nextIndex;
    vector4 currentColor;
    vector4 nextColor;
    double lastSwitchTime;
    double lastFrameTime;
    bool needsInit;
    bool fadeDone;
};

//------------------------------------------------------------------------------
inline double kGuiSlideShow::GetInterval() const
{
    return this->interval;
}

inline void kGuiSlideShow::SetLoopMode(bool b)
{
    this->loopMode = b;
}

inline bool kGuiSlideShow::GetLoopMode() const
{
    return this->loopMode;
}

inline int kGuiSlideShow::GetNumPictures() const
{
    return this->pictures.Size();
}

inline int kGuiSlideShow::GetCurrentIndex() const
{
    return this->currentIndex;
}

inline int kGuiSlideShow::GetNextIndex() const
{
    return this->nextIndex;
}

inline const vector4& kGuiSlideShow::GetCurrentColor() const
{
    return this->currentColor;
}

inline const vector4& kGuiSlideShow::GetNextColor() const
{
    return this->nextColor;
}

#endif
