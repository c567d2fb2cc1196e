#!/usr/bin/env bash
# Installs the Debian packages the build needs and the locale the tests read
# numbers in; does nothing when all are there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list="$here/debian-packages.txt"
[ "${1:-}" = "--with-clang" ] && extra="clang libclang-rt-14-dev" || extra=""
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# One query for all of them: a query per package takes seconds on a busy machine.
wanted=($(grep -v '^#' "$list") $extra)
declare -A status
while read -r pkg state; do
    status[$pkg]=$state
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for pkg in "${wanted[@]}"; do
    [ "${status[$pkg]:-}" = "install ok installed" ] || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Numbers must read the same under a locale with a decimal comma; the tests
# switch to this one to show it.
comma_locale="de_DE.UTF-8"
installed=$(locale -a 2>/dev/null || true)
if ! grep -qix 'de_DE\.utf-\?8' <<< "$installed"; then
    echo "Generating the locale $comma_locale"
    grep -qx "$comma_locale UTF-8" /etc/locale.gen 2>/dev/null ||
        echo "$comma_locale UTF-8" | $sudo tee -a /etc/locale.gen > /dev/null
    $sudo locale-gen
fi
