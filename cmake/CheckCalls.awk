# awk -f cmake/CheckCalls.awk BUILD/includes/*.cmake [list=missing MISSING] list=definers DEFINERS list=callers CALLERS
#
# Names each call of a function of the project from a file whose folder does not reach the folder that defines it: a
# function declared by hand, with no include of its folder's header, is seen by no check of the includes. DEFINERS and
# CALLERS are `nm -A` run in the build folder, on the objects that the project compiled and on those whose calls are
# checked, objects or archives; MISSING holds the symbols that a failed link found nowhere, one a line. Each line of the
# output is "FILE|SYMBOL|FOLDER|DEFINER", with the symbol as the object names it, and no definer for a missing symbol
# that no compiled object defines, for cmake/CheckCalls.cmake to say why.
FILENAME ~ /(^|\/)includes\/folders\.cmake$/ {
    # set(folder_of_TARGET FOLDER)
    target = $1; sub(/^set\(folder_of_/, "", target)
    folder = $2; sub(/\)$/, "", folder)
    folderOf[target] = folder
    next
}
FILENAME ~ /(^|\/)includes\/[^\/]+\.cmake$/ {
    # set(includable FOLDER;FOLDER...), what the folder of the file's name may reach
    target = FILENAME; sub(/.*\//, "", target); sub(/\.cmake$/, "", target)
    list = $0; sub(/^set\(includable /, "", list); sub(/\)$/, "", list)
    n = split(list, reached, ";")
    for (i = 1; i <= n; i++) reaches[target " " reached[i]] = 1
    next
}
# An object of the build, FOLDER/CMakeFiles/TARGET.dir/FILE.o, or a member of the archive lib/libTARGET.a.
function locate(path, member,    at) {
    if (member != "") {
        target = path; sub(/.*\/lib/, "", target); sub(/\.a$/, "", target)
        folder = folderOf[target]
        source = folder "/" member
    } else {
        at = index(path, "/CMakeFiles/")
        folder = substr(path, 1, at - 1)
        source = substr(path, at + 12); sub(/^[^\/]*\.dir\//, "", source); source = folder "/" source
    }
    sub(/\.o$/, "", source)
}
list == "missing" { missing[$1] = 1; next }
{
    n = split($0, part, ":")
    member = n == 3 ? part[2] : ""
    fields = split(part[n], field, " ")
    type = field[fields - 1]; symbol = field[fields]
}
# The project's functions and data have C++ names; a C name that a test or a tool defines stands in for the system's.
list == "definers" && type ~ /^[TDBR]$/ && symbol ~ /^_Z/ {
    locate(part[1], member)
    if (!(symbol in definer)) definer[symbol] = folder
}
# A weak reference (nm's "w") calls the function as surely as any, where it is defined.
list == "callers" && type ~ /^[Uw]$/ && (symbol in definer || symbol in missing) {
    locate(part[1], member)
    to = symbol in definer ? definer[symbol] : ""
    if (folder == "" || to == folder) next
    target = folder; gsub("/", "_", target)
    if ((target " " to) in reaches || (source " " symbol) in told) next
    told[source " " symbol] = 1
    print source "|" symbol "|" folder "|" to
}
