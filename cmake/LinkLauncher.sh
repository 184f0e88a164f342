#!/usr/bin/env bash
# The launcher of every link, in the build folder as the build runs it: runs the link, and when it fails, names each of
# its files that calls a function of a folder that the file's folder does not reach, or that nothing compiled defines
# (cmake/CheckCalls.sh), where the linker tells only a missing symbol. The folder that defines a function is known once
# its objects are compiled.
"$@" && exit 0
status=$?
callers=()
for argument in "$@"; do
    [[ $argument != /* && $argument =~ \.(o|a)$ && -f $argument ]] && callers+=("$argument")
done
if ((${#callers[@]})) && [[ -f compile_commands.json && -d includes ]]; then
    missing=$(mktemp)
    trap 'rm -f "$missing"' EXIT
    # The symbols that were missing, as the objects name them.
    "$@" -Wl,--no-demangle 2>&1 | sed -nE "s/.*undefined (symbol: |reference to \`)([^' ]+).*/\2/p" |
        sort -u >"$missing"
    "$(dirname "${BASH_SOURCE[0]}")/CheckCalls.sh" --missing "$missing" "${callers[@]}"
fi
exit $status
