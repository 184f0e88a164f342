find_package(Qt6 6.4 REQUIRED QUIET COMPONENTS Core Gui Widgets PrintSupport SerialPort Network Test)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Cups REQUIRED)

# Each becomes the target PkgConfig::<name>.
foreach(name sqlite3 odbc libcrypto libssl libxml-2.0 libqrencode xlsxwriter shapelib libcurl freexl libzip)
    pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET ${name})
endforeach()

# IEEE decimal arithmetic, in the variant that takes values and has no global rounding mode or flags.
find_library(DECIMAL_LIBRARY bidgcc000 REQUIRED)

# Debian's GoogleTest is a pair of static archives. Linked into several shared folders, each would hold its own copy of
# the flags and of the list of tests, and a long --gtest_filter would be freed twice at exit. So shared builds link it
# whole into one library of its own, which the test folders use as `Tests::googletest`.
if(BUILD_SHARED_LIBS)
    file(CONFIGURE OUTPUT googletest.cpp CONTENT "")
    add_library(googletest SHARED ${PROJECT_BINARY_DIR}/googletest.cpp)
    target_link_libraries(googletest PRIVATE -Wl,--whole-archive $<TARGET_FILE:GTest::gmock> $<TARGET_FILE:GTest::gtest>
        -Wl,--no-whole-archive Threads::Threads)
    target_include_directories(googletest SYSTEM INTERFACE
        $<TARGET_PROPERTY:GTest::gmock,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:GTest::gtest,INTERFACE_INCLUDE_DIRECTORIES>)
else()
    add_library(googletest INTERFACE)
    target_link_libraries(googletest INTERFACE GTest::gmock)
endif()
add_library(Tests::googletest ALIAS googletest)
