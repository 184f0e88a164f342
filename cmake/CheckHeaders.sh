#!/usr/bin/env bash
# cmake/CheckHeaders.sh <DEPS, in a build folder
#
# Fails on each file that the compiler read for an object, of the tree or made in the build folder, whose folder the
# folder of the object's source does not use (cmake/CheckHeaders.awk, which says how DEPS is written). A file made in
# the build folder stands for the file of the tree whose bytes it has, as one that configure_file() copies does. Each
# compile runs it on what it read (cmake/CompileLauncher.sh), and ./dev lint on every object that ninja knows.
set -uo pipefail
checks=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
root=${checks%/cmake}
build=$(pwd -P)
up=$(realpath -m --relative-to="$build" "$root")/
built=$(realpath -m --relative-to="$root" "$build")/
read=$(mktemp -d)
trap 'rm -rf "$read"' EXIT
cat >"$read/deps"
: >"$read/copies"
awk -v listMade=1 -v up="$up" -v root="$root" -v build="$build" -f "$checks/Folders.awk" -f "$checks/CheckHeaders.awk" \
    "$read/deps" | sort -u | while read -r made; do
    [[ -f $made ]] || continue
    find "$root" \( -path "$build" -o -path "$root/.git" -o -path "$root/build" \) -prune -o -type f \
        -size "$(stat -c %s "$made")c" -print | while read -r written; do
        if cmp -s "$made" "$written"; then
            echo "C $made ${written#"$root"/}"
            break
        fi
    done
done >"$read/copies"
awk -v up="$up" -v root="$root" -v build="$build" -v builtAs="$built" -f "$checks/Folders.awk" \
    -f "$checks/CheckHeaders.awk" includes/readable.txt "$read/copies" "$read/deps" >&2
