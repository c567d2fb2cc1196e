#ifndef TOLL_VFX_SERVER_H
#define TOLL_VFX_SERVER_H
//------------------------------------------------------------------------------
/**
    @class VFX::Server
    The visual effects singleton: it plays effects made from the templates
    of its effect bank, which the application hands it after reading the
    effect table. Playing, shakes and the per-frame update are still to
    come.
*/
#include "foundation/ptr.h"
#include "foundation/refcounted.h"
#include "vfx/bank.h"

namespace VFX
{

class Server : public Foundation::RefCounted
{
public:
    TOLL_DECLARE_RTTI

    /// Registers the singleton.
    Server();
    /// Closes an open server and clears the singleton.
    virtual ~Server();
    /// The singleton; asserts that it exists.
    static Server* Instance();

    /// True.
    virtual bool Open();
    virtual void Close();
    bool IsOpen() const;

    void SetEffectBank(Bank* bank);
    /// The effect bank, or null.
    Bank* GetEffectBank() const;

private:
    static Server* Singleton;

    bool isOpen;
    Ptr<Bank> effectBank;
};

//------------------------------------------------------------------------------
inline Server*
Server::Instance()
{
    k_assert(0 != Singleton);
    return Singleton;
}

inline bool
Server::IsOpen() const
{
    return this->isOpen;
}

inline Bank*
Server::GetEffectBank() const
{
    return this->effectBank.isvalid() ? this->effectBank.get() : nullptr;
}

} // namespace VFX

#endif
