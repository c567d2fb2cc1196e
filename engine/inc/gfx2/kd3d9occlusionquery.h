#ifndef K_D3D9OCCLUSIONQUERY_H
#define K_D3D9OCCLUSIONQUERY_H
//------------------------------------------------------------------------------
/**
    @class kD3D9OcclusionQuery
    Occlusion queries on the Direct3D 9 server's device: every shape is drawn
    by kGfxServer2::DrawShapeNS under the shader "shaders:occlusionquery.fx"
    (which writes no colour) inside a device query that counts the samples
    passing the depth test.

    A query the device could not make or answer counts as not occluded, so
    the caller draws what it stands for. GetOcclusionStatus waits for the
    device's answer, but not for ever: after MaxPolls polls (the later ones
    a millisecond apart) it gives up with a log line.
*/
#include "gfx2/kocclusionquery.h"
#include "kernel/kref.h"
#include "util/karray.h"

namespace gfx
{
class Query;
}
class kShader2;

class kD3D9OcclusionQuery : public kOcclusionQuery
{
public:
    /// Polls at full speed before the wait starts sleeping.
    static constexpr int BusyPolls = 1000;
    static constexpr int MaxPolls = 2000;
    /// The slots made at once, and how many more each growth adds (doubling).
    static constexpr int InitialSize = 256;

    kD3D9OcclusionQuery();

    /// Asserts that no Begin is open; loads the shader on first use.
    void Begin() override;
    void AddShapeQuery(kGfxServer2::ShapeType shapeType, const matrix44& modelMatrix, void* userData) override;
    void End() override;
    int GetNumQueries() const override;
    void* GetUserData(int queryIndex) override;
    bool GetOcclusionStatus(int queryIndex) override;
    void Clear() override;

    /// The slots allocated (for tests of the growth).
    int GetCapacity() const;

protected:
    ~kD3D9OcclusionQuery() override;

private:
    struct Entry
    {
        gfx::Query* d3dQuery = nullptr;
        void* userData = nullptr;
    };

    kArray<Entry> queries;
    kRef<kShader2> refShader;
    bool inBegin;
};

#endif
