# Helpers that keep the per-folder build files short.
#
# kestrel_library(NAME DIRS <folders> [INCLUDE <folders>] [LIBS <targets>])
#   A static library from every .cc/.c file directly in the given folders.
#   A library whose folders hold no sources yet becomes an interface target.
# kestrel_program(NAME SOURCES <files> [LIBS <targets>])
#   A program written to bin/linux.

function(kestrel_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;INCLUDE;LIBS" ${ARGN})
    set(sources "")
    foreach(dir ${ARG_DIRS})
        file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cc ${dir}/*.c)
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${ARG_INCLUDE} ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${ARG_INCLUDE} ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
    set_property(GLOBAL APPEND PROPERTY KESTREL_LIBRARIES ${name})
endfunction()

function(kestrel_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KESTREL_BIN_DIR})
endfunction()

# Every library of the project, for tests and benchmarks that may touch any layer.
function(kestrel_link_all target)
    get_property(libs GLOBAL PROPERTY KESTREL_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${libs})
endfunction()
