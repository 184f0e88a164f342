# cmake -DREADELF=PATH -P cmake/CheckNeeded.cmake BUILD_FOLDER FOLDER FILE
#
# Fails when FILE, the library or program that FOLDER's target made, needs a library of a folder that the layers of
# cmake/Layers.cmake do not let FOLDER reach. What the dynamic linker will load is what the target really links,
# however the link was written, so a shared build runs this on each folder's file as soon as it is linked.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# After `cmake`, the definition of READELF, -P and the script's own path.
set(build ${CMAKE_ARGV4})
set(folder ${CMAKE_ARGV5})
set(made ${CMAKE_ARGV6})
include(${build}/includes/folders.cmake)

execute_process(COMMAND ${READELF} --dynamic ${made} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${folder}/CMakeLists.txt: ${READELF} cannot read ${made}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[lib[^]\n]+\\.so\\]" needed "${dynamic}")
set(refused 0)
foreach(entry ${needed})
    string(REGEX REPLACE ".*\\[lib(.+)\\.so\\]$" "\\1" target "${entry}")
    if(NOT DEFINED folder_of_${target})
        continue()
    endif()
    layers_refuse(${folder} ${folder_of_${target}})
    if(why)
        cmake_path(GET made FILENAME name)
        message(NOTICE "${folder}/CMakeLists.txt: ${name} needs lib${target}.so, the library of "
                       "${folder_of_${target}}, which ${why}")
        math(EXPR refused "${refused} + 1")
    endif()
endforeach()
if(refused)
    message(FATAL_ERROR "Refused: what the linker was given goes beyond the layers.")
endif()
