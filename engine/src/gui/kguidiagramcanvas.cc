/*
 * Builds a simple diagram: a canvas carrying axes, arrowheads and tick marks, surrounded by up to
 * eight text labels. The setters only store values; OnShow reads them to create the labels and
 * canvas. OnShow must pair with OnHide, which releases every child and clears the attach rules.
 * Labels hold axis names and min, half and max values, using either caller texts or the integer
 * ranges. DrawFrame draws in the canvas's unit space, with y growing downward.
 */
#include "gui/kguidiagramcanvas.h"
#include "kguichildren.h"
#include "gui/kguicanvas.h"
#include "gui/kguitextlabel.h"
#include "kernel/kclass.h"
#include "kernel/kclassmodule.h"
#include "kernel/kkernelserver.h"

namespace
{

bool InitClass(kClass* cl, kKernelServer* ks)
{
    cl->SetProperName("kGuiDiagramCanvas");
    cl->SetInstanceSize(sizeof(kGuiDiagramCanvas));
    ks->AddClass("kguiformlayout", cl);
    return true;
}

kRoot* NewObject()
{
    return kNew(kGuiDiagramCanvas);
}

const float Gap = 0.005f;
const float SmallGap = 0.0005f;

/// One curve of one or two lines, each given by its end points.
void AddCurve(kGuiCanvas* canvas, const vector4& color, const vector2& p0, const vector2& p1)
{
    canvas->BeginCurve(color);
    canvas->AddLine(line2(p0, p1));
    canvas->EndCurve();
}

void AddCurve(kGuiCanvas* canvas, const vector4& color, const vector2& p0, const vector2& p1,
              const vector2& p2)
{
    canvas->BeginCurve(color);
    canvas->AddLine(line2(p0, p1));
    canvas->AddLine(line2(p1, p2));
    canvas->EndCurve();
}

} // namespace

const kClassModule kGuiDiagramCanvas::Module = { "kguidiagramcanvas", InitClass, NewObject };

kGuiDiagramCanvas::kGuiDiagramCanvas() :
    marginTop(0.0f),
    marginBottom(0.01f),
    marginLeft(0.01f),
    marginRight(0.0f),
    arrowSize(0.01f),
    refTextLabel(NumLabels),
    showAxisNames(false),
    showXValues(false),
    showYValues(false),
    xAxisName("x"),
    yAxisName("y"),
    // A diagram shown without a font set would be the labels' fatal error.
    fontName("GuiSmall"),
    color(0.0f, 0.0f, 0.0f, 0.0f),
    xMin(0),
    xMax(0),
    yMin(0),
    yMax(0),
    numXTicks(5),
    numYTicks(5)
{
}

kGuiDiagramCanvas::~kGuiDiagramCanvas()
{
}

//------------------------------------------------------------------------------
void kGuiDiagramCanvas::SetFont(const char* name)
{
    k_assert(name);
    this->fontName = name;
}

void kGuiDiagramCanvas::SetColor(const vector4& c)
{
    this->color = c;
}

void kGuiDiagramCanvas::SetXRange(int minValue, int maxValue)
{
    this->xMin = minValue;
    this->xMax = maxValue;
}

void kGuiDiagramCanvas::SetYRange(int minValue, int maxValue)
{
    this->yMin = minValue;
    this->yMax = maxValue;
}

void kGuiDiagramCanvas::SetAxisNames(bool show, const char* xName, const char* yName)
{
    this->showAxisNames = show;
    this->xAxisName = xName;
    this->yAxisName = yName;
}

void kGuiDiagramCanvas::SetShowValues(bool showX, bool showY)
{
    this->showXValues = showX;
    this->showYValues = showY;
}

void kGuiDiagramCanvas::SetXValueTexts(const char* minText, const char* maxText)
{
    this->xMinText = minText;
    this->xMaxText = maxText;
}

void kGuiDiagramCanvas::SetYValueTexts(const char* minText, const char* maxText)
{
    this->yMinText = minText;
    this->yMaxText = maxText;
}

void kGuiDiagramCanvas::SetNumTicks(int x, int y)
{
    this->numXTicks = x;
    this->numYTicks = y;
}

void kGuiDiagramCanvas::SetMargins(float top, float bottom, float left, float right)
{
    this->marginTop = top;
    this->marginBottom = bottom;
    this->marginLeft = left;
    this->marginRight = right;
}

void kGuiDiagramCanvas::SetArrowSize(float a)
{
    this->arrowSize = a;
}

kGuiTextLabel* kGuiDiagramCanvas::GetLabel(Label index) const
{
    const kRef<kGuiTextLabel>& ref = this->refTextLabel[index];
    return ref.IsValid() ? ref.Get() : nullptr;
}

kGuiCanvas* kGuiDiagramCanvas::GetCanvas() const
{
    return this->refCanvas.IsValid() ? this->refCanvas.Get() : nullptr;
}

//------------------------------------------------------------------------------
kString kGuiDiagramCanvas::ValueText(const kString& text, int value, bool shown) const
{
    if (!shown) {
        // A hidden value becomes a single space, not an empty string.
        return kString(" ");
    }
    return text.IsEmpty() ? kString(value) : text;
}

kString kGuiDiagramCanvas::HalfText(const kString& minText, int minValue, int maxValue,
                                    bool shown, const kString& minLabelText) const
{
    // Integer division truncates toward zero, as the labels show whole numbers.
    const kString half = minText.IsEmpty() ? kString(minValue + (maxValue - minValue) / 2)
                                           : kString();
    // Blanked when it would repeat the min label; for example, min 0, max 1 gives "0" twice.
    return (shown && half != minLabelText) ? half : kString(" ");
}

kGuiTextLabel* kGuiDiagramCanvas::NewLabel(const char* name, Label index, const kString& text)
{
    kGuiTextLabel* label = static_cast<kGuiTextLabel*>(kGuiNewWidget("kguitextlabel", name));
    label->SetText(text.Get());
    label->SetColor(this->color);
    label->SetFont(this->fontName.Get());
    // The extent is measured after the font is set, and the label is fixed to exactly that size.
    const vector2 extent = label->GetTextExtent();
    label->SetMinSize(extent);
    label->SetMaxSize(extent);
    label->SetBorder(vector2(0.0f, 0.0f));
    this->refTextLabel[index] = label;
    return label;
}

void kGuiDiagramCanvas::OnShow()
{
    // Showing twice without OnHide in between trips this check.
    k_assert(!this->refCanvas.IsValid());
    kGuiWorkingObject cwd(this);

    const kString none;
    kGuiTextLabel* yAxis = this->NewLabel("yaxislabel", YAxisLabel,
                                          this->showAxisNames ? this->yAxisName : none);
    this->AttachForm(yAxis, Top, Gap);
    this->AttachForm(yAxis, Left, Gap);
    yAxis->OnShow();

    kGuiTextLabel* xAxis = this->NewLabel("xaxislabel", XAxisLabel,
                                          this->showAxisNames ? this->xAxisName : none);
    this->AttachForm(xAxis, Bottom, 0.0f);
    this->AttachForm(xAxis, Right, Gap);
    xAxis->OnShow();

    const kString yMinLabelText = this->ValueText(this->yMinText, this->yMin, this->showYValues);
    kGuiTextLabel* yMinLabel = this->NewLabel("yminlabel", YMinLabel, yMinLabelText);
    this->AttachForm(yMinLabel, Left, SmallGap);
    // Raised by its own height, so the y-min value sits above the row of x labels.
    this->AttachForm(yMinLabel, Bottom, yMinLabel->GetTextExtent().y + SmallGap);
    yMinLabel->OnShow();

    kGuiTextLabel* yHalfLabel = this->NewLabel(
        "yhalflabel", YHalfLabel,
        this->HalfText(this->yMinText, this->yMin, this->yMax, this->showYValues, yMinLabelText));
    this->AttachForm(yHalfLabel, Left, SmallGap);
    this->AttachPos(yHalfLabel, VCenter, 0.5f);
    yHalfLabel->OnShow();

    kGuiTextLabel* yMaxLabel = this->NewLabel(
        "ymaxlabel", YMaxLabel, this->ValueText(this->yMaxText, this->yMax, this->showYValues));
    this->AttachForm(yMaxLabel, Left, SmallGap);
    this->AttachWidget(yMaxLabel, Top, yAxis, SmallGap);
    yMaxLabel->OnShow();

    const kString xMinLabelText = this->ValueText(this->xMinText, this->xMin, this->showXValues);
    kGuiTextLabel* xMinLabel = this->NewLabel("xminlabel", XMinLabel, xMinLabelText);
    this->AttachForm(xMinLabel, Bottom, 0.0f);
    // The x labels start right of the y-max label, the widest column on the left.
    this->AttachWidget(xMinLabel, Left, yMaxLabel, Gap);
    xMinLabel->OnShow();

    kGuiTextLabel* xHalfLabel = this->NewLabel(
        "xhalflabel", XHalfLabel,
        this->HalfText(this->xMinText, this->xMin, this->xMax, this->showXValues, xMinLabelText));
    this->AttachForm(xHalfLabel, Bottom, 0.0f);
    this->AttachPos(xHalfLabel, HCenter, 0.5f);
    xHalfLabel->OnShow();

    kGuiTextLabel* xMaxLabel = this->NewLabel(
        "xmaxlabel", XMaxLabel, this->ValueText(this->xMaxText, this->xMax, this->showXValues));
    this->AttachForm(xMaxLabel, Bottom, 0.0f);
    this->AttachWidget(xMaxLabel, Right, xAxis, Gap);
    xMaxLabel->OnShow();

    kGuiCanvas* canvas = static_cast<kGuiCanvas*>(kGuiNewWidget("kguicanvas", "diagramcanvas"));
    // The canvas fills the space left between the label column, the label row and the two axis
    // names.
    this->AttachWidget(canvas, Top, yAxis, Gap);
    this->AttachWidget(canvas, Bottom, xMinLabel, Gap);
    this->AttachWidget(canvas, Left, yMaxLabel, Gap);
    this->AttachWidget(canvas, Right, xAxis, Gap);
    this->DrawFrame(canvas);
    this->refCanvas = canvas;
    canvas->OnShow();
    this->Layout(this->rect);
}

void kGuiDiagramCanvas::DrawFrame(kGuiCanvas* canvas)
{
    const float a = this->arrowSize;
    const float mL = this->marginLeft;
    const float mR = this->marginRight;
    const float mT = this->marginTop;
    const float mB = this->marginBottom;
    const vector4& c = this->color;
    AddCurve(canvas, c, vector2(mL, mT), vector2(mL, 1.0f - mB));
    AddCurve(canvas, c, vector2(mL, 1.0f - mB), vector2(1.0f - mR, 1.0f - mB));
    // Arrowhead on the vertical axis. With a=0.01 its tip is at (0.01, 0), which meets the default
    // left margin.
    AddCurve(canvas, c, vector2(0.0f, a), vector2(a, 0.0f), vector2(2.0f * a, a));
    // Arrowhead on the horizontal axis, pointing right, tipped at (1, 1-a).
    AddCurve(canvas, c, vector2(1.0f - a, 1.0f - 2.0f * a), vector2(1.0f, 1.0f - a),
             vector2(1.0f - a, 1.0f));
    // Defaults (5 ticks, margins 0 and 0.01) give spacing 0.99/6 = 0.165, so ticks sit at 0.165 to
    // 0.825, counted from the top edge.
    const float sy = (1.0f - mB - mT) / float(this->numYTicks + 1);
    for (int i = 1; i <= this->numYTicks; i++) {
        AddCurve(canvas, c, vector2(0.0f, float(i) * sy), vector2(2.0f * mL, float(i) * sy));
    }
    const float sx = (1.0f - mL - mR) / float(this->numXTicks + 1);
    for (int i = 1; i <= this->numXTicks; i++) {
        // X ticks rise from the bottom edge to twice the bottom margin; zero ticks draws none.
        AddCurve(canvas, c, vector2(float(i) * sx, 1.0f), vector2(float(i) * sx, 1.0f - 2.0f * mB));
    }
}

void kGuiDiagramCanvas::OnHide()
{
    kGuiReleaseChild(this->refCanvas);
    for (int i = 0; i < NumLabels; i++) {
        kGuiReleaseChild(this->refTextLabel[i]);
    }
    // Attach rules are cleared after the children go, so the next OnShow starts from an empty
    // form.
    this->ClearAttachRules();
}
