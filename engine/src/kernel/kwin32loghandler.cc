/*
 * Writes log text to a per-application file under the local app-data folder as well as to the base
 * handler's line buffer, and shows boxes for messages and errors. Open must run before any text
 * reaches the file. Without a data folder or a file server the handler still opens, but keeps no
 * file. Error logs the text, writes it to standard error, minimizes the program's window, shows a
 * fatal box, and then closes the handler.
 */
#include "kernel/kwin32loghandler.h"
#include "kernel/kenv.h"
#include "kernel/kfile.h"
#include "kernel/kfileserver2.h"
#include "kernel/kkernelserver.h"
#include "platform/os/osfolders.h"
#include "platform/os/osmessagebox.h"

#include <cstdio>

namespace
{

/// Longest text one Print writes to the log file.
const int MaxLogLine = 1023;
/// Longest text a message box shows.
const int MaxBoxText = 2047;

/// The formatted text, cut to fit, in the caller's buffer.
void FormatInto(char* buf, int bufSize, const char* msg, va_list args)
{
    // Formats from a copy because a passed va_list can share state with the caller's, and Message
    // and Error format the same args again after Output has used them.
    va_list copy;
    va_copy(copy, args);
    vsnprintf(buf, size_t(bufSize), msg, copy);
    va_end(copy);
}

/// Minimizes the program's window, whose id the window handler publishes in
/// "/sys/env/hwnd", so a box can be seen over a full-screen game.
void MinimizeAppWindow()
{
    if (!kKernelServer::HasInstance()) {
        return;
    }
    kKernelServer* ks = kKernelServer::Instance();
    kRoot* obj = ks->Lookup("/sys/env/hwnd");
    const kClass* envClass = ks->FindClass("kenv");
    if (obj && envClass && obj->IsA(envClass)) {
        const kEnv* hwnd = static_cast<const kEnv*>(obj);
        // Only an integer variable is taken as a window id; any other type leaves the window
        // alone.
        if (hwnd->GetType() == kArg::Int) {
            os::MinimizeWindow(hwnd->GetI());
        }
    }
}

} // namespace

kWin32LogHandler::kWin32LogHandler(const kString& name) :
    appName(name),
    logFile(nullptr)
{
}

kWin32LogHandler::~kWin32LogHandler()
{
    if (this->IsOpen()) {
        this->Close();
    }
}

bool kWin32LogHandler::Open()
{
    k_assert(0 == this->logFile);
    if (!kDefaultLogHandler::Open()) {
        return false;
    }
    const std::string dataFolder = os::LocalAppDataFolder();
    kFileServer2* fileServer = kKernelServer::HasInstance() ? kKernelServer::Instance()->GetFileServer() : nullptr;
    // A missing folder or file server is not a failure: the handler opens, just without a file.
    if (dataFolder.empty() || !fileServer) {
        return true;
    }
    kString folder(dataFolder.c_str());
    folder.ConvertBackslashes();
    folder.Append("/TamberWorks/Kestrel2/");
    fileServer->MakePath(folder);

    kString path = folder;
    path.Append(this->appName);
    path.Append(".log");
    kFile* file = fileServer->NewFileObject();
    // A file that cannot be opened is released at once, and the handler carries on without one.
    if (file->Open(path.Get(), "w")) {
        this->logFile = file;
    } else {
        file->Release();
    }
    return true;
}

void kWin32LogHandler::Close()
{
    k_assert(this->IsOpen());
    if (this->logFile) {
        this->logFile->Release();
        this->logFile = nullptr;
    }
    kDefaultLogHandler::Close();
}

void kWin32LogHandler::Output(const char* msg, va_list args)
{
    if (this->logFile) {
        // Text longer than 1023 characters is cut short in the file.
        char line[MaxLogLine + 1];
        FormatInto(line, sizeof(line), msg, args);
        this->logFile->PutS(line);
    }
    va_list copy;
    va_copy(copy, args);
    // Every line also goes to the line buffer, whether or not a file is open.
    this->PutLineBuffer(msg, copy);
    va_end(copy);
}

void kWin32LogHandler::Print(const char* msg, va_list args)
{
    this->Output(msg, args);
}

void kWin32LogHandler::Message(const char* msg, va_list args)
{
    this->Output(msg, args);
    char text[MaxBoxText + 1];
    FormatInto(text, sizeof(text), msg, args);
    os::ShowMessageBox(os::MessageBoxInformation, this->appName.Get(), text);
}

void kWin32LogHandler::Error(const char* msg, va_list args)
{
    this->Output(msg, args);
    char text[MaxBoxText + 1];
    FormatInto(text, sizeof(text), msg, args);
    os::WriteStandardError(text);
    MinimizeAppWindow();
    os::ShowFatalMessageBox(this->appName.Get(), text);
    // The program ends next; an error raised while closing must not close twice.
    if (this->IsOpen()) {
        this->Close();
    }
}
