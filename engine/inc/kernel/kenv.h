#ifndef K_ENV_H
#define K_ENV_H
//------------------------------------------------------------------------------
/**
    @class kEnv
    A named object holding one typed value (Void at first). The kernel and
    the servers publish shared values as kEnv objects under "/sys/var". A
    setter accepts a Void value or one of its own type; a getter asserts the
    type.
*/
#include "kernel/kroot.h"
#include "kernel/karg.h"

class kEnv : public kRoot
{
public:
    kEnv();
    /// The parent's commands, then one setter for the value.
    bool SaveCmds(kPersistServer* ps) override;

    kArg::Type GetType() const;
    void SetI(int i);
    int GetI() const;
    void SetF(float f);
    float GetF() const;
    void SetB(bool b);
    bool GetB() const;
    /// Keeps a copy; null stays null.
    void SetS(const char* s);
    const char* GetS() const;
    /// No reference is taken.
    void SetO(kRoot* o);
    kRoot* GetO() const;
    void SetF4(const vector4& v);
    vector4 GetF4() const;
    /// The value itself.
    const kArg& GetArg() const;

    /// The class module of kenv.
    static const kClassModule Module;
    /// The script commands of kenv.
    static void InitCmds(kClass* cl);

private:
    kArg value;
};

//------------------------------------------------------------------------------
inline kArg::Type kEnv::GetType() const
{
    return this->value.GetType();
}

inline void kEnv::SetI(int i)
{
    this->value.SetI(i);
}

inline int kEnv::GetI() const
{
    return this->value.GetI();
}

inline void kEnv::SetF(float f)
{
    this->value.SetF(f);
}

inline float kEnv::GetF() const
{
    return this->value.GetF();
}

inline void kEnv::SetB(bool b)
{
    this->value.SetB(b);
}

inline bool kEnv::GetB() const
{
    return this->value.GetB();
}

inline void kEnv::SetS(const char* s)
{
    this->value.SetS(s);
}

inline const char* kEnv::GetS() const
{
    return this->value.GetS();
}

inline void kEnv::SetO(kRoot* o)
{
    this->value.SetO(o);
}

inline kRoot* kEnv::GetO() const
{
    return this->value.GetO();
}

inline void kEnv::SetF4(const vector4& v)
{
    this->value.SetF4(v);
}

inline vector4 kEnv::GetF4() const
{
    return this->value.GetF4();
}

inline const kArg& kEnv::GetArg() const
{
    return this->value;
}

#endif
