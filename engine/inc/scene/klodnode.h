#ifndef K_LODNODE_H
#define K_LODNODE_H
//------------------------------------------------------------------------------
/**
    @class kLodNode
    Chooses one of its children by the viewer's distance to the instance:
    child 0 below the first threshold, child i from threshold i - 1 on.
    Missing thresholds are made up (100, then doubling) so that every
    transform-node child has one. Nothing is attached outside the open
    range (minDistance, maxDistance). The node opens no scene group and its
    own transform is not applied, so SaveCmds writes none of it (only the
    active flag).

    Script class "klodnode".
*/
#include "scene/ktransformnode.h"
#include "util/karray.h"

class kLodNode : public kTransformNode
{
public:
    kLodNode();

    bool SaveCmds(kPersistServer* ps) override;
    /// Attaches the child chosen by distance; see the class comment.
    void Attach(kSceneServer* sceneServer, kRenderContext* renderContext) override;

    void AppendThreshold(float distance);
    int GetNumThresholds() const;
    /// The threshold at an index (asserted).
    float GetThreshold(int index) const;
    void SetMinDistance(float d);
    float GetMinDistance() const;
    void SetMaxDistance(float d);
    float GetMaxDistance() const;

    static const kClassModule Module;
    static void InitCmds(kClass* cl);

private:
    kArray<float> thresholds;
    float maxDistance;
    float minDistance;
    kClass* transformNodeClass;
};

//------------------------------------------------------------------------------
inline void kLodNode::AppendThreshold(float distance)
{
    this->thresholds.Append(distance);
}

inline int kLodNode::GetNumThresholds() const
{
    return this->thresholds.Size();
}

inline float kLodNode::GetThreshold(int index) const
{
    return this->thresholds[index];
}

inline void kLodNode::SetMinDistance(float d)
{
    this->minDistance = d;
}

inline float kLodNode::GetMinDistance() const
{
    return this->minDistance;
}

inline void kLodNode::SetMaxDistance(float d)
{
    this->maxDistance = d;
}

inline float kLodNode::GetMaxDistance() const
{
    return this->maxDistance;
}

#endif
