#ifndef PLATFORM_OS_OSFOLDERS_H
#define PLATFORM_OS_OSFOLDERS_H
//------------------------------------------------------------------------------
/**
    The folders a program needs to find: its own, the user's and the system's.
    Every result is an absolute path without a trailing "/", or empty when the
    folder cannot be had. The environment variables of the XDG base folders
    are read on every call, so a test can point them at a temporary folder.
*/
#include <string>

namespace os
{

/// The folder programs are built into, two levels below the installation's
/// home ("bin/linux"); the file server and the launcher both key on it.
constexpr const char* PlatformFolderName = "linux";

/// Full path of the running program file (the target of /proc/self/exe).
std::string ProgramPath();
/// The user's home folder: $HOME, else the password database's entry.
std::string HomeFolder();
/// The user's documents folder: the XDG documents folder, else $HOME/Documents.
std::string DocumentsFolder();
/// Per-user application data: $XDG_DATA_HOME, else $HOME/.local/share.
std::string LocalAppDataFolder();
/// Per-user settings: $XDG_CONFIG_HOME, else $HOME/.config.
std::string ConfigFolder();
/// Temporary files: $TMPDIR, else /tmp.
std::string TempFolder();
/// The process's current folder.
std::string CurrentFolder();

/// Creates a folder and every missing parent; true when it exists afterwards.
bool EnsureFolder(const std::string& path);

} // namespace os
#endif
