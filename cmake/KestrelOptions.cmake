# Compiler settings shared by every target.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # Paths below the source tree hash as relative ones, so a copied or moved
    # checkout finds what the first one compiled.
    set(KESTREL_CCACHE ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${KESTREL_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${KESTREL_CCACHE})
endif()

set(CMAKE_CXX_FLAGS_RELEASE "-O2")
set(CMAKE_C_FLAGS_RELEASE "-O2")

add_compile_options(-Wall -Wextra -Wmissing-declarations -fno-strict-aliasing)
add_compile_definitions(_FILE_OFFSET_BITS=64)

# How the build runs its own generators: sanitized ones know the leaks of
# system libraries, as the tests do.
set(KESTREL_TOOL_RUN "")
if(KESTREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    set(KESTREL_TOOL_RUN ${CMAKE_COMMAND} -E env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
endif()

if(KESTREL_FUZZ)
    # Instrument the libraries too, so the fuzzers see their coverage.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    set(KESTREL_TOOL_RUN ${CMAKE_COMMAND} -E env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
endif()
