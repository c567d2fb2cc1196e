/*
 * Joins the arguments after the program name with spaces and exits with Run's result, tracing
 * through ShowTrace.
 */
#include <string>

#include "launcher/langstart.h"
#include "platform/os/osfolders.h"

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) {
            commandLine += ' ';
        }
        commandLine += argv[i];
    }
    return Launcher::Run(commandLine, os::ProgramPath(), Launcher::ShowTrace);
}
