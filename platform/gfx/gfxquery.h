#ifndef PLATFORM_GFX_GFXQUERY_H
#define PLATFORM_GFX_GFXQUERY_H
//------------------------------------------------------------------------------
/**
    Asynchronous questions to the device. An occlusion query counts the
    samples that pass between Issue(ISSUE_BEGIN) and Issue(ISSUE_END);
    GetData answers NOTREADY until the count has arrived, then OK with a
    32-bit count. A fragments query counts the same way the fragments that
    the fragment programs shade; a back end that cannot count them does not
    make one. An event query answers OK once the device has done
    everything issued before it.
*/
#include "platform/gfx/gfxresource.h"

namespace gfx
{

class Query : public Resource
{
public:
    QueryType GetType() const { return this->type; }
    /// Bytes of the answer: 4 for the counts, 4 (a bool) for event queries.
    uint32_t GetDataSize() const { return 4; }
    /// True for the queries that count between a begin and an end.
    bool IsCounter() const;
    Result Issue(uint32_t flags);
    /// The answer into data (size bytes; 0 and null only ask whether it is
    /// there): OK, NOTREADY, or DEVICELOST.
    Result GetData(void* data, uint32_t size, uint32_t flags);

protected:
    friend class Device;
    Query(Device* device, QueryType type);

    /// The back end starts or ends the question.
    virtual void OnBegin() {}
    virtual void OnEnd() {}
    /// The back end's answer once ended: true when there, with the count.
    virtual bool Poll(bool flush, uint32_t& outValue) = 0;

private:
    QueryType type;
    bool begun = false;
    bool issued = false;
};

} // namespace gfx
#endif
