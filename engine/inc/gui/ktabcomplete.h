#ifndef K_TABCOMPLETE_H
#define K_TABCOMPLETE_H
//------------------------------------------------------------------------------
/**
    @class kTabComplete
    Completion by the tab key: a prefix and a list of candidate names;
    each GetNext gives the next candidate that starts with the prefix,
    cycling through them.
*/
#include "util/karray.h"
#include "util/kstring.h"

class kTabComplete
{
public:
    kTabComplete();

    void SetPrefix(const kString& prefix);
    const kString& GetPrefix() const;
    /// No candidates; the cycle starts again.
    void Clear();
    /// Asserts a name.
    void AddCandidate(const kString& name);
    int GetNumCandidates() const;
    /// The next candidate from where the last one was found that starts
    /// with the prefix (an empty prefix matches all), wrapping round; the
    /// prefix itself when none matches.
    kString GetNext();

private:
    /// The first matching candidate in [from, to), or -1.
    int FindMatch(int from, int to) const;

    kString prefix;
    kArray<kString> candidates;
    int nextIndex;
};

//------------------------------------------------------------------------------
inline const kString& kTabComplete::GetPrefix() const
{
    return this->prefix;
}

inline int kTabComplete::GetNumCandidates() const
{
    return this->candidates.Size();
}

#endif
