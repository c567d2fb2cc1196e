# Run once when the engine opens, before OnStartup.
#
# The framework reads its tables at "data:tables/" while the application
# looks for them at "proj:data/tables/": both name the project's data folder.
/sys/servers/file2.setassign data proj:data/

# Where the game's files are found: its own data below data:, the content
# the build generates below the project's export folder.
/sys/servers/file2.setassign tables data:tables/
/sys/servers/file2.setassign levels data:levels/
/sys/servers/file2.setassign physics data:physics/
/sys/servers/file2.setassign shaders data:shaders/
/sys/servers/file2.setassign textures proj:export/textures/
/sys/servers/file2.setassign meshes proj:export/meshes/
/sys/servers/file2.setassign gfxlib proj:export/gfxlib/
/sys/servers/file2.setassign sound proj:export/sound/
/sys/servers/file2.setassign video proj:export/video/

# When the engine has opened.
proc OnStartup {} {
}

# When the engine closes.
proc OnShutdown {} {
}

# When the framework's input server opens: the input mappings.
proc OnMapInput {} {
}

# Before the display opens, and after it has closed.
proc OnGraphicsStartup {} {
}
proc OnGraphicsShutdown {} {
}

# When the GUI server opens (skins and windows), and when it closes.
proc OnGuiServerOpen {} {
}
proc OnGuiServerClose {} {
}
