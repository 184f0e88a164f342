# awk -v up=UP -v root=ROOT -v build=BUILD -v builtAs=BUILT -f cmake/Folders.awk -f cmake/CheckHeaders.awk
#     BUILD/includes/readable.txt [COPIES] DEPS
#
# Names each file that the compiler read for an object, of the tree or made in the build folder, whose folder the
# folder of the object's source does not use. The compiler's own list holds what no text of the includes shows: a
# header reached through another folder's header, through an include folder, by a bare name, through a macro or a link.
# readable.txt, which the configuration writes, holds "F FOLDER" for each folder with a CMakeLists.txt and
# "I TARGET FOLDER" for each folder that TARGET's folder may include. COPIES holds "C MADE WRITTEN" for each file made in
# the build folder that has the bytes of a file of the tree, which it stands for. DEPS is what the compiler read, as
# `ninja -t deps` writes it or a depfile a path a line: "OBJECT:" and the paths, the object's source first. UP leads from
# the build folder to the tree's root, BUILT from the root to the build folder; ROOT and BUILD are both absolute.
$1 == "I" { includable[$2 " " $3] = 1; next }
$1 == "F" { folders[$2] = 1; next }
$1 == "C" { copyOf[$2] = $3; next }
# Sets `where` to "tree", "made" or "system" and `path` to the path below the tree or the build folder.
function place(read) {
    read = canonical(read)
    path = read
    if (index(read, up) == 1 && up != "") { where = "tree"; path = substr(read, length(up) + 1) }
    else if (index(read, build "/") == 1) { where = "made"; path = substr(read, length(build) + 2) }
    else if (index(read, root "/") == 1) { where = "tree"; path = substr(read, length(root) + 2) }
    else if (read ~ /^\//) where = "system"
    else where = "made"
    # CMake's own files, such as a precompiled header, are no folder's.
    if (where == "made" && path ~ /(^|\/)CMakeFiles\//) where = "system"
}
# With `listMade` set, lists only the files made in the build folder that DEPS names, a path a line below it.
listMade && NF == 1 && $1 !~ /:$/ { place($1); if (where == "made") print path; next }
listMade { next }
$1 ~ /:$/ { from = ""; first = 1; next }
NF == 1 {
    place($1)
    if (where == "system") { first = 0; next }
    if (first) {
        first = 0; source = path; from = folderOf(path); target = from; gsub("/", "_", target)
        if (where == "made") source = "the build's " path
        next
    }
    if (from == "") next
    shown = path
    if (where == "made") {
        shown = builtAs path
        if (path in copyOf) { shown = shown ", a copy of " copyOf[path]; path = copyOf[path] }
    }
    to = folderOf(path)
    if (to == from || includable[target " " to]) next
    if (!((from " " shown) in told)) {
        told[from " " shown] = 1
        printf "%s: the compiler read %s, of %s, which %s does not use\n", source, shown,
            to == "" ? "no folder" : to, from
        wrong = 1
    }
    next
}
{ first = 0 }
END { exit wrong }
