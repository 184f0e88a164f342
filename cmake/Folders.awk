# What the checks written in awk know of the folders: folderOf(PATH) is the nearest folder above PATH, a path below the
# tree's root, with a CMakeLists.txt, or "" for none, from the array `folders` that each check fills in from the lines
# "F FOLDER" of BUILD/includes/readable.txt; canonical(PATH) is PATH as the system reads it, written one way.
function folderOf(path,    folder) {
    folder = path
    sub(/\/[^\/]*$/, "", folder)
    if (folder == path) return ""
    while (folder != "" && !(folder in folders)) {
        if (folder ~ /\//) sub(/\/[^\/]*$/, "", folder)
        else folder = ""
    }
    return folder
}

# PATH without an empty or "." part, nor a ".." after a folder's name, which it takes away: "a//b", "a/./b" and
# "a/c/../b" are all "a/b". No link is followed, as the checks of the includes let none through.
function canonical(path,    n, part, i, kept, out) {
    if (path !~ /\/\/|(^|\/)\.(\/|$)|[^.\/]\/\.\.(\/|$)|\/$/) return path
    n = split(path, part, "/")
    kept = 0
    for (i = 1; i <= n; i++) {
        if (part[i] == "" || part[i] == ".") continue
        if (part[i] == ".." && kept > 0 && part[kept] != "..") kept--
        else if (part[i] != ".." || path !~ /^\//) part[++kept] = part[i]
    }
    out = path ~ /^\// ? "/" : ""
    for (i = 1; i <= kept; i++) out = out (i > 1 ? "/" : "") part[i]
    return out == "" ? "." : out
}
