#!/usr/bin/env bash
# cmake/CheckCalls.sh [--missing FILE] [CALLER...], in a build folder
#
# Fails on a call, from one of the objects or archives CALLER, every compiled object when none is named, of a function
# that the project defines in a folder that the calling file's folder does not reach; and, with the symbols that a
# failed link found nowhere in FILE, on a call of one of those. ./dev lint runs it on every object, and every link that
# fails on it (cmake/LinkLauncher.sh). cmake/CheckCalls.awk finds the calls and cmake/CheckCalls.cmake says why.
set -uo pipefail
checks=$(dirname "${BASH_SOURCE[0]}")
listed=$(mktemp -d)
trap 'rm -rf "$listed"' EXIT
: >"$listed/missing"
if [[ ${1:-} == --missing ]]; then
    cp "$2" "$listed/missing"
    shift 2
fi
grep -o ' -o [^ ]*\.o ' compile_commands.json | sed 's/^ -o //; s/ $//' | sort -u |
    while read -r object; do [[ ! -f $object ]] || echo "$object"; done >"$listed/objects"
xargs -r nm -A <"$listed/objects" 2>/dev/null >"$listed/definers"
if (($#)); then nm -A "$@" 2>/dev/null >"$listed/callers"; else cp "$listed/definers" "$listed/callers"; fi
awk -f "$checks/CheckCalls.awk" includes/*.cmake list=missing "$listed/missing" list=definers "$listed/definers" \
    list=callers "$listed/callers" >"$listed/found"
[[ -s $listed/found ]] || exit 0
cmake -P "$checks/CheckCalls.cmake" "$listed/found" 2>&1 | sed '/^CMake Error at /d; s/^  Refused:/Refused:/' |
    c++filt >&2
exit 1
