/*
 * A named list of animation events held in set order. SetNumEvents makes a run of default events
 * that SetEvent and GetEvent then fill and read by index, while AddEvent appends one after the
 * last.
 */
#ifndef K_ANIMEVENTTRACK_H
#define K_ANIMEVENTTRACK_H
//------------------------------------------------------------------------------
/**
    @class kAnimEventTrack
    A named list of animation events, in the order they were set. Copies
    are deep.
*/
#include "anim2/kanimevent.h"
#include "util/karray.h"
#include "util/kstring.h"

class kAnimEventTrack
{
public:
    void SetName(const kString& n);
    const kString& GetName() const;
    /// Exactly n default events; the old ones go.
    void SetNumEvents(int n);
    int GetNumEvents() const;
    void SetEvent(int index, const kAnimEvent& event);
    kAnimEvent& GetEvent(int index);
    const kAnimEvent& GetEvent(int index) const;
    /// Appends an event.
    void AddEvent(const kAnimEvent& event);

private:
    kString name;
    kArray<kAnimEvent> events;
};

//------------------------------------------------------------------------------
inline void kAnimEventTrack::SetName(const kString& n)
{
    this->name = n;
}

inline const kString& kAnimEventTrack::GetName() const
{
    return this->name;
}

inline void kAnimEventTrack::SetNumEvents(int n)
{
    k_assert(n >= 0);
    // Clear then AtGrow(n - 1) leaves indices 0 to n - 1: n = 3 gives three default events, while
    // n = 0 skips the grow and leaves the track empty.
    this->events.Clear();
    if (n > 0) {
        this->events.AtGrow(n - 1);
    }
}

inline int kAnimEventTrack::GetNumEvents() const
{
    return this->events.Size();
}

// Overwrites an existing slot without growing the track, so index must be below GetNumEvents.
inline void kAnimEventTrack::SetEvent(int index, const kAnimEvent& event)
{
    this->events[index] = event;
}

inline kAnimEvent& kAnimEventTrack::GetEvent(int index)
{
    return this->events[index];
}

inline const kAnimEvent& kAnimEventTrack::GetEvent(int index) const
{
    return this->events[index];
}

// After SetNumEvents(3) the appended event lands at index 3.
inline void kAnimEventTrack::AddEvent(const kAnimEvent& event)
{
    this->events.Append(event);
}

#endif
