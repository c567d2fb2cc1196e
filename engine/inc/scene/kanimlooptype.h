#ifndef K_ANIMLOOPTYPE_H
#define K_ANIMLOOPTYPE_H
//------------------------------------------------------------------------------
/**
    @class kAnimLoopType
    How a key-based animator treats times past its last key: Loop wraps
    them, Clamp holds the last key. Scripts write "loop" and "clamp"; any
    other value or word is a fatal error.
*/

class kAnimLoopType
{
public:
    enum Type
    {
        Loop = 0,
        Clamp = 1,
    };

    /// "loop" or "clamp".
    static const char* ToString(Type t);
    /// The type of an exact "loop" or "clamp".
    static Type FromString(const char* str);
};

#endif
