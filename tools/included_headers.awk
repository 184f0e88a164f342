# ninja -t deps, after the lines "I TARGET FOLDER" of what each folder's target may include and "F FOLDER" of each
# folder with a CMakeLists.txt: names each header of the project's own that the compiler really read for an object and
# that the folder of the object's source may not include, for ./dev lint. The compiler's own list holds what no text
# of the includes shows: a header reached through another folder's header, a macro's include, a link.
$1 == "I" { includable[$2 " " $3] = 1; next }
$1 == "F" { folders[$2] = 1; next }
# The folder of a file of the tree: the nearest above it with a CMakeLists.txt, or none.
function folderOf(path,    folder) {
    folder = path
    sub(/\/[^\/]*$/, "", folder)
    while (folder != "" && !(folder in folders)) {
        if (folder ~ /\//) sub(/\/[^\/]*$/, "", folder)
        else folder = ""
    }
    return folder
}
$1 ~ /\.o:$/ { from = ""; first = 1; next }
# The first is the object's source, whose folder's uses say what it may include.
$1 ~ /^\.\.\/\.\.\// {
    path = substr($1, 7)
    if (first) { first = 0; source = path; from = folderOf(path); target = from; gsub("/", "_", target); next }
    if (from == "") next
    to = folderOf(path)
    if (to == from || includable[target " " to]) next
    if (!((from " " path) in told)) {
        told[from " " path] = 1
        printf "%s: the compiler read %s, of %s, which %s does not use\n", source, path, to == "" ? "no folder" : to, from
        wrong = 1
    }
    next
}
{ first = 0 }
END { exit wrong }
