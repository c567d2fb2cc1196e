#ifndef PLATFORM_OS_OSFILE_H
#define PLATFORM_OS_OSFILE_H
//------------------------------------------------------------------------------
/**
    Plain files on disk. A handle is open for reading, writing, both or
    neither; write access creates the file or empties an existing one, without
    it the file must exist. A folder never opens as a file. Every call reports
    failure through its result; nothing is printed.
*/
#include <cstdint>

namespace os
{

typedef int FileHandle;
const FileHandle InvalidFileHandle = -1;

/// Access bits for OpenFile.
enum FileAccess
{
    AccessNone = 0,
    AccessRead = 1,
    AccessWrite = 2,
};

enum SeekOrigin
{
    SeekStart,
    SeekCurrent,
    SeekEnd,
};

//--- handles ------------------------------------------------------------------
/// Opens a file with a combination of FileAccess bits; InvalidFileHandle on failure.
FileHandle OpenFile(const char* path, int access);
void CloseFile(FileHandle handle);
/// Bytes read, fewer at the end of the file, 0 beyond it or on failure.
int ReadFile(FileHandle handle, void* buffer, int numBytes);
/// Bytes read at an absolute offset without moving the handle's position.
int ReadFileAt(FileHandle handle, int64_t offset, void* buffer, int numBytes);
/// Bytes written; fewer when the disk refuses the rest.
int WriteFile(FileHandle handle, const void* buffer, int numBytes);
/// Moves the position; positions beyond the end are allowed, before the start are not.
bool SeekFile(FileHandle handle, int64_t offset, SeekOrigin origin);
/// The current position, -1 on failure.
int64_t TellFile(FileHandle handle);
/// The file's size in bytes, -1 on failure.
int64_t FileSize(FileHandle handle);
/// True when the position is at or behind the end.
bool FileEof(FileHandle handle);
/// Hands written data to the system.
bool FlushFile(FileHandle handle);
/// Last modification in 100-nanosecond steps since 1601-01-01 UTC, 0 on failure.
uint64_t FileWriteTime(FileHandle handle);

//--- whole files --------------------------------------------------------------
/// Removes a file (never a folder).
bool DeleteFile(const char* path);
/// Renames a file or folder; an existing target file is replaced in one step.
bool RenameFile(const char* from, const char* to);

} // namespace os
#endif
