# awk -f cmake/Folders.awk -f cmake/CheckCalls.awk BUILD/includes/readable.txt BUILD/includes/*.cmake list=sources SOURCES
#     [list=missing MISSING] [list=called CALLERS list=definers DEFINERS] list=callers CALLERS
#
# Names each call of a function of the project from a file whose folder does not reach the folder that defines it: a
# function declared by hand, with no include of its folder's header, is seen by no check of the includes. Names too a
# function that files of two folders define, and each call of the system's loader from a folder that readable.txt does
# not name as one that may load ("L FOLDER"). SOURCES holds "OBJECT SOURCE" for each object that the build compiles,
# as compile_commands.json has them; DEFINERS and CALLERS are `nm -A` run in the build folder, on the objects that the
# project compiled and on those whose calls are checked, objects or archives; MISSING holds the symbols that a failed
# link found nowhere, one a line. Each line of the output is "KIND|FILE|SYMBOL|FOLDER|OTHER", with the symbol as the
# object names it, for cmake/CheckCalls.cmake to say why: a "call" of OTHER's function, with no OTHER for a missing
# symbol that no compiled object defines; a function defined "twice", by FOLDER's FILE and by OTHER's; a call of the
# "loader"; a "weak" reference to a function of C++.
FILENAME ~ /(^|\/)includes\/readable\.txt$/ {
    if ($1 == "F") folders[$2] = 1
    if ($1 == "L") loading[$2] = 1
    next
}
FILENAME ~ /(^|\/)includes\/folders\.cmake$/ {
    # set(folder_of_TARGET FOLDER)
    target = $1; sub(/^set\(folder_of_/, "", target)
    folder = $2; sub(/\)$/, "", folder)
    folderOfTarget[target] = folder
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
list == "sources" {
    sourceOf[$1] = $2
    member = $1; sub(/.*\//, "", member)
    target = $1; sub(/\.dir\/.*/, "", target); sub(/.*\//, "", target)
    sourceOfMember[target " " member] = $2
    next
}
# Sets `source` and `folder` for an object of the build, or a member of the archive lib/libTARGET.a: the file that the
# object was compiled from, as the build compiled it, and the folder that holds that file.
function locate(path, member,    target) {
    if (member != "") {
        target = path; sub(/.*\/lib/, "", target); sub(/\.a$/, "", target)
        source = sourceOfMember[target " " member]
        if (source == "") { source = folderOfTarget[target] "/" member; sub(/\.o$/, "", source) }
    } else {
        sub(/^\.\//, "", path)
        source = sourceOf[path]
        if (source == "") { source = path; sub(/\/CMakeFiles\/[^\/]*\.dir\//, "/", source); sub(/\.o$/, "", source) }
    }
    folder = folderOf(source)
}
function mayLoad(folder,    above) {
    for (above = folder; above != ""; sub(/\/?[^\/]*$/, "", above))
        if (above in loading) return 1
    return 0
}
list == "missing" { missing[$1] = 1; next }
{
    n = split($0, part, ":")
    member = n == 3 ? part[2] : ""
    fields = split(part[n], field, " ")
    type = field[fields - 1]; symbol = field[fields]
}
# The project's functions and data have C++ names. A C name is the project's where a folder of the system defines it;
# one that a test or a tool defines stands in for the system's, and is theirs only for a link that found it nowhere.
# Whatever nm names as defined is a definition: text, data, read-only data and zeroed data (T, D, R, B), an indirect
# function (i), and those that several objects may each hold, as an inline function, a template's instantiation, a
# class's table of virtual functions or a static of an inline function do (W, V, u). One of these last is defined in
# every folder that holds it, and is defined twice by none; only those that a caller's object leaves undefined are
# looked at (CALLED, the lines of CALLERS that name no definition).
list == "called" { called[symbol] = 1; next }
list == "definers" && type ~ /^[TDBRiWVu]$/ {
    if (type ~ /[WVu]/ && !(symbol in called)) next
    locate(part[1], member)
    if (symbol !~ /^_Z/ && folder ~ /^(tests|tools)(\/|$)/ && !(symbol in missing)) next
    if ((symbol " " folder) in definedBy) next
    definedBy[symbol " " folder] = 1
    if (!(symbol in definer)) {
        definer[symbol] = folder; definedIn[symbol] = source; strong[symbol] = type !~ /[WVu]/
    } else if (type ~ /[WVu]/ || !strong[symbol]) {
        # Named by the folder that holds its one strong definition, where there is one.
        alsoBy[symbol] = alsoBy[symbol] " " folder " " definer[symbol]
        if (type !~ /[WVu]/) { definer[symbol] = folder; definedIn[symbol] = source; strong[symbol] = 1 }
    } else if (symbol ~ /^_Z/ && !((symbol " twice") in told)) {
        told[symbol " twice"] = 1
        print "twice|" source "|" symbol "|" folder "|" definer[symbol] " (" definedIn[symbol] ")"
    }
}
# Whether the folder of TARGET reaches one that defines SYMBOL.
function reachesDefiner(target, symbol,    n, others, i) {
    if ((target " " definer[symbol]) in reaches) return 1
    n = split(alsoBy[symbol], others, " ")
    for (i = 1; i <= n; i++)
        if ((target " " others[i]) in reaches) return 1
    return 0
}
list == "callers" && type ~ /^[Uw]$/ && symbol ~ /^dl(open|mopen|sym|vsym)$/ {
    locate(part[1], member)
    if (!mayLoad(folder) && !((source " " symbol) in told)) {
        told[source " " symbol] = 1
        print "loader|" source "|" symbol "|" folder "|"
    }
    next
}
# A weak reference (nm's "w") to a function of C++ links whether or not anything defines it, and calls it as surely as
# any where something does: a folder calls what it links. Named as the object is made and by lint alike, and by lint
# too as a call up the layers where one is.
list == "callers" && type == "w" && symbol ~ /^_Z/ {
    locate(part[1], member)
    if (!((source " " symbol " weak") in told)) print "weak|" source "|" symbol "|" folder "|"
    told[source " " symbol " weak"] = 1
}
list == "callers" && type ~ /^[Uw]$/ && (symbol in definer || symbol in missing) {
    locate(part[1], member)
    to = symbol in definer ? definer[symbol] : ""
    if (folder == "" || (symbol " " folder) in definedBy) next
    target = folder; gsub("/", "_", target)
    if ((to != "" && reachesDefiner(target, symbol)) || (source " " symbol) in told) next
    told[source " " symbol] = 1
    print "call|" source "|" symbol "|" folder "|" to
}
