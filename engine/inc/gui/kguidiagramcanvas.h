#ifndef K_GUIDIAGRAMCANVAS_H
#define K_GUIDIAGRAMCANVAS_H
//------------------------------------------------------------------------------
/**
    @class kGuiDiagramCanvas
    A form that, when shown, builds a diagram frame: a canvas with two
    axes, their arrow heads and tick marks, and eight labels around it for
    the axis names and each axis's minimum, half-way and maximum value.
    Hiding releases them all. Settings take effect at the next show.
*/
#include "gui/kguiformlayout.h"
#include "mathlib/vector4.h"
#include "util/kfixedarray.h"

class kGuiCanvas;
class kGuiTextLabel;

class kGuiDiagramCanvas : public kGuiFormLayout
{
public:
    /// The labels by index.
    enum Label
    {
        XAxisLabel = 0,
        YAxisLabel = 1,
        XMinLabel = 2,
        XHalfLabel = 3,
        XMaxLabel = 4,
        YMinLabel = 5,
        YHalfLabel = 6,
        YMaxLabel = 7,
        NumLabels = 8,
    };

    kGuiDiagramCanvas();
    ~kGuiDiagramCanvas() override;

    /// Builds labels, canvas and frame (asserts that it is not built yet).
    void OnShow() override;
    /// Releases them and removes the attach rules.
    void OnHide() override;

    void SetFont(const char* name);
    void SetColor(const vector4& c);
    void SetXRange(int minValue, int maxValue);
    void SetYRange(int minValue, int maxValue);
    void SetAxisNames(bool show, const char* xName, const char* yName);
    void SetShowValues(bool showX, bool showY);
    /// Texts shown instead of the numbers; empty for the numbers.
    void SetXValueTexts(const char* minText, const char* maxText);
    void SetYValueTexts(const char* minText, const char* maxText);
    void SetNumTicks(int x, int y);
    /// Margins and arrow size, fractions of the canvas.
    void SetMargins(float top, float bottom, float left, float right);
    void SetArrowSize(float a);

    /// The label of an index and the canvas while shown, else null.
    kGuiTextLabel* GetLabel(Label index) const;
    kGuiCanvas* GetCanvas() const;

    /// The class module of kguidiagramcanvas.
    static const kClassModule Module;

private:
    kString ValueText(const kString& text, int value, bool shown) const;
    kString HalfText(const kString& minText, int minValue, int maxValue, bool shown,
                     const kString& minLabelText) const;
    kGuiTextLabel* NewLabel(const char* name, Label index, const kString& text);
    /// Axes, arrow heads and ticks on the canvas.
    void DrawFrame(kGuiCanvas* canvas);

    float marginTop;
    float marginBottom;
    float marginLeft;
    float marginRight;
    float arrowSize;
    kFixedArray<kRef<kGuiTextLabel> > refTextLabel;
    kRef<kGuiCanvas> refCanvas;
    bool showAxisNames;
    bool showXValues;
    bool showYValues;
    kString xAxisName;
    kString yAxisName;
    kString fontName;
    vector4 color;
    int xMin;
    int xMax;
    int yMin;
    int yMax;
    kString yMinText;
    kString yMaxText;
    kString xMinText;
    kString xMaxText;
    int numXTicks;
    int numYTicks;
};

#endif
