# cmake -P cmake/CheckCalls.cmake FOUND
#
# Says why each call that cmake/CheckCalls.awk found, one "FILE|SYMBOL|FOLDER|DEFINER" a line in FOUND, is refused,
# by the layers of cmake/Layers.cmake or by the folder's uses, or as a call of what no folder that it uses defines, and
# fails when there is one. The symbols stay as the objects name them, for c++filt to write them as C++.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

file(STRINGS ${CMAKE_ARGV3} found)
foreach(call ${found})
    string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)$" _ "${call}")
    set(file ${CMAKE_MATCH_1})
    set(symbol ${CMAKE_MATCH_2})
    set(from ${CMAKE_MATCH_3})
    set(to ${CMAKE_MATCH_4})
    if("${to}" STREQUAL "")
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
