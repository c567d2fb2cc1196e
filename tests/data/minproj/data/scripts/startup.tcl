# The start-up script of the framework tests' project folder. Every
# procedure the framework calls prints a line, so a run shows the order.
/sys/servers/file2.setassign data proj:data/
# The program's own shaders (the GUI's among them), three levels up.
/sys/servers/file2.setassign shaders home:../../../data/shaders/

proc OnStartup {} {
    puts "minproj: OnStartup"
}
proc OnShutdown {} {
    puts "minproj: OnShutdown"
}
proc OnMapInput {} {
    puts "minproj: OnMapInput"
}
proc OnGraphicsStartup {} {
    puts "minproj: OnGraphicsStartup"
}
proc OnGraphicsShutdown {} {
    puts "minproj: OnGraphicsShutdown"
}
proc OnGuiServerOpen {} {
    puts "minproj: OnGuiServerOpen"
}
proc OnGuiServerClose {} {
    puts "minproj: OnGuiServerClose"
}
