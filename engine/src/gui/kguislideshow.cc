/*
 * A widget that cycles through a list of picture brush names on two child slides by cross-fading
 * them. OnShow sizes the show to the first picture and creates the two slides; OnFrame assigns
 * their pictures, and once the interval has passed it lowers the current slide's alpha and raises
 * the next one's by FadeStep each frame, then swaps brushes and resets the alphas when a fade is
 * complete. Render only applies the two alphas to the slide resources. Script commands set the
 * interval and loop mode and fill or empty the picture list.
 */
#include "gui/kguislideshow.h"
#include "kguichildren.h"
#include "kguicmdargs.h"
#include "gui/kguiresource.h"
#include "gui/kguiserver.h"
#include "gui/kguislide.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"
#include "kernel/ktimeserver.h"
#include "mathlib/kmath.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiSlideShow");
    cl->SetInstanceSize(sizeof(kGuiSlideShow));
    ks->AddClass("kguiwidget", cl);
    kGuiSlideShow::InitCmds(cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiSlideShow);
}

kGuiSlideShow* Self(kRoot* o)
{
    return static_cast<kGuiSlideShow*>(o);
}

void n_setintervall(kRoot* o, kCmd* cmd)
{
    // The script passes a float; SetInterval stores it as seconds in a double.
    Self(o)->SetInterval(cmd->In()->GetF());
}

void n_setloopmode(kRoot* o, kCmd* cmd)
{
    Self(o)->SetLoopMode(cmd->In()->GetB());
}

void n_addpicture(kRoot* o, kCmd* cmd)
{
    Self(o)->AddPicture(kGuiTextArg(cmd));
}

void n_removeallpictures(kRoot* o, kCmd* /*cmd*/)
{
    Self(o)->RemoveAllPictures();
}

/// Alpha steps of a cross-fade, one per frame.
const float FadeStep = 0.01f;

double Now()
{
    return kTimeServer::Instance()->GetTime();
}

} // namespace

const kClassModule kGuiSlideShow::Module = { "kguislideshow", InitClass, NewObject };

void kGuiSlideShow::InitCmds(kClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setintervall_f", K_FOURCC('S', 'I', 'T', 'V'), n_setintervall);
    cl->AddCmd("v_setloopmode_b", K_FOURCC('S', 'L', 'M', 'D'), n_setloopmode);
    cl->AddCmd("v_addpicture_s", K_FOURCC('A', 'P', 'I', 'C'), n_addpicture);
    cl->AddCmd("v_removeallpictures_v", K_FOURCC('R', 'M', 'P', 'X'), n_removeallpictures);
    cl->EndCmds();
}

// currentIndex starts at -1 so that the first Advance yields 0; both alphas stay transparent until
// OnShow.
kGuiSlideShow::kGuiSlideShow() :
    interval(2.0),
    loopMode(true),
    currentIndex(-1),
    nextIndex(0),
    currentColor(1.0f, 1.0f, 1.0f, 0.0f),
    nextColor(1.0f, 1.0f, 1.0f, 0.0f),
    lastSwitchTime(Now()),
    lastFrameTime(Now()),
    needsInit(true),
    fadeDone(false)
{
}

kGuiSlideShow::~kGuiSlideShow()
{
}

//------------------------------------------------------------------------------
void kGuiSlideShow::SetInterval(double seconds)
{
    k_assert(seconds >= 0);
    this->interval = seconds;
}

// Names are copied and appended in show order; the same name may be added more than once.
void kGuiSlideShow::AddPicture(const char* brushName)
{
    k_assert(brushName);
    this->pictures.Append(kString(brushName));
}

// Indices go back to the start; the slides keep their brushes, and OnFrame and Render do nothing
// while the list is empty.
void kGuiSlideShow::RemoveAllPictures()
{
    this->pictures.Clear();
    this->currentIndex = -1;
    this->nextIndex = 0;
}

kGuiSlide* kGuiSlideShow::GetSlide(int index) const
{
    // The index is not checked; only 0 and 1 exist.
    const kRef<kGuiSlide>& ref = this->refSlides[index];
    return ref.IsValid() ? ref.Get() : nullptr;
}

// With three pictures, index 2 becomes 0 in loop mode and stays 2 otherwise; -1 becomes 0.
int kGuiSlideShow::Advance(int index) const
{
    if (index + 1 < this->pictures.Size()) {
        return index + 1;
    }
    return this->loopMode ? 0 : index;
}

//------------------------------------------------------------------------------
void kGuiSlideShow::OnShow()
{
    // The first picture fixes the size of the show and of both slides, so the list must be filled
    // before the show is shown.
    k_assert(this->pictures.Size() > 0);
    // Pictures are assigned on the next OnFrame, not here.
    this->needsInit = true;
    const vector2 size = kGuiServer::Instance()->ComputeScreenSpaceBrushSize(
        this->pictures[0].Get());
    this->SetMinSize(size);
    this->SetMaxSize(size);
    // Under the working object as it is: the form building the show draws them.
    const char* const names[2] = { "currentslide", "nextslide" };
    for (int i = 0; i < 2; i++) {
        kGuiSlide* slide = static_cast<kGuiSlide*>(kGuiNewWidget("kguislide", names[i]));
        slide->SetMinSize(size);
        slide->SetMaxSize(size);
        slide->SetRect(this->rect);
        slide->OnShow();
        this->refSlides[i] = slide;
    }
    this->currentColor.Set(1.0f, 1.0f, 1.0f, 1.0f);
    this->nextColor.Set(1.0f, 1.0f, 1.0f, 0.0f);
}

void kGuiSlideShow::OnHide()
{
    kGuiReleaseChild(this->refSlides[0]);
    kGuiReleaseChild(this->refSlides[1]);
}

void kGuiSlideShow::OnFrame()
{
    kGuiSlide* slide0 = this->GetSlide(0);
    kGuiSlide* slide1 = this->GetSlide(1);
    if (this->pictures.Size() > 0 && slide0 && slide1) {
        const double now = Now();
        // Right after a show, the current slide gets no picture and the next one is opaque-bound
        // but starts transparent.
        if (this->needsInit) {
            this->currentColor.w = 1.0f;
            this->nextColor.w = 0.0f;
            slide0->SetDefaultBrush(nullptr);
            slide1->SetDefaultBrush(this->pictures[this->nextIndex].Get());
            this->needsInit = false;
            this->lastSwitchTime = now;
        }
        // The interval is measured against the previous frame's time, so a switch starts one frame
        // late; an empty current slide also triggers it, which makes the first fade begin
        // immediately after init.
        if (this->lastSwitchTime + this->interval < this->lastFrameTime
            || !slide0->GetDefaultBrush()) {
            this->currentIndex = this->Advance(this->currentIndex);
            this->nextIndex = this->Advance(this->nextIndex);
            this->currentColor.w = kSaturate(this->currentColor.w - FadeStep);
            this->nextColor.w = kSaturate(this->nextColor.w + FadeStep);
            // A fade is done only when both alphas have reached their ends exactly, which the
            // saturation makes possible; resetting lastSwitchTime then makes the next fade wait a
            // full interval.
            if (1.0f == this->nextColor.w && 0.0f == this->currentColor.w) {
                this->lastSwitchTime = now;
                this->fadeDone = true;
            }
            // When both indices are the same, as with one picture or at the end without looping,
            // the slides keep their pictures.
            if (this->currentIndex != this->nextIndex && this->fadeDone) {
                slide0->SetDefaultBrush(this->pictures[this->currentIndex].Get());
                slide1->SetDefaultBrush(this->pictures[this->nextIndex].Get());
                this->currentColor.w = 1.0f;
                this->nextColor.w = 0.0f;
                this->fadeDone = false;
            }
        }
        this->lastFrameTime = now;
    }
    kGuiWidget::OnFrame();
}

void kGuiSlideShow::Tint(kGuiSlide* slide, const vector4& color)
{
    // A slide without a picture (the first one before the first switch)
    // has no record to tint.
    kGuiResource* rsrc = slide ? slide->GetPictureResource() : nullptr;
    if (rsrc) {
        rsrc->SetColor(color);
    }
}

// Returns true while shown without drawing anything itself; the slides are drawn by the form they
// were created under.
bool kGuiSlideShow::Render()
{
    if (!this->shown) {
        return false;
    }
    if (this->pictures.Size() > 0) {
        Tint(this->GetSlide(0), this->currentColor);
        Tint(this->GetSlide(1), this->nextColor);
    }
    return true;
}
