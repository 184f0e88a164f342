# add_modules_below(ROOT)
#
# Links the current folder to every folder below ROOT that has a modules.cpp, and writes `declared_modules.inc` for it:
# the functions `void add…Modules(Modules& modules)` found in those files, in an array `declaredModules`. So a feature
# joins its program's registry without being listed anywhere.
function(add_modules_below root)
    _read_folder()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${root}/*/modules.cpp)
    foreach(file ${files})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${file})
        file(READ ${PROJECT_SOURCE_DIR}/${file} text)
        if(NOT text MATCHES "\nvoid ([a-z]+::)?(add[A-Za-z]+Modules)\\(")
            message(FATAL_ERROR "${file} defines no function add…Modules")
        endif()
        string(APPEND declarations "void ${CMAKE_MATCH_2}(Modules& modules);\n")
        string(APPEND entries "${CMAKE_MATCH_2}, ")
        cmake_path(GET file PARENT_PATH owner)
        if(NOT owner STREQUAL folder)
            _link(${target} PRIVATE ${owner})
        endif()
    endforeach()
    file(CONFIGURE OUTPUT declared_modules.inc CONTENT "${declarations}\nconstexpr std::array declaredModules{${entries}};\n")
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
