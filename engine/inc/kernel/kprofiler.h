#ifndef K_PROFILER_H
#define K_PROFILER_H
//------------------------------------------------------------------------------
/**
    @class kProfiler
    Measures a span of time by the time server's clock and publishes it, in
    milliseconds as a Float, in the kenv object "/sys/var/" + name, where the
    watcher shows it. Start/Stop measure one span; StopAccum adds spans up
    until ResetAccum (for work that runs several times a frame).

    A value type held by the code that measures; its kenv stays in the tree.
*/
#include "kernel/kref.h"
#include "kernel/kenv.h"

class kProfiler
{
public:
    /// Unbound; Initialize before use.
    kProfiler();
    /// Initialize (name).
    explicit kProfiler(const char* name);

    /// Binds to "/sys/var/" + name, creating the kenv there when missing.
    void Initialize(const char* name);
    /// Starts a span (stopping a running one first).
    void Start();
    /// Ends the span and publishes its length; nothing when not started.
    void Stop();
    /// Ends the span, adds it to the sum and publishes the sum; asserts a
    /// started span.
    void StopAccum();
    /// The sum starts again from 0.
    void ResetAccum();
    bool IsStarted() const;

private:
    /// Writes milliseconds into the kenv, while it still exists.
    void Publish(double seconds);

    kRef<kEnv> watch;
    bool isStarted;
    double startTime;
    double accumTime;
};

//------------------------------------------------------------------------------
inline bool kProfiler::IsStarted() const
{
    return this->isStarted;
}

#endif
