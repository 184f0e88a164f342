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
# Every target that a folder's CMakeLists.txt makes is ranked too, however it was written (check_folder_targets): what
# it links, what it compiles, where it includes from and the launchers that it compiles and links through; in a shared build, what its library needs once linked
# (cmake/CheckNeeded.cmake); and as each object is compiled, every file that the compiler read for it
# (cmake/CompileLauncher.sh).

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# Every file that a compiler may read as source or header, by the house's one list of extensions.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/Extensions.txt source_patterns REGEX "^[^#]")
list(TRANSFORM source_patterns PREPEND "*.")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Extensions.txt)

function(add_folders_below)
    foreach(root ${ARGN})
        file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/CMakeLists.txt)
        foreach(list ${lists})
            cmake_path(GET list PARENT_PATH folder)
            file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
            set_property(GLOBAL APPEND PROPERTY folders ${relative})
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
    set_property(GLOBAL PROPERTY library_of_${folder} ${target})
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

# Sets `values` to what TARGET holds in PROPERTY and in INTERFACE_PROPERTY: what it keeps for itself and what it hands
# on to whatever links it. An INTERFACE library keeps nothing for itself.
function(_own_and_handed_on target property)
    set(own)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_property(own TARGET ${target} PROPERTY ${property})
    endif()
    get_property(handed TARGET ${target} PROPERTY INTERFACE_${property})
    set(values ${own} ${handed} PARENT_SCOPE)
endfunction()

# Refuses a link of TARGET, a target that FOLDER's CMakeLists.txt made, against the layers, however it was written:
# through USES, by a hand-written target_link_libraries(), through an alias, by the library's file, by an option for the
# linker, or through a target of the folders' that is no folder's library (an INTERFACE, OBJECT or imported library),
# whose own links are walked in turn. A generator expression is refused, among the links and the linker's options, as
# what it links is known only when the build is written.
function(_rank_links folder target)
    set(walked ${target})
    set(ahead ${target})
    while(ahead)
        list(POP_FRONT ahead linking)
        set(through "")
        if(NOT linking STREQUAL target)
            set(through ", through ${linking}")
        endif()
        _links_of(${linking})
        foreach(item ${links})
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
            if(item MATCHES "\\$<")
                message(FATAL_ERROR "${folder}/CMakeLists.txt links ${item}${through}, a generator expression: a folder "
                                    "links targets by their names, so that the layers can rank them")
            endif()
            _passed_to_the_linker(${item})
            foreach(each ${passed})
                _target_linked(${each})
                _folder_of_target(${used})
                set(used_folder ${target_folder})
                if(NOT used_folder)
                    continue()
                endif()
                layers_refuse(${folder} ${used_folder})
                if(why)
                    message(FATAL_ERROR "${folder}/CMakeLists.txt links ${each}, the target of ${used_folder}${through}, "
                                        "which ${why}")
                endif()
                get_property(library GLOBAL PROPERTY library_of_${used_folder})
                if(NOT used STREQUAL library AND NOT used IN_LIST walked)
                    list(APPEND walked ${used})
                    list(APPEND ahead ${used})
                endif()
            endforeach()
        endforeach()
    endwhile()
endfunction()

# Sets `links` to what TARGET links and hands on, and the options that it gives the linker, by target_link_options(),
# LINK_OPTIONS or LINK_FLAGS, where a library can be named as well.
function(_links_of target)
    _own_and_handed_on(${target} LINK_LIBRARIES)
    set(links ${values})
    _own_and_handed_on(${target} LINK_OPTIONS)
    list(APPEND links ${values})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(flags ${target} LINK_FLAGS)
        if(flags)
            separate_arguments(flags UNIX_COMMAND "${flags}")
            list(APPEND links ${flags})
        endif()
    endif()
    set(links ${links} PARENT_SCOPE)
endfunction()

# Sets `passed` to what a link's ITEM hands the linker: the item itself, or each library that an option for the linker
# (-Wl,…, LINKER:…) names by -l, --library or its file.
function(_passed_to_the_linker item)
    set(passed ${item})
    if(item MATCHES "^(-Wl,|-Xlinker,|LINKER:)(.*)$")
        string(REPLACE "," ";" pieces "${CMAKE_MATCH_2}")
        set(passed)
        set(library_next FALSE)
        foreach(piece ${pieces})
            if(library_next)
                list(APPEND passed -l${piece})
                set(library_next FALSE)
            elseif(piece MATCHES "^(-l|--library)$")
                set(library_next TRUE)
            elseif(piece MATCHES "^--library=(.+)$")
                list(APPEND passed -l${CMAKE_MATCH_1})
            else()
                list(APPEND passed ${piece})
            endif()
        endforeach()
    endif()
    set(passed ${passed} PARENT_SCOPE)
endfunction()

# Sets `owner` to the folder whose files hold PATH, absolute: the nearest folder above it with a CMakeLists.txt, of the
# tree or, for a file that the build made, of the build folder's copy of the tree; empty for the top of either, and
# `outside` for a path outside both.
function(_owner_of path)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} NORMALIZE made)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE written)
    if(made)
        file(RELATIVE_PATH owner ${PROJECT_BINARY_DIR} ${path})
    elseif(written)
        file(RELATIVE_PATH owner ${PROJECT_SOURCE_DIR} ${path})
    else()
        set(owner outside PARENT_SCOPE)
        return()
    endif()
    cmake_path(GET owner PARENT_PATH owner)
    while(NOT owner STREQUAL "" AND NOT EXISTS ${PROJECT_SOURCE_DIR}/${owner}/CMakeLists.txt)
        cmake_path(GET owner PARENT_PATH owner)
    endwhile()
    set(owner ${owner} PARENT_SCOPE)
endfunction()

# Refuses a file that TARGET, of FOLDER, compiles from another folder, or from outside the tree: a folder compiles its
# own files, those that the build makes for it in its build folder too, and reaches another folder's through that
# folder's target. The objects of a library of objects count as its links do.
function(_rank_sources folder target)
    _own_and_handed_on(${target} SOURCES)
    get_target_property(written ${target} SOURCE_DIR)
    foreach(source ${values})
        if(source MATCHES "^\\$<TARGET_OBJECTS:([^>]+)>$")
            _target_linked(${CMAKE_MATCH_1})
            _folder_of_target(${used})
            set(owner ${target_folder})
            if(owner AND NOT owner STREQUAL folder)
                message(FATAL_ERROR "${folder}/CMakeLists.txt compiles into ${target} the objects of ${used}, of "
                                    "${owner}: a folder compiles its own files, and links another's target")
            endif()
            continue()
        elseif(source MATCHES "\\$<")
            message(FATAL_ERROR "${folder}/CMakeLists.txt compiles ${source} into ${target}, a generator expression: a "
                                "folder names the files that it compiles, so that they can be ranked")
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${written} NORMALIZE OUTPUT_VARIABLE path)
        _owner_of(${path})
        if(NOT owner STREQUAL folder)
            file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${path})
            if(owner STREQUAL "outside")
                set(shown ${path})
                set(owner "no folder of the tree")
            elseif(owner STREQUAL "")
                set(owner "no folder")
            endif()
            message(FATAL_ERROR "${folder}/CMakeLists.txt compiles ${shown} into ${target}, a file of ${owner}: a "
                                "folder compiles its own files, and links another's target")
        endif()
    endforeach()
endfunction()

# Refuses an include folder of TARGET, of FOLDER, within the tree but its root: a file includes the project's own by
# their path from the root, which is what the checks of the includes read. What the build makes for the folder, in its
# own build folder, may be included from there.
function(_rank_include_folders folder target)
    _own_and_handed_on(${target} INCLUDE_DIRECTORIES)
    foreach(included ${values})
        if(included STREQUAL PROJECT_SOURCE_DIR OR included STREQUAL "${PROJECT_BINARY_DIR}/${folder}")
            continue()
        endif()
        if(included MATCHES "\\$<")
            set(shown "${included}, a generator expression")
        else()
            cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${included} NORMALIZE inside)
            if(NOT inside)
                continue()
            endif()
            file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${included})
        endif()
        message(FATAL_ERROR "${folder}/CMakeLists.txt gives ${target} the include folder ${shown}: a file includes the "
                            "project's own by their path from the tree's root, the one include folder of the tree")
    endforeach()
endfunction()

# Refuses a launcher that TARGET, of FOLDER, runs its compiles or its links through other than the build's
# (cmake/Toolchain.cmake): the build's rank what each compile read and each link called, and one of the folder's own
# would run the compiler or the linker without them. A target's RULE_LAUNCH_* is its directory's, and the whole
# build's, unless it was set.
function(_rank_launchers folder target)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$|^EXECUTABLE$")
        return()
    endif()
    _own_launchers()
    foreach(property RULE_LAUNCH_COMPILE RULE_LAUNCH_LINK CXX_COMPILER_LAUNCHER CXX_LINKER_LAUNCHER)
        get_property(launcher TARGET ${target} PROPERTY ${property})
        if(NOT "${launcher}" STREQUAL "${own_${property}}")
            _refuse_launcher("${folder}/CMakeLists.txt gives ${target} the ${property} ${launcher}")
        endif()
    endforeach()
endfunction()

# Refuses a launcher of every compile or link that FOLDER set for its directory, or, with no FOLDER, that a folder set
# for the tree's root or for the whole build.
function(_rank_folder_launchers)
    _own_launchers()
    foreach(property RULE_LAUNCH_COMPILE RULE_LAUNCH_LINK)
        if(ARGN)
            get_property(launcher DIRECTORY ${PROJECT_SOURCE_DIR}/${ARGN} PROPERTY ${property})
            set(what "${ARGN}/CMakeLists.txt gives its directory")
        else()
            get_property(launcher GLOBAL PROPERTY ${property})
            if("${launcher}" STREQUAL "${own_${property}}")
                get_property(launcher DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY ${property})
            endif()
            set(what "A folder's CMakeLists.txt gives the tree's root or the whole build")
        endif()
        if(NOT "${launcher}" STREQUAL "${own_${property}}")
            _refuse_launcher("${what} the ${property} ${launcher}")
        endif()
    endforeach()
endfunction()

# Sets `own_PROPERTY` to the build's launcher for each launcher PROPERTY, as cmake/Toolchain.cmake set them.
macro(_own_launchers)
    set(own_RULE_LAUNCH_COMPILE ${PROJECT_SOURCE_DIR}/cmake/CompileLauncher.sh)
    set(own_RULE_LAUNCH_LINK "")
    set(own_CXX_COMPILER_LAUNCHER "${CMAKE_CXX_COMPILER_LAUNCHER}")
    set(own_CXX_LINKER_LAUNCHER "${CMAKE_CXX_LINKER_LAUNCHER}")
endmacro()

function(_refuse_launcher what)
    message(FATAL_ERROR "${what}: a folder compiles and links through the build's launchers (cmake/Toolchain.cmake), "
                        "which rank what each compile read and each link called")
endfunction()

# Sets `target_folder` to the folder whose CMakeLists.txt made TARGET, or to nothing for a target of the top of the tree,
# of a library outside it, or none at all.
function(_folder_of_target target)
    set(target_folder "" PARENT_SCOPE)
    if(TARGET ${target})
        get_target_property(made ${target} SOURCE_DIR)
        if(made AND NOT made STREQUAL PROJECT_SOURCE_DIR)
            cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${made} NORMALIZE inside)
            if(inside)
                file(RELATIVE_PATH made ${PROJECT_SOURCE_DIR} ${made})
                set(target_folder ${made} PARENT_SCOPE)
            endif()
        endif()
    endif()
endfunction()

# Ranks, once every folder is read, every target that a folder's CMakeLists.txt made, built or imported for all to
# see: what it links, what it compiles and where it includes from, however each was written, and the launchers that
# its compiles and links run through.
function(check_folder_targets)
    _rank_folder_launchers()
    get_property(folders GLOBAL PROPERTY folders)
    set(made)
    foreach(folder ${folders})
        _rank_folder_launchers(${folder})
        get_property(built DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
        get_property(imported DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} PROPERTY IMPORTED_TARGETS)
        foreach(target ${built} ${imported})
            if(NOT TARGET ${target})
                message(FATAL_ERROR "${folder}/CMakeLists.txt imports ${target} for its own folder alone: a folder "
                                    "imports a target GLOBAL, so that what it carries can be ranked")
            endif()
            _rank_links(${folder} ${target})
            # An imported library's files are its own, of no folder.
            get_target_property(imported ${target} IMPORTED)
            if(NOT imported)
                _rank_sources(${folder} ${target})
                _rank_include_folders(${folder} ${target})
                _rank_launchers(${folder} ${target})
            endif()
        endforeach()
        foreach(target ${built})
            set_property(GLOBAL PROPERTY folder_of_${target} ${folder})
            list(APPEND made ${target})
        endforeach()
    endforeach()
    set_property(GLOBAL PROPERTY made_targets ${made})
endfunction()

# Writes, once every folder is read, what each one's files may include, for cmake/CheckIncludes.cmake.
function(write_folder_includes)
    check_folder_targets()
    get_property(targets GLOBAL PROPERTY made_targets)
    set(folders_of_targets "")
    foreach(target ${targets})
        get_property(folder GLOBAL PROPERTY folder_of_${target})
        string(APPEND folders_of_targets "set(folder_of_${target} ${folder})\n")
    endforeach()
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/includes/folders.cmake CONTENT "${folders_of_targets}" @ONLY)
    # For cmake/CheckHeaders.awk and cmake/CheckCalls.awk: "F FOLDER" for each folder with a CMakeLists.txt, "I TARGET
    # FOLDER" for each folder that the files of TARGET's folder may include, "L FOLDER" for each that may load code.
    get_property(all GLOBAL PROPERTY folders)
    list(TRANSFORM all PREPEND "F " OUTPUT_VARIABLE read)
    list(TRANSFORM loading_folders PREPEND "L " OUTPUT_VARIABLE loading)
    list(APPEND read ${loading})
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
        list(TRANSFORM includable PREPEND "I ${target} ")
        list(APPEND read ${includable})
    endforeach()
    list(JOIN read "\n" read)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/includes/readable.txt CONTENT "${read}\n" @ONLY)
endfunction()
