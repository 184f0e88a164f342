# cmake -P cmake/CheckCalls.cmake FOUND
#
# Says why each finding of cmake/CheckCalls.awk, one "KIND|FILE|SYMBOL|FOLDER|OTHER" a line in FOUND, is refused: a
# call by the layers of cmake/Layers.cmake or by the folder's uses, or as a call of what no folder that it uses
# defines; a function that two folders define; a call of the system's loader from a folder that may not load code. It
# fails when there is one. The symbols stay as the objects name them, for c++filt to write them as C++.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

file(STRINGS ${CMAKE_ARGV3} found)
foreach(finding ${found})
    string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)$" _ "${finding}")
    set(kind ${CMAKE_MATCH_1})
    set(file ${CMAKE_MATCH_2})
    set(symbol ${CMAKE_MATCH_3})
    set(from ${CMAKE_MATCH_4})
    set(to ${CMAKE_MATCH_5})
    if(kind STREQUAL "twice")
        message(NOTICE "${file}: defines ${symbol}, which ${to} defines too: a function is defined in one folder, "
                       "and the others that call it use that one")
        continue()
    elseif(kind STREQUAL "weak")
        message(NOTICE "${file}: calls ${symbol} by a weak reference, which links whether or not anything defines it: "
                       "a folder calls what it links, declared as its header declares it")
        continue()
    elseif(kind STREQUAL "loader")
        list(JOIN loading_folders ", " loading)
        message(NOTICE "${file}: calls ${symbol}, the system's loader, which only ${loading} may call: ${from} loads "
                       "no code by name (docs/reasons.md)")
        continue()
    elseif("${to}" STREQUAL "")
        message(NOTICE "${file}: calls ${symbol}, which no folder that ${from} uses defines: a folder calls another's "
                       "functions through its header, with the other in its USES and within the layers")
        continue()
    endif()
    layers_refuse(${from} ${to})
    if(NOT why)
        set(why "${from} does not use: name it in ${from}/CMakeLists.txt, and include the header that declares it")
    endif()
    message(NOTICE "${file}: calls ${symbol}, of ${to}, which ${why}")
endforeach()
if(found)
    message(FATAL_ERROR "Refused: the calls above go beyond what their folders use.")
endif()
