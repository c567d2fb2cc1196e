#ifndef K_DSHOWSERVER_H
#define K_DSHOWSERVER_H
//------------------------------------------------------------------------------
/**
    @class kDShowServer
    The video player (script class "kdshowserver"). It plays nothing yet.
*/
#include "video/kvideoserver.h"

class kDShowServer : public kVideoServer
{
public:
    static const kClassModule Module;
};

#endif
