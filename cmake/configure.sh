#!/usr/bin/env bash
# Configures a build folder: cmake/configure.sh <build folder> [cmake options].
# A checkout that was copied or moved keeps a cache naming the old source
# folder, which CMake refuses; such a folder is configured afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
shift
cache=$build/CMakeCache.txt
if [ -f "$cache" ]; then
    home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
    if [ "$(cd "$home" 2>/dev/null && pwd -P)" != "$(pwd -P)" ]; then
        echo "$build was configured for $home; configuring it afresh for $(pwd -P)"
        rm -rf "$cache" "$build/CMakeFiles"
    fi
fi
exec "${CMAKE:-cmake}" -S . -B "$build" "$@"
