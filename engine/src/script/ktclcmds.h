#ifndef K_TCLCMDS_H
#define K_TCLCMDS_H
//------------------------------------------------------------------------------
/**
    The engine's Tcl commands (new, delete, sel, psel, get, exists, dir,
    exit, puts, unknown). They replace Tcl's own commands of those names;
    "unknown" runs an engine script command for every word Tcl does not know.
*/
class kTclServer;

/// Registers the commands in the server's interpreter.
void kTclAddCommands(kTclServer* ts);
/// Removes them again.
void kTclRemoveCommands(kTclServer* ts);

#endif
