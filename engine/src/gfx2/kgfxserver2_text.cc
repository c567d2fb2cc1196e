// Text of the graphics server: the device draws and measures, the base
// breaks lines with the device's measurement.
#include "gfx2/kgfxserver2.h"
#include "gfx2/kfont2.h"

void kGfxServer2::DrawText(const kString& /*text*/, const vector4& /*color*/,
                           const vector4& /*rect*/, uint /*flags*/)
{
}

vector2 kGfxServer2::GetTextExtent(const kString& /*text*/)
{
    return vector2(0.0f, 0.0f);
}

void kGfxServer2::Text(const kString& /*text*/, const vector4& /*color*/, float /*xPos*/,
                       float /*yPos*/)
{
}

void kGfxServer2::DrawTextBuffer()
{
}

void kGfxServer2::BreakLines(const kString& inText, const vector4& rect, kString& outText)
{
    this->profGUIBreakLines.Start();
    k_assert(!inText.IsEmpty());
    k_assert(this->refFont->IsValid());
    const int textLength = inText.Length();
    k_assert(textLength > 0);

    outText = inText;
    const float maxWidth = rect.z - rect.x;
    int lastBlank = -1;
    int lastBreak = 0;
    // Only the line being filled is measured: an earlier line holding a word
    // too wide for the rectangle must not push every later word onto a line
    // of its own.
    int lineStart = 0;
    int i = 0;
    bool scan = true;
    for (;;) {
        if (scan) {
            while ((i < textLength) && ((' ' != outText[i]) || (0 == i))) {
                i++;
            }
        }
        const float width = this->GetTextExtent(outText.ExtractRange(lineStart, i - lineStart)).x;
        scan = true;
        if (maxWidth > width) {
            if (i >= textLength) {
                break;
            }
            lastBlank = i++;
        } else if ((lastBlank >= 1) && (lastBlank != lastBreak)) {
            // Break at the last blank that fitted and measure the rest again.
            outText[lastBlank] = '\n';
            lastBreak = lastBlank;
            lineStart = lastBlank + 1;
            scan = false;
        } else {
            // No earlier blank: the part up to i stays whole on its line.
            if (i < textLength) {
                outText[i] = '\n';
                lineStart = i + 1;
            }
            lastBlank = lastBreak = i;
            kPrintf("kGfxServer2::BreakLines(): found a part in the text that don't fit into one "
                    "line. Please insert a new line manual!\n%29sText: '%s'\n", "", outText.Get());
            if (i >= textLength) {
                break;
            }
            i++;
        }
    }
    this->profGUIBreakLines.StopAccum();
}
