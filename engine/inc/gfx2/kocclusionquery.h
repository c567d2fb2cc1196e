#ifndef K_OCCLUSIONQUERY_H
#define K_OCCLUSIONQUERY_H
//------------------------------------------------------------------------------
/**
    @class kOcclusionQuery
    Asks the graphics device how many pixels of test shapes would be
    visible, without drawing them. Per frame: Begin, any number of
    AddShapeQuery (each tagged with the caller's user data), End, all inside
    a scene of the graphics server; later (the device answers
    asynchronously) GetNumQueries, GetUserData and GetOcclusionStatus. The
    next Begin forgets the old queries.

    Made by kGfxServer2::NewOcclusionQuery with the creator's reference,
    which the creator gives back with Release. The base asks nothing: it
    has no queries.
*/
#include "gfx2/kgfxserver2.h"
#include "kernel/krefcounted.h"

class matrix44;

class kOcclusionQuery : public kRefCounted
{
public:
    kOcclusionQuery();

    virtual void Begin();
    /// One query: the unit shape placed by the model matrix.
    virtual void AddShapeQuery(kGfxServer2::ShapeType shapeType, const matrix44& modelMatrix, void* userData);
    virtual void End();
    virtual int GetNumQueries() const;
    virtual void* GetUserData(int queryIndex);
    /// True when the query's shape was completely hidden.
    virtual bool GetOcclusionStatus(int queryIndex);
    /// Forgets every query.
    virtual void Clear();

protected:
    ~kOcclusionQuery() override;
};

#endif
