# The layers of the house, lowest first: ground knows no table, schema declares them, shop holds the rules that read
# them, and pos, daemon and backoffice stand on those, side by side; the tools stand on all of them, and the tests on
# everything. A folder uses, and a file includes, only its own layer and those below, and of its own layer only its
# own top folder; Noctar's start-up, the folder daemon itself, alone takes in the back office. Both the build
# (cmake/Folders.cmake) and the check of the includes (cmake/CheckIncludes.cmake) read this one table.

set(rank 0)
foreach(layer ground schema shop pos|daemon|backoffice tools tests)
    math(EXPR rank "${rank} + 1")
    string(REPLACE "|" ";" layer ${layer})
    foreach(top ${layer})
        set(rank_of_${top} ${rank})
    endforeach()
endforeach()
unset(rank)

# The folders that may call the system's loader (dlopen(), dlsym() and their kind), with the folders below them: the
# tests and the power cut's layer, to reach the system's own call beneath one that they stand in for. No folder of the
# system loads code by name (docs/reasons.md).
set(loading_folders tests tools/power_cut/preload)

# Sets `why` to why the folder FROM may not reach TO, a folder or a file; empty when it may. A path whose top folder is
# none of the layers' is not the project's own.
function(layers_refuse from to)
    string(REGEX REPLACE "/.*" "" from_top ${from})
    string(REGEX REPLACE "/.*" "" to_top ${to})
    set(why "")
    if(DEFINED rank_of_${to_top} AND NOT to_top STREQUAL from_top AND NOT rank_of_${to_top} LESS rank_of_${from_top}
       AND NOT (from STREQUAL "daemon" AND to_top STREQUAL "backoffice"))
        set(why "stands above or beside ${from_top}/")
    endif()
    set(why "${why}" PARENT_SCOPE)
endfunction()

# Sets `may` to whether FOLDER is one of the loading folders or below one.
function(may_load folder)
    set(may FALSE)
    foreach(loading ${loading_folders})
        if(folder STREQUAL loading OR folder MATCHES "^${loading}/")
            set(may TRUE)
        endif()
    endforeach()
    set(may ${may} PARENT_SCOPE)
endfunction()
