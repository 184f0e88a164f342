find_package(Qt6 6.4 REQUIRED QUIET COMPONENTS Core Gui Widgets PrintSupport SerialPort Network Test)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)

# Each becomes the target PkgConfig::<name>.
foreach(name sqlite3 odbc libcrypto libxml-2.0 libqrencode xlsxwriter shapelib)
    pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET ${name})
endforeach()

# IEEE decimal arithmetic, in the variant that takes values and has no global rounding mode or flags.
find_library(DECIMAL_LIBRARY bidgcc000 REQUIRED)
