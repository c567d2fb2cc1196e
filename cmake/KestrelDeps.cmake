# Third-party libraries from Debian, as kestrel::<name> targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(kestrel_pkg name module)
    pkg_check_modules(PC_${name} REQUIRED IMPORTED_TARGET GLOBAL ${module})
    add_library(kestrel::${name} ALIAS PkgConfig::PC_${name})
endfunction()

kestrel_pkg(tcl tcl8.6)
kestrel_pkg(tinyxml tinyxml)
kestrel_pkg(ode ode)
kestrel_pkg(ogg ogg)
kestrel_pkg(vorbis vorbis)
# The sound generator encodes its music.
kestrel_pkg(vorbisenc vorbisenc)
# The audio benchmark's yardstick for the engine's Ogg reader.
kestrel_pkg(vorbisfile vorbisfile)
kestrel_pkg(sdl2 sdl2)
kestrel_pkg(epoxy epoxy)
kestrel_pkg(egl egl)
kestrel_pkg(openal openal)
kestrel_pkg(freetype freetype2)
kestrel_pkg(fontconfig fontconfig)
kestrel_pkg(stb stb)
kestrel_pkg(avcodec libavcodec)
kestrel_pkg(avformat libavformat)
kestrel_pkg(swscale libswscale)
kestrel_pkg(swresample libswresample)
kestrel_pkg(avutil libavutil)

if(KESTREL_TESTS)
    find_package(GTest REQUIRED)
endif()
