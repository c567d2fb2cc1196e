#ifndef PLATFORM_OS_OSPROCESS_H
#define PLATFORM_OS_OSPROCESS_H
//------------------------------------------------------------------------------
/**
    Starting another program and waiting for it.
*/
#include <string>
#include <vector>

namespace os
{

/// Runs the program at `path` with `args` (args[0] included) in `workingFolder`
/// and waits until it ends. False, with the reason in `error`, when it could not
/// be started; `exitCode` gets its exit status (128 + signal when killed).
bool RunProcess(const std::string& path, const std::vector<std::string>& args,
                const std::string& workingFolder, int* exitCode, std::string* error);

} // namespace os
#endif
