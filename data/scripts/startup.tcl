# Run once when the engine opens, before OnStartup.
#
# The framework reads its tables at "data:tables/" while the application
# looks for them at "proj:data/tables/": both name the project's data folder.
/sys/servers/file2.setassign data proj:data/

#--- The game's assigns ---------------------------------------------------------
# The generators write the game's content below export/; "levels:" is set
# by the level loader, "audio:" and "appdata:" by their servers; the scene
# server sets "shaders:" again from its render path.
foreach {assign path} {
    tables   data:tables/
    textures home:export/textures/
    gfxlib   home:export/gfxlib/
    meshes   home:export/meshes/
    anims    home:export/anims/
    sound    home:export/sound/
    video    home:export/video/
    physics  home:export/physics/
    shaders  data:shaders/
} {
    /sys/servers/file2.setassign $assign $path
}

#--- The game's input mappings --------------------------------------------------
# Run by the framework's input server when it opens. Keyboard and mouse,
# and a game controller: a mapping names a device that may be missing, and
# then it is simply not made. The debug states (fastForward, immortal,
# suckItemsOn/Off, watchOn/Off, watchpolycounton/off) stay unmapped, and so
# do animPlay, animStop, animRewind and animRestartAll, which would stop
# the camera on its path. F12 opens and closes the developer console, which
# keeps the letters from the game while it is open.
proc OnMapInput {} {
    set input /sys/servers/input
    $input.beginmap
    foreach {event state} {
        keyb0:left.pressed      mouseLeft
        keyb0:right.pressed     mouseRight
        keyb0:up.pressed        mouseUp
        keyb0:down.pressed      mouseDown
        relmouse0:-x            mouseLeft
        relmouse0:+x            mouseRight
        relmouse0:-y            mouseUp
        relmouse0:+y            mouseDown
        joy0:-x                 mouseLeft
        joy0:+x                 mouseRight
        joy0:-y                 mouseUp
        joy0:+y                 mouseDown

        keyb0:w.pressed         moveUp
        keyb0:s.pressed         moveDown
        keyb0:a.pressed         moveLeft
        keyb0:d.pressed         moveRight
        keyb0:shift.pressed     moveDepth

        keyb0:space.pressed     fireWeapon
        keyb0:space.up          fireWeaponOff
        mouse0:btn0.pressed     fireWeapon
        mouse0:btn0.up          fireWeaponOff
        joy0:btn0.pressed       fireWeapon
        joy0:btn0.up            fireWeaponOff
        keyb0:ctrl.pressed      fireWeaponSlot2
        keyb0:ctrl.up           fireWeaponOffSlot2
        mouse0:btn1.pressed     fireWeaponSlot2
        mouse0:btn1.up          fireWeaponOffSlot2
        joy0:btn1.pressed       fireWeaponSlot2
        joy0:btn1.up            fireWeaponOffSlot2

        keyb0:1.down            Slot1
        keyb0:2.down            Slot2
        joy0:btn2.down          Slot1
        joy0:btn3.down          Slot2

        keyb0:p.down            pausekey
        keyb0:pause.down        pausekey
        joy0:btn7.down          pausekey
        keyb0:esc.down          escape
        joy0:btn6.down          escape
        keyb0:return.down       enter
        joy0:btn0.down          enter
        keyb0:m.down            mute

        keyb0:f12.down          script:/sys/servers/console.toggle
    } {
        $input.map $event $state
    }
    $input.endmap
}

#--- The game's screens ---------------------------------------------------------
# The font heights are pixels of the 1024 x 768 display the screens are laid
# out on. The GUI scales its art to the display, so the fonts follow it (by
# the smaller ratio, rounded down so that no text outgrows the art), and text
# keeps its place beside the art.
proc rsFontScale {} {
    if {![exists /sys/servers/gfx]} {
        return 1.0
    }
    set mode [/sys/servers/gfx.getdisplaymode]
    set width [lindex $mode end-2]
    set height [lindex $mode end-1]
    if {$width <= 0 || $height <= 0} {
        return 1.0
    }
    return [expr {min($width / 1024.0, $height / 768.0)}]
}

# Run by the GUI server when it opens: the fonts of the game's screens, the
# skins (the system GUI's from the skin generator; the game's, with the
# brushes of its screens, from the art generator, which makes it current),
# and the window "RootWindow" that every screen opens under. The HUD draws its
# figures in FontRsIngame28, at 22 pixels so that they keep clear of one
# another and stay inside their frames with a margin.
proc OnGuiServerOpen {} {
    set gui /sys/servers/gui
    set scale [rsFontScale]
    foreach {font typeface height bold} {
        FontRsIngame28 Arial         22 true
        FontRsIngame32 Arial         32 true
        FontRsIngame42 Arial         42 true
        FontVt         "DejaVu Sans" 24 false
        FontLarge      Arial         48 true
    } {
        set height [expr {max(6, int(floor($height * $scale)))}]
        $gui.addsystemfont $font $typeface $height $bold false false
    }
    foreach skin {home:export/gui/systemskin.tcl home:export/gui/gameskin.tcl} {
        set file [/sys/servers/file2.manglepath $skin]
        if {[file exists $file]} {
            source $file
        }
    }
    set cwd [psel]
    sel [$gui.getrootpath]
    new kguiwindow RootWindow
    sel $cwd
}

proc OnGuiServerClose {} {
    set root [/sys/servers/gui.getrootpath]/RootWindow
    if {[exists $root]} {
        delete $root
    }
}

#--- Framework procedures the game adds nothing to ------------------------------
# Defined here only when no block above defines them.
foreach name {OnStartup OnShutdown OnGraphicsStartup OnGraphicsShutdown} {
    if {[info procs $name] eq ""} {
        proc $name {} {}
    }
}
