#ifndef K_GUISERVER_H
#define K_GUISERVER_H
//------------------------------------------------------------------------------
/**
    @class kGuiServer
    The GUI server: the windows and widgets below its root path, sized
    against a reference display. No windows exist yet: the server keeps its
    settings and opens and closes.

    Singleton at "/sys/servers/gui" (script class "kguiserver").
*/
#include "kernel/kroot.h"
#include "mathlib/vector2.h"
#include "util/kstring.h"

class kGuiServer : public kRoot
{
public:
    kGuiServer();
    /// Closes first when still open.
    ~kGuiServer() override;
    /// The server (asserts that it exists).
    static kGuiServer* Instance();

    bool Open();
    void Close();
    bool IsOpen() const;

    /// Asserts the path.
    void SetRootPath(const char* path);
    const char* GetRootPath() const;
    /// The reference display in pixels.
    void SetDisplaySize(const vector2& size);
    const vector2& GetDisplaySize() const;

    static const kClassModule Module;

private:
    static kGuiServer* Singleton;

    bool isOpen;
    kString rootPath;
    vector2 displaySize;
};

//------------------------------------------------------------------------------
inline bool kGuiServer::IsOpen() const
{
    return this->isOpen;
}

inline const char* kGuiServer::GetRootPath() const
{
    return this->rootPath.Get();
}

inline void kGuiServer::SetDisplaySize(const vector2& size)
{
    this->displaySize = size;
}

inline const vector2& kGuiServer::GetDisplaySize() const
{
    return this->displaySize;
}

#endif
