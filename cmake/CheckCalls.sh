#!/usr/bin/env bash
# cmake/CheckCalls.sh [--missing FILE] [CALLER...], in a build folder
# cmake/CheckCalls.sh --loader OBJECT SOURCE
#
# Fails on a call, from one of the objects or archives CALLER, every compiled object when none is named, of a function
# that the project defines in a folder that the calling file's folder does not reach; on a function that files of two
# folders define; on a weak reference to a function of C++; and, with the symbols that a failed link found nowhere in
# FILE, on a call of one of those. ./dev lint runs it on every object, and every link that fails on it
# (cmake/LinkLauncher.sh). With --loader it fails only on a call of the system's loader from OBJECT, compiled from
# SOURCE, where its folder may not load code, and on a weak reference to a function of C++; each compile runs it so
# (cmake/CompileLauncher.sh). cmake/CheckCalls.awk finds the calls and cmake/CheckCalls.cmake says why.
set -uo pipefail
checks=$(dirname "${BASH_SOURCE[0]}")
root=$(cd "$checks/.." && pwd -P)
listed=$(mktemp -d)
trap 'rm -rf "$listed"' EXIT
: >"$listed/missing"
: >"$listed/definers"
if [[ ${1:-} == --loader ]]; then
    echo "$2 $(realpath -m --relative-to="$root" "$3")" >"$listed/sources"
    nm -A "$2" 2>/dev/null >"$listed/callers"
    read=(includes/readable.txt)
else
    if [[ ${1:-} == --missing ]]; then
        cp "$2" "$listed/missing"
        shift 2
    fi
    # Each object that the build compiles, and its source, from the tree's root.
    sed -nE 's/.* -o ([^ ]+\.o) -c ([^ "]+).*/\1 \2/p' compile_commands.json | sed "s| $root/| |" | sort -u >"$listed/sources"
    cut -d' ' -f1 "$listed/sources" | while read -r object; do [[ ! -f $object ]] || echo "$object"; done |
        xargs -r nm -A 2>/dev/null >"$listed/definers"
    if (($#)); then nm -A "$@" 2>/dev/null >"$listed/callers"; else cp "$listed/definers" "$listed/callers"; fi
    read=(includes/readable.txt includes/*.cmake)
fi
# Of what nm lists, only the calls, undefined or weak, and the definitions count (cmake/CheckCalls.awk).
grep ' [Uw] ' "$listed/callers" >"$listed/calls"
grep -E ' [TDBRiWVu] ' "$listed/definers" >"$listed/defined"
awk -f "$checks/Folders.awk" -f "$checks/CheckCalls.awk" "${read[@]}" list=sources "$listed/sources" list=missing "$listed/missing" \
    list=called "$listed/calls" list=definers "$listed/defined" list=callers "$listed/calls" >"$listed/found"
[[ -s $listed/found ]] || exit 0
cmake -P "$checks/CheckCalls.cmake" "$listed/found" 2>&1 | sed '/^CMake Error at /d; s/^  Refused:/Refused:/' |
    c++filt >&2
exit 1
