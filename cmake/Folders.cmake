# Every folder with a CMakeLists.txt is a target of its own, named after its path, and is found without being listed.
#
#   add_folder([USES ...] [PRIVATE_USES ...])   a library of the folder's .cpp files
#   add_program(NAME [USES ...])                the same, and a program from its main.cpp
#   add_tests([USES ...])                       a test program, run once on each database engine
#   add_benchmarks([USES ...])                  a benchmark program, for ./dev bench
#
# USES names other folders by their path (ground/db) and libraries by their target (Qt6::Widgets).
#
# A folder's files include only what its target links, and the build fails on one that includes more: the folder
# itself, each folder of its USES and PRIVATE_USES, and, through USES alone, what those use in turn. USES are public,
# as CMake links them, so a folder may include what its USES use; PRIVATE_USES are for the folder alone. A header
# belongs to the nearest folder above it with a CMakeLists.txt. cmake/CheckIncludes.cmake is the check, which
# ./dev lint runs too, and it runs before the folder's files are compiled. A folder's USES and PRIVATE_USES stand in
# the layers of cmake/Layers.cmake, and form no loop: the configuration stops on one that does not, in every preset.
# What each folder's target links is ranked too, however it was written (check_folder_links), and in a shared build
# what its library needs once linked (cmake/CheckNeeded.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# Every file that a compiler may read as source or header, whatever its extension.
set(source_patterns *.cpp *.cc *.cxx *.hpp *.h *.hh *.hxx *.ipp *.inc *.tpp)

function(add_folders_below)
    foreach(root ${ARGN})
        file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/CMakeLists.txt)
        foreach(list ${lists})
            cmake_path(GET list PARENT_PATH folder)
            add_subdirectory(${folder})
        endforeach()
    endforeach()
endfunction()

function(_precompile name library)
    file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/${name}.cpp)
    target_link_libraries(${name} PRIVATE ${library})
    target_precompile_headers(${name} PRIVATE <algorithm> <chrono> <functional> <map> <memory> <optional> <set> <span>
        <variant> <vector> <QDateTime> <QHash> <QRandomGenerator> <QStringList> ${ARGN})
endfunction()

_precompile(pch_core Qt6::Core)
_precompile(pch_widgets Qt6::Widgets <QApplication> <QBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QPainter>)
_precompile(pch_tests "Qt6::Core;Tests::googletest" <gmock/gmock.h> <gtest/gtest.h>)

# Sets `folder`, `target` and `sources`, and reads USES and PRIVATE_USES.
macro(_read_folder)
    cmake_parse_arguments(arg "" "" "USES;PRIVATE_USES" ${ARGN})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" target ${folder})
    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
endmacro()

function(_link target scope)
    foreach(used ${ARGN})
        if(used MATCHES "^folder::")
            message(FATAL_ERROR "${folder}/CMakeLists.txt uses ${used}, a folder's target: name the folder by its path")
        elseif(NOT used MATCHES "::" AND NOT IS_ABSOLUTE ${used} AND NOT EXISTS ${PROJECT_SOURCE_DIR}/${used}/CMakeLists.txt)
            message(FATAL_ERROR "${folder}/CMakeLists.txt uses ${used}, which is no folder with a CMakeLists.txt: name a "
                                "folder by its path (ground/db), and an outside library by its target (Qt6::Widgets)")
        endif()
        if(NOT used MATCHES "::" AND NOT IS_ABSOLUTE ${used})
            layers_refuse(${folder} ${used})
            if(why)
                message(FATAL_ERROR "${folder}/CMakeLists.txt uses ${used}, which ${why}")
            endif()
            set(reach public)
            if(scope STREQUAL "PRIVATE")
                set(reach private)
            endif()
            set_property(GLOBAL APPEND PROPERTY ${reach}_uses_of_${target} ${used})
            string(REPLACE "/" "_" used ${used})
            set(used folder::${used})
        endif()
        target_link_libraries(${target} ${scope} ${used})
    endforeach()
endfunction()

function(add_folder)
    _read_folder(${ARGN})
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(NOT sources)
        add_library(${target} INTERFACE)
        _link(${target} INTERFACE Qt6::Core ${arg_USES})
    else()
        add_library(${target} ${sources})
        set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
        _link(${target} PUBLIC Qt6::Core ${arg_USES})
        _link(${target} PRIVATE ${arg_PRIVATE_USES})
        if("Qt6::Widgets" IN_LIST arg_USES OR "Qt6::Widgets" IN_LIST arg_PRIVATE_USES)
            target_precompile_headers(${target} REUSE_FROM pch_widgets)
        elseif(folder MATCHES "^tests/" AND "Tests::googletest" IN_LIST arg_USES)
            target_precompile_headers(${target} REUSE_FROM pch_tests)
        else()
            target_precompile_headers(${target} REUSE_FROM pch_core)
        endif()
    endif()
    add_library(folder::${target} ALIAS ${target})
    if(sources)
        _check_needed(${target})
    endif()
    set_property(GLOBAL APPEND PROPERTY folder_targets ${target})
    set_property(GLOBAL PROPERTY folder_of_${target} ${folder})
    _check_includes(${target})
endfunction()

function(add_program name)
    add_folder(${ARGN})
    _read_folder(${ARGN})
    add_executable(${name} main.cpp)
    _link(${name} PRIVATE ${folder})
    target_precompile_headers(${name} REUSE_FROM pch_core)
    add_dependencies(${name} ${target}_includes)
    _check_needed(${name})
    if(NOT folder MATCHES "^tools/")
        install(TARGETS ${name})
    endif()
endfunction()

function(add_tests)
    _read_folder(${ARGN})
    add_executable(${target} ${sources})
    _link(${target} PRIVATE tests/support tests/support/runner ${arg_USES})
    target_precompile_headers(${target} REUSE_FROM pch_tests)
    _check_includes(${target})
    string(REGEX REPLACE "^tests/" "" subject ${folder})
    foreach(engine sqlite postgres)
        add_test(NAME ${subject}@${engine} COMMAND ${target} --gtest_brief=1)
        set_tests_properties(${subject}@${engine} PROPERTIES LABELS ${engine} ENVIRONMENT TEST_ENGINE=${engine} TIMEOUT 900)
    endforeach()
endfunction()

add_custom_target(benchmarks)
function(add_benchmarks)
    _read_folder(${ARGN})
    add_executable(${target} ${sources})
    _link(${target} PRIVATE tools/bench ${arg_USES})
    target_precompile_headers(${target} REUSE_FROM pch_core)
    _check_includes(${target})
    add_dependencies(benchmarks ${target})
endfunction()

# check_includes(TARGET [USES ...] [PRIVATE_USES ...]): for a folder whose target is made by hand, what its files may
# include, checked before TARGET is built as a folder's are.
function(check_includes made)
    _read_folder(${ARGN})
    foreach(used ${arg_USES})
        set_property(GLOBAL APPEND PROPERTY public_uses_of_${target} ${used})
    endforeach()
    foreach(used ${arg_PRIVATE_USES})
        set_property(GLOBAL APPEND PROPERTY private_uses_of_${target} ${used})
    endforeach()
    _check_includes(${made})
endfunction()

# Before the folder's target is compiled, its .cpp and .hpp files are checked, again whenever one of them changes: those
# of its subfolders too that have no CMakeLists.txt of their own.
function(_check_includes made)
    set_property(GLOBAL APPEND PROPERTY checked_folders ${folder})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${source_patterns})
    foreach(file ${files})
        cmake_path(GET file PARENT_PATH owner)
        while(NOT owner STREQUAL folder AND NOT EXISTS ${PROJECT_SOURCE_DIR}/${owner}/CMakeLists.txt)
            cmake_path(GET owner PARENT_PATH owner)
        endwhile()
        if(NOT owner STREQUAL folder)
            list(REMOVE_ITEM files ${file})
        endif()
    endforeach()
    list(TRANSFORM files PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE paths)
    set(checked ${CMAKE_CURRENT_BINARY_DIR}/includes_checked)
    add_custom_command(OUTPUT ${checked}
        COMMAND ${CMAKE_COMMAND} -P cmake/CheckIncludes.cmake ${PROJECT_BINARY_DIR} ${files}
        COMMAND ${CMAKE_COMMAND} -E touch ${checked}
        DEPENDS ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake ${PROJECT_BINARY_DIR}/includes/${target}.cmake ${paths}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "Checking the includes of ${folder}/"
        VERBATIM)
    add_custom_target(${target}_includes DEPENDS ${checked})
    add_dependencies(${made} ${target}_includes)
endfunction()

# In a shared build, what the folder's library or program needs, as the dynamic linker will load it, is ranked against
# the layers as soon as it is linked (cmake/CheckNeeded.cmake).
function(_check_needed made)
    if(BUILD_SHARED_LIBS)
        add_custom_command(TARGET ${made} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -P ${PROJECT_SOURCE_DIR}/cmake/CheckNeeded.cmake
                    ${PROJECT_BINARY_DIR} ${folder} $<TARGET_FILE:${made}>
            VERBATIM)
    endif()
endfunction()

# Sets `reached` to the folder and every folder that its USES reach, USES of USES included.
function(_reached_through_uses folder)
    string(REPLACE "/" "_" target ${folder})
    get_property(known GLOBAL PROPERTY reached_from_${target} SET)
    if(known)
        get_property(reached GLOBAL PROPERTY reached_from_${target})
    else()
        set_property(GLOBAL PROPERTY reached_from_${target} ${folder}) # a loop ends here, and is refused below
        set(all ${folder})
        get_property(uses GLOBAL PROPERTY public_uses_of_${target})
        foreach(used ${uses})
            _reached_through_uses(${used})
            list(APPEND all ${reached})
        endforeach()
        list(REMOVE_DUPLICATES all)
        set(reached ${all})
        set_property(GLOBAL PROPERTY reached_from_${target} ${reached})
    endif()
    set(reached ${reached} PARENT_SCOPE)
endfunction()

# Sets `used` to the target that a link's item names, an alias followed to the target that it names, and a library
# named by its file or by -l to the target that makes it.
function(_target_linked item)
    set(used ${item})
    if(TARGET ${item})
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            set(used ${aliased})
        endif()
    elseif(item MATCHES "^-l(.+)$")
        set(used ${CMAKE_MATCH_1})
    elseif(item MATCHES "(^|/)lib([^/]+)\\.(so|a)$")
        set(used ${CMAKE_MATCH_2})
    endif()
    set(used ${used} PARENT_SCOPE)
endfunction()

# Refuses, once every folder is read, a folder's target that links another folder's against the layers, however the
# link was written: through USES, by a hand-written target_link_libraries(), through an alias, or by the library's file.
# A generator expression is refused in a folder's links, as what it links is known only when the build is written.
function(check_folder_links)
    get_property(targets GLOBAL PROPERTY folder_targets)
    foreach(target ${targets})
        get_property(folder GLOBAL PROPERTY folder_of_${target})
        get_target_property(linked ${target} LINK_LIBRARIES)
        get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
        foreach(item ${linked} ${interface})
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
            if(item MATCHES "\\$<")
                message(FATAL_ERROR "${folder}/CMakeLists.txt links ${item}, a generator expression: a folder links "
                                    "targets by their names, so that the layers can rank them")
            endif()
            _target_linked(${item})
            get_property(used_folder GLOBAL PROPERTY folder_of_${used})
            if(NOT used_folder)
                continue()
            endif()
            layers_refuse(${folder} ${used_folder})
            if(why)
                message(FATAL_ERROR "${folder}/CMakeLists.txt links ${item}, the target of ${used_folder}, which "
                                    "${why}")
            endif()
        endforeach()
    endforeach()
endfunction()

# Writes, once every folder is read, what each one's files may include, for cmake/CheckIncludes.cmake.
function(write_folder_includes)
    check_folder_links()
    get_property(targets GLOBAL PROPERTY folder_targets)
    set(folders_of_targets "")
    foreach(target ${targets})
        get_property(folder GLOBAL PROPERTY folder_of_${target})
        string(APPEND folders_of_targets "set(folder_of_${target} ${folder})\n")
    endforeach()
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/includes/folders.cmake CONTENT "${folders_of_targets}" @ONLY)
    get_property(folders GLOBAL PROPERTY checked_folders)
    foreach(folder ${folders})
        string(REPLACE "/" "_" target ${folder})
        get_property(uses GLOBAL PROPERTY public_uses_of_${target})
        get_property(private_uses GLOBAL PROPERTY private_uses_of_${target})
        set(includable ${folder})
        foreach(used ${uses} ${private_uses})
            _reached_through_uses(${used})
            if(folder IN_LIST reached)
                message(FATAL_ERROR "${folder}/CMakeLists.txt uses ${used}, which uses ${folder}: the uses make a loop")
            endif()
            list(APPEND includable ${reached})
        endforeach()
        list(REMOVE_DUPLICATES includable)
        list(SORT includable)
        file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/includes/${target}.cmake
            CONTENT "set(includable ${includable})\n" @ONLY)
    endforeach()
endfunction()
