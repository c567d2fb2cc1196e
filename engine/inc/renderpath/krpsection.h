#ifndef K_RPSECTION_H
#define K_RPSECTION_H
//------------------------------------------------------------------------------
/**
    @class kRpSection
    A named, ordered list of render path passes. The scene server renders
    the section "default" every frame and the sections its camera nodes
    name: section Begin, for each pass Begin ... End, section End.
*/
#include "kernel/kprofiler.h"
#include "renderpath/krppass.h"
#include "util/karray.h"
#include "util/kstring.h"

class kRpSection
{
public:
    kRpSection();

    /// Validates every pass (and below).
    void Validate();
    /// Validates again; returns the number of passes. Asserts not in begin.
    int Begin();
    /// Asserts in begin.
    void End();

    void SetName(const kString& n);
    const kString& GetName() const;
    /// Appends a copy.
    void AddPass(const kRpPass& pass);
    int GetNumPasses() const;
    kRpPass& GetPass(int i);
    const kRpPass& GetPass(int i) const;
    bool IsInBegin() const;

    /// Asserts non-null.
    void SetRenderPath(kRenderPath2* rp);

    /// The profiler ("profRp..."), for the watcher and checks.
    const kProfiler& GetProfiler() const { return this->profiler; }

private:
    kRenderPath2* renderPath;
    kString name;
    bool inBegin;
    kArray<kRpPass> passes;
    kProfiler profiler;
    bool profilerNamed;
};

//------------------------------------------------------------------------------
inline const kString& kRpSection::GetName() const
{
    return this->name;
}

inline int kRpSection::GetNumPasses() const
{
    return this->passes.Size();
}

inline kRpPass& kRpSection::GetPass(int i)
{
    return this->passes[i];
}

inline const kRpPass& kRpSection::GetPass(int i) const
{
    return this->passes[i];
}

inline bool kRpSection::IsInBegin() const
{
    return this->inBegin;
}

#endif
