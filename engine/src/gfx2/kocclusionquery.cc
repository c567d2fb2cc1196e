/*
 * Does no occlusion testing: begun queries and added shapes are ignored, the count stays zero,
 * user data lookups return null, and status lookups return false.
 */
#include "gfx2/kocclusionquery.h"

kOcclusionQuery::kOcclusionQuery()
{
}

kOcclusionQuery::~kOcclusionQuery()
{
}

void kOcclusionQuery::Begin()
{
}

void kOcclusionQuery::AddShapeQuery(kGfxServer2::ShapeType /*shapeType*/, const matrix44& /*modelMatrix*/,
                                    void* /*userData*/)
{
}

void kOcclusionQuery::End()
{
}

int kOcclusionQuery::GetNumQueries() const
{
    return 0;
}

void* kOcclusionQuery::GetUserData(int /*queryIndex*/)
{
    return nullptr;
}

bool kOcclusionQuery::GetOcclusionStatus(int /*queryIndex*/)
{
    return false;
}

void kOcclusionQuery::Clear()
{
}
