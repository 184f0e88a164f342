#!/usr/bin/env bash
# The launcher of every compile, in the build folder as the build runs it: runs the compile, then fails it, and takes
# its object away, when the compiler read a file that the folder of the source does not use, as its depfile lists what
# it read (cmake/CheckHeaders.sh), or when the object calls the system's loader from a folder that may not, or calls a
# function of C++ by a weak reference (cmake/CheckCalls.sh --loader). So what no text of the includes shows is ranked
# in every build, as the object is made.
"$@" || exit
object="" depfile="" source=""
while (($#)); do
    case $1 in
    -o) object=$2 ;;
    -MF) depfile=$2 ;;
    -c) source=$2 ;;
    esac
    shift
done
[[ -n $object && -n $source && -n $depfile && -f $depfile && -f includes/readable.txt ]] || exit 0
checks=$(dirname "${BASH_SOURCE[0]}")
# A depfile's paths, one a line, after the object's name.
if ! sed 's/\\$//' "$depfile" | tr ' ' '\n' | sed '/^$/d' | "$checks/CheckHeaders.sh" ||
    ! "$checks/CheckCalls.sh" --loader "$object" "$source"; then
    rm -f "$object"
    exit 1
fi
