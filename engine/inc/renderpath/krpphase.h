#ifndef K_RPPHASE_H
#define K_RPPHASE_H
//------------------------------------------------------------------------------
/**
    @class kRpPhase
    A step of a render path pass: it makes its own shader current with one
    shader pass (the device states of the phase, such as blending or depth
    writes), sets the light mode in which the scene server lights what its
    sequences draw and the order in which shapes are sorted.

    A value inside its pass; the back pointers are set by the owner's
    validation.
*/
#include "kernel/kprofiler.h"
#include "renderpath/krpsequence.h"
#include "util/karray.h"
#include "util/kstring.h"

class kRpPhase
{
public:
    enum SortingOrder
    {
        None = 0,
        FrontToBack = 1,
        BackToFront = 2,
    };

    enum LightMode
    {
        Off = 0,
        FFP = 1,
        Shader = 2,
    };

    kRpPhase();

    /// Validates the sequences and resolves the shader alias once; a missing
    /// alias is fatal.
    void Validate();
    /// Begins the phase shader (one shader pass); returns the number of
    /// sequences.
    int Begin();
    void End();

    void SetName(const kString& n);
    const kString& GetName() const;
    void SetShaderAlias(const kString& a);
    const kString& GetShaderAlias() const;
    void SetTechnique(const kString& t);
    const kString& GetTechnique() const;
    void SetSortingOrder(SortingOrder o);
    SortingOrder GetSortingOrder() const;
    void SetLightMode(LightMode m);
    LightMode GetLightMode() const;
    /// Appends a copy.
    void AddSequence(const kRpSequence& seq);
    int GetNumSequences() const;
    kRpSequence& GetSequence(int i);
    const kRpSequence& GetSequence(int i) const;
    /// The index of the resolved shader entry (-1 before validation).
    int GetShaderIndex() const;

    /// Back pointers (each asserts non-null).
    void SetRenderPath(kRenderPath2* rp);
    void SetSection(kRpSection* s);
    void SetPass(kRpPass* p);

    /// The text's sorting order; any other text is fatal.
    static SortingOrder StringToSortingOrder(const char* str);
    /// The text's light mode; any other text is fatal.
    static LightMode StringToLightMode(const char* str);

    /// The profiler ("profRp..."), for the watcher and checks.
    const kProfiler& GetProfiler() const { return this->profiler; }

private:
    kShader2* GetShader() const;

    kRenderPath2* renderPath;
    bool inBegin;
    kString name;
    kString shaderAlias;
    kString technique;
    int rpShaderIndex;
    SortingOrder sortingOrder;
    LightMode lightMode;
    kArray<kRpSequence> sequences;
    kProfiler profiler;
    bool profilerNamed;
    kRpSection* section;
    kRpPass* pass;
};

//------------------------------------------------------------------------------
inline const kString& kRpPhase::GetName() const
{
    return this->name;
}

inline const kString& kRpPhase::GetShaderAlias() const
{
    return this->shaderAlias;
}

inline const kString& kRpPhase::GetTechnique() const
{
    return this->technique;
}

inline kRpPhase::SortingOrder kRpPhase::GetSortingOrder() const
{
    return this->sortingOrder;
}

inline kRpPhase::LightMode kRpPhase::GetLightMode() const
{
    return this->lightMode;
}

inline int kRpPhase::GetNumSequences() const
{
    return this->sequences.Size();
}

inline kRpSequence& kRpPhase::GetSequence(int i)
{
    return this->sequences[i];
}

inline const kRpSequence& kRpPhase::GetSequence(int i) const
{
    return this->sequences[i];
}

inline int kRpPhase::GetShaderIndex() const
{
    return this->rpShaderIndex;
}

#endif
