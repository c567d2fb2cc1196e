#ifndef K_TEXTNODE_H
#define K_TEXTNODE_H
//------------------------------------------------------------------------------
/**
    @class kTextNode
    One text queued by kGfxServer2::Text for the next DrawTextBuffer: the
    text, its colour and its top-left corner in screen units (-1, -1 the
    top left, 1, 1 the bottom right).
*/
#include "mathlib/vector4.h"
#include "util/knode.h"
#include "util/kstring.h"

class kTextNode : public kNode
{
public:
    kTextNode(const kString& t, const vector4& c, float xPos, float yPos) :
        text(t),
        color(c),
        x(xPos),
        y(yPos)
    {
    }

    kString text;
    vector4 color;
    float x;
    float y;
};

#endif
