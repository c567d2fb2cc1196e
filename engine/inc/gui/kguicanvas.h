#ifndef K_GUICANVAS_H
#define K_GUICANVAS_H
//------------------------------------------------------------------------------
/**
    @class kGuiCanvas
    A widget that draws coloured polylines ("curves") and text items over
    its background brush. Curves are given in canvas coordinates, (0, 0)
    the top left and (1, 1) the bottom right corner, and turned into screen
    points only when the canvas is drawn after a change, so the drawing
    follows the canvas when it moves or is resized. A curve is drawn through
    the start points of its lines and the end of its last line. Everything
    takes its alpha from the canvas's window; the lines lie over the brush
    and the texts.
*/
#include "gui/kguiwidget.h"
#include "mathlib/line2.h"
#include "mathlib/vector4.h"
#include "util/karray.h"

class kGuiCanvas : public kGuiWidget
{
public:
    struct Curve
    {
        int id;
        kArray<line2> lines;
        vector4 color;
    };
    struct Text
    {
        Text();
        vector4 color;
        /// The text's top left corner from the canvas's, in screen units.
        vector2 position;
        kString text;
        kString fontName;
    };
    struct DrawEntry
    {
        int firstVertex;
        int numVertices;
        vector4 color;
    };

    kGuiCanvas();
    ~kGuiCanvas() override;

    /// Starts a new curve in the colour.
    void BeginCurve(const vector4& color);
    /// Adds a line to the curve begun (asserts one).
    void AddLine(const line2& line);
    /// Ends the curve; a curve without lines leaves nothing.
    void EndCurve();
    /// Adds a text item (drawn before the curves).
    void AddText(const Text& text);

    /// Brush, texts, then one polyline per curve; false when hidden.
    bool Render() override;
    /// Nothing: a canvas has no show command and posts no Show event.
    void OnShow() override;
    void SetRect(const rectangle& r) override;
    void OnObtainFocus() override;

    int GetNumCurves() const;
    const Curve& GetCurveAt(int index) const;
    const kArray<DrawEntry>& GetDrawList() const;
    /// The screen points of all curves, as of the last drawing.
    const kArray<vector2>& GetVertices() const;
    bool IsDirty() const;

    /// The class module of kguicanvas.
    static const kClassModule Module;

private:
    /// The curves' points in screen units for the canvas's rectangle now.
    void Rebuild();

    kArray<Curve> curves;
    kArray<Text> texts;
    kArray<DrawEntry> drawList;
    bool inCurve;
    bool dirty;
    int activeCurveID;
    kArray<vector2> vertices;
    vector4 currentColor;
};

//------------------------------------------------------------------------------
inline int kGuiCanvas::GetNumCurves() const
{
    return this->curves.Size();
}

inline const kGuiCanvas::Curve& kGuiCanvas::GetCurveAt(int index) const
{
    return this->curves[index];
}

inline const kArray<kGuiCanvas::DrawEntry>& kGuiCanvas::GetDrawList() const
{
    return this->drawList;
}

inline const kArray<vector2>& kGuiCanvas::GetVertices() const
{
    return this->vertices;
}

inline bool kGuiCanvas::IsDirty() const
{
    return this->dirty;
}

#endif
