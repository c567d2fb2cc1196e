#ifndef LAUNCHER_LANGSTART_H
#define LAUNCHER_LANGSTART_H
//------------------------------------------------------------------------------
/**
    The launcher starts the game from its own folder, with the game's folder
    as working directory, and waits until the game has ended. "/v" anywhere
    on its command line shows each step.
*/
#include <functional>
#include <string>

namespace Launcher
{

/// Where and how the game is started.
struct LaunchPlan
{
    std::string ownFolder;
    std::string relativePath;
    std::string gamePath;
    std::string gameFolder;
};

using TraceFunc = std::function<void(const std::string&)>;

/// True when "/v" occurs anywhere in the command line (case-sensitive).
bool HasTraceSwitch(const std::string& commandLine);
/// The path up to its last "/"; the whole path when it has none.
std::string FolderOf(const std::string& path);
/// The game's relative path below the launcher's folder.
std::string GameRelativePath();
/// The plan for a launcher at `ownPath`; the folder keeps its case.
LaunchPlan MakePlan(const std::string& ownPath);

/// Shows the text in a box with an empty caption; on standard error when no
/// box can be shown.
void ShowTrace(std::string text);

/// The launcher's steps for the launcher at `ownPath`: the traces go to
/// `trace` when the command line asks for them. The game's exit code once it
/// has ended, 1 when it could not be started.
int Run(const std::string& commandLine, const std::string& ownPath, const TraceFunc& trace);

} // namespace Launcher
#endif
