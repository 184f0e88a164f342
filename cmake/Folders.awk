# What the checks written in awk know of the folders: folderOf(PATH) is the nearest folder above PATH, a path below the
# tree's root, with a CMakeLists.txt, or "" for none, from the array `folders` that each check fills in from the lines
# "F FOLDER" of BUILD/includes/readable.txt.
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
