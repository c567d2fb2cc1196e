#ifndef PLATFORM_OS_OSINSTANCE_H
#define PLATFORM_OS_OSINSTANCE_H
//------------------------------------------------------------------------------
/**
    One running instance of a program per user and name. The instance that
    takes the lock (a locked file in the temporary folder, freed by the
    system when the process ends) also listens for later starts: a start
    that finds the lock taken asks the holder to come to the front, and the
    holder sees the request through TakeActivationRequest, polled once per
    frame. Nothing is printed; results say what happened.
*/
#include <string>

namespace os
{

class InstanceLock
{
public:
    enum Result
    {
        /// This process holds the lock now.
        Acquired,
        /// Another process holds it; it was asked to come to the front.
        HeldElsewhere,
        /// The lock file cannot be made: no instance can be told apart.
        Unavailable,
    };

    InstanceLock();
    /// Gives the lock up.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// Takes the lock of the name (any text); a lock held already is kept.
    Result Acquire(const std::string& name);
    bool IsHeld() const;
    /// True once for every later start that asked this holder to come to
    /// the front since the last call.
    bool TakeActivationRequest();
    void Release();

    /// The lock file of a name.
    static std::string LockFilePath(const std::string& name);

private:
    int lockFd;
    int listenFd;
};

} // namespace os
#endif
