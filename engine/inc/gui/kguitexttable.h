#ifndef K_GUITEXTTABLE_H
#define K_GUITEXTTABLE_H
//------------------------------------------------------------------------------
/**
    @class kGuiTextTable
    A grid of text cells (columns x rows), drawn column by column from the
    left: each column takes its relative width of the text area (the table
    less its border at both sides) and has its own colour and alignment;
    rows are one line of the font high. Showing sizes the table's height to
    its rows.
*/
#include "gui/kguiformlayout.h"
#include "mathlib/vector4.h"
#include "util/karray2.h"
#include "util/kfixedarray.h"

class kFont2;

class kGuiTextTable : public kGuiFormLayout
{
public:
    kGuiTextTable();
    ~kGuiTextTable() override;

    bool Render() override;
    void OnShow() override;

    /// Empty cells of columns x rows.
    void SetTableSize(int cols, int rows);
    int GetNumColumns() const;
    int GetNumRows() const;
    /// The number of column attributes.
    void SetNumColAttrs(int n);
    /// align: kGuiTextLabel's 0 left, 1 center, 2 right.
    void SetColAttrs(int col, const vector4& color, int align, float relWidth);
    void SetText(int col, int row, const char* text);
    const char* GetText(int col, int row) const;
    void SetFont(const char* name);
    void SetBorder(float b);
    /// The height of one row (after the first show).
    float GetLineHeight() const;

    /// The class module of kguitexttable.
    static const kClassModule Module;

private:
    struct ColAttrs
    {
        vector4 color = vector4(0.0f, 0.0f, 0.0f, 1.0f);
        int align = 0;
        float relWidth = 0.0f;
    };

    kRef<kFont2> refFont;
    float lineHeight;
    kString fontName;
    float border;
    kFixedArray<ColAttrs> colAttrs;
    kArray2<kString> cells;
};

//------------------------------------------------------------------------------
inline int kGuiTextTable::GetNumColumns() const
{
    return this->cells.GetWidth();
}

inline int kGuiTextTable::GetNumRows() const
{
    return this->cells.GetHeight();
}

inline void kGuiTextTable::SetBorder(float b)
{
    this->border = b;
}

inline float kGuiTextTable::GetLineHeight() const
{
    return this->lineHeight;
}

#endif
