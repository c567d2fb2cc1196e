// The Direct3D 9 server's occlusion queries.
#include "gfx2/kd3d9occlusionquery.h"
#include "gfx2/kd3d9server.h"

kOcclusionQuery* kD3D9Server::NewOcclusionQuery()
{
    return kNew(kD3D9OcclusionQuery);
}
