#ifndef K_INSTANCESTREAM_H
#define K_INSTANCESTREAM_H
//------------------------------------------------------------------------------
/**
    @class kInstanceStream
    A resource of per-instance shader parameters: drawing with a stream set
    (SetInstanceStream) repeats the draw once per instance.
*/
#include "resource/kresource.h"

class kInstanceStream : public kResource
{
public:
    /// The class module of kinstancestream.
    static const kClassModule Module;
};

#endif
