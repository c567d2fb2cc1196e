/*
 * Works out where the game lies from the launcher's own path, starts it with that folder as
 * working directory, and hands back the game's exit code. MakePlan builds every path of a
 * LaunchPlan from FolderOf and GameRelativePath. Run checks the path, makes the plan and starts
 * the game, and sends its steps to the caller's trace function only when HasTraceSwitch finds
 * "/v".
 */
#include "launcher/langstart.h"

#include <cstdio>
#include <vector>

#include "platform/os/osfolders.h"
#include "platform/os/osmessagebox.h"
#include "platform/os/osprocess.h"

namespace Launcher
{

bool HasTraceSwitch(const std::string& commandLine)
{
    // A plain substring test, so "/verbose" or "x/v" turns tracing on as well.
    return commandLine.find("/v") != std::string::npos;
}

std::string FolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    // Only "/" separates: "a/b/run" gives "a/b", and "run" comes back whole.
    return (slash == std::string::npos) ? path : path.substr(0, slash);
}

std::string GameRelativePath()
{
    return std::string("bin/") + os::PlatformFolderName + "/tumblerun";
}

LaunchPlan MakePlan(const std::string& ownPath)
{
    LaunchPlan plan;
    plan.ownFolder = FolderOf(ownPath);
    plan.relativePath = GameRelativePath();
    plan.gamePath = plan.ownFolder + "/" + plan.relativePath;
    // For ownPath "/g/langstart": ownFolder "/g", gamePath "/g/bin/<platform>/tumblerun",
    // gameFolder "/g/bin/<platform>".
    plan.gameFolder = FolderOf(plan.gamePath);
    return plan;
}

void ShowTrace(std::string text)
{
    if (!os::ShowMessageBox(os::MessageBoxInformation, "", text.c_str())) {
        fprintf(stderr, "%s\n", text.c_str());
    }
}

int Run(const std::string& commandLine, const std::string& ownPath, const TraceFunc& trace)
{
    const bool verbose = HasTraceSwitch(commandLine);
    auto show = [&](const std::string& text) {
        if (verbose && trace) {
            trace(text);
        }
    };
    show("langstart is starting");
    // Checked before MakePlan, which would otherwise build a path from an empty folder.
    if (ownPath.empty()) {
        fprintf(stderr, "langstart: cannot find its own program file\n");
        return 1;
    }
    const LaunchPlan plan = MakePlan(ownPath);
    show("...got this back: " + plan.relativePath);
    show("About to launch process\n\nfile: " + plan.gamePath + "\n\ndirectory: " + plan.gameFolder);

    // The game gets nothing but its own path. Its exit code is passed on, so
    // that a game that could not open ends the launcher with a failure too.
    std::string error;
    int gameExitCode = 0;
    if (!os::RunProcess(plan.gamePath, { plan.gamePath }, plan.gameFolder, &gameExitCode, &error)) {
        fprintf(stderr, "langstart: cannot start '%s': %s\n", plan.gamePath.c_str(), error.c_str());
        return 1;
    }
    return gameExitCode;
}

} // namespace Launcher
