#include "tests/cmake/copy_of_the_tree.hpp"
#include "tests/support/printers.hpp"

#include <functional>

namespace {

const QString mail = "ground/mail/CMakeLists.txt";
const QString mailSource = "ground/mail/mail.cpp";
const QByteArray mailInclude = "#include \"ground/mail/mail.hpp\"\n";
const QString mailObject = "ground/mail/CMakeFiles/ground_mail.dir/mail.cpp.o";

} // namespace

// What a folder's CMakeLists.txt makes is ranked, whatever kind of target it makes: each compiles only its folder's
// files, includes the project's own only from the tree's root, and links within the layers, through an INTERFACE or
// OBJECT library too, in every preset.
TEST_F(ACopyOfTheTree, WhatAFolderCompilesIncludesAndLinksIsRankedForEveryTargetItMakes) {
    struct Case {
        const char* planted;
        QByteArray more; ///< at the end of ground/mail/CMakeLists.txt
        QString told;    ///< after its name
    };
    const QByteArray period = "${PROJECT_SOURCE_DIR}/pos/cash/period.cpp";
    const QString foreign = "compiles pos/cash/period.cpp into ";
    const QString own = ", a file of pos/cash: a folder compiles its own files, and links another's target";
    const QString devices = "links pos_devices, the target of pos/devices, through mail_carrier, which stands above or "
                            "beside ground/";
    const std::vector<Case> cases{
        {"another folder's source", "target_sources(ground_mail PRIVATE " + period + ")\n",
         foreign + "ground_mail" + own},
        {"a library of objects with another folder's source",
         "add_library(mail_period OBJECT " + period + ")\ntarget_link_libraries(ground_mail PRIVATE mail_period)\n",
         foreign + "mail_period" + own},
        {"another folder's objects", "target_sources(ground_mail PRIVATE $<TARGET_OBJECTS:tools_power_cut_objects>)\n",
         "compiles into ground_mail the objects of tools_power_cut_objects, of tools/power_cut"},
        {"a source outside the tree", "target_sources(ground_mail PRIVATE /usr/include/stdio.h)\n",
         "compiles /usr/include/stdio.h into ground_mail, a file of no folder of the tree"},
        {"an include folder", "include_directories(${PROJECT_SOURCE_DIR}/pos/cash)\n",
         "gives ground_mail the include folder pos/cash: a file includes the project's own by their path from the "
         "tree's root"},
        {"a target's include folder", "target_include_directories(ground_mail PUBLIC ${PROJECT_SOURCE_DIR}/pos)\n",
         "gives ground_mail the include folder pos:"},
        {"an INTERFACE library that carries a target",
         "add_library(mail_carrier INTERFACE)\ntarget_link_libraries(mail_carrier INTERFACE pos_devices)\n"
         "target_link_libraries(ground_mail PRIVATE mail_carrier)\n",
         devices},
        {"an imported library that carries a target",
         "add_library(mail_carrier INTERFACE IMPORTED GLOBAL)\n"
         "target_link_libraries(mail_carrier INTERFACE pos_devices)\n"
         "target_link_libraries(ground_mail PRIVATE mail_carrier)\n",
         devices},
        {"an imported library of the folder's alone",
         "add_library(mail_carrier INTERFACE IMPORTED)\ntarget_link_libraries(mail_carrier INTERFACE pos_devices)\n"
         "target_link_libraries(ground_mail PRIVATE mail_carrier)\n",
         "imports mail_carrier for its own folder alone: a folder imports a target GLOBAL"},
        {"an imported library that carries a generator expression",
         "add_library(mail_carrier INTERFACE IMPORTED GLOBAL)\n"
         "set_target_properties(mail_carrier PROPERTIES INTERFACE_LINK_LIBRARIES $<1:pos_devices>)\n"
         "target_link_libraries(ground_mail PRIVATE mail_carrier)\n",
         "links $<1:pos_devices>, through mail_carrier, a generator expression"},
        {"an option for the linker among the links", "target_link_libraries(ground_mail PRIVATE -Wl,-lpos_devices)\n",
         "links -lpos_devices, the target of pos/devices, which stands above or beside ground/"},
        {"an option for the linker", "target_link_options(ground_mail PRIVATE LINKER:--library=pos_devices)\n",
         "links -lpos_devices, the target of pos/devices, which stands above or beside ground/"},
        {"the linker's flags", "set_target_properties(ground_mail PROPERTIES LINK_FLAGS \"-s -lpos_devices\")\n",
         "links -lpos_devices, the target of pos/devices, which stands above or beside ground/"},
        {"a generator expression among the options for the linker",
         "target_link_options(ground_mail PRIVATE $<TARGET_FILE:pos_devices>)\n",
         "links $<TARGET_FILE:pos_devices>, a generator expression"},
    };
    const QByteArray listed = read(mail);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.planted);
        write(mail, listed + test.more);
        expectConfigurationRefused(mail + " " + test.told);
    }
    // An INTERFACE library that another folder made carries what it links to whoever links it.
    write(mail, listed + "target_link_libraries(ground_mail PRIVATE devices_carrier)\n");
    plant("pos/devices/CMakeLists.txt", ")\n",
          "add_library(devices_carrier INTERFACE)\ntarget_link_libraries(devices_carrier INTERFACE pos_devices)\n");
    expectConfigurationRefused(mail + " links devices_carrier, the target of pos/devices, which stands above or "
                                      "beside ground/");
}

// The build's launchers rank what each compile read and each link called: a folder that sets its own, for a target, for
// its directory or for the whole build, is refused as it configures, in every preset.
TEST_F(ACopyOfTheTree, ALauncherOfAFoldersOwnIsRefused) {
    struct Case {
        QByteArray more; ///< at the end of ground/mail/CMakeLists.txt
        QString told;
    };
    const std::vector<Case> cases{
        {"set_target_properties(ground_mail PROPERTIES RULE_LAUNCH_COMPILE env)\n",
         mail + " gives ground_mail the RULE_LAUNCH_COMPILE env"},
        {"set_target_properties(ground_mail PROPERTIES RULE_LAUNCH_LINK env)\n",
         mail + " gives ground_mail the RULE_LAUNCH_LINK env"},
        {"set_target_properties(ground_mail PROPERTIES CXX_COMPILER_LAUNCHER env)\n",
         mail + " gives ground_mail the CXX_COMPILER_LAUNCHER env"},
        {"set_target_properties(ground_mail PROPERTIES CXX_LINKER_LAUNCHER env)\n",
         mail + " gives ground_mail the CXX_LINKER_LAUNCHER env"},
        {"set_directory_properties(PROPERTIES RULE_LAUNCH_COMPILE env)\n",
         mail + " gives its directory the RULE_LAUNCH_COMPILE env"},
        {"set_property(DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY RULE_LAUNCH_LINK env)\n",
         "A folder's CMakeLists.txt gives the tree's root or the whole build the RULE_LAUNCH_LINK env"},
        {"set_property(GLOBAL PROPERTY RULE_LAUNCH_COMPILE env)\n",
         "A folder's CMakeLists.txt gives the tree's root or the whole build the RULE_LAUNCH_COMPILE env"},
    };
    const QByteArray listed = read(mail);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.more.toStdString());
        write(mail, listed + test.more);
        expectConfigurationRefused(test.told + ": a folder compiles and links through the build's launchers");
    }
}

// Every file that the compiler read for an object is ranked as the object is made, in every preset, however the
// compiler came to it: by a bare name through an include folder that the compile's flags name, through a copy that
// the configuration made in the build folder, through a digraph, or through a header of any extension.
TEST_F(ACopyOfTheTree, AFileThatTheCompilerReadIsRankedHoweverItCameToIt) {
    struct Case {
        const char* planted;
        QByteArray more;    ///< at the end of ground/mail/CMakeLists.txt
        QByteArray include; ///< after mail.cpp's own
        QString told;
    };
    const std::vector<Case> cases{
        {"an include folder among the flags",
         "target_compile_options(ground_mail PRIVATE -I${PROJECT_SOURCE_DIR}/pos/cash)\n", "#include \"period.hpp\"\n",
         "ground/mail/mail.cpp: the compiler read pos/cash/period.hpp, of pos/cash, which ground/mail does not use"},
        {"a copy in the build folder",
         "configure_file(${PROJECT_SOURCE_DIR}/pos/cash/period.hpp period.hpp COPYONLY)\n"
         "target_include_directories(ground_mail PRIVATE ${CMAKE_CURRENT_BINARY_DIR})\n",
         "#include \"period.hpp\"\n",
         "ground/mail/mail.cpp: the compiler read build/ground/mail/period.hpp, a copy of pos/cash/period.hpp, of "
         "pos/cash, which ground/mail does not use"},
        {"a digraph", "", "%:include \"pos/cash/period.hpp\"\n",
         "ground/mail/mail.cpp:2: pos/cash/period.hpp stands above or beside ground/"},
        {"a header of an extension that the house does not write", "", "#include \"ground/mail/period.def\"\n",
         "ground/mail/mail.cpp: the compiler read pos/cash/period.hpp, of pos/cash, which ground/mail does not use"},
    };
    write("ground/mail/period.def", "#pragma once\n#include \"pos/cash/period.hpp\"\n");
    const QByteArray listed = read(mail);
    const QByteArray source = read(mailSource);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.planted);
        write(mail, listed + test.more);
        plant(mailSource, mailInclude, test.include);
        expectObjectRefused(mailObject, test.told);
        write(mailSource, source);
    }
}

// The system loads no code by name: the loader's header, and a call of it declared by hand, are refused outside the
// folders that may call it, in every preset; a test may.
TEST_F(ACopyOfTheTree, TheSystemsLoaderIsCalledOnlyWhereTheLayersSay) {
    const QByteArray source = read(mailSource);
    const QByteArray call = "\nvoid* loadedByMail() {\n    return dlopen(\"libm.so.6\", 1);\n}\n";
    plant(mailSource, mailInclude, "#include <dlfcn.h>\n" + call);
    expectObjectRefused(mailObject, "ground/mail/mail.cpp:2: dlfcn.h is the system's loader, which only tests, "
                                    "tools/power_cut/preload may call: ground/mail loads no code by name");
    write(mailSource, source);
    plant(mailSource, mailInclude, "extern \"C\" void* dlopen(const char*, int) noexcept;\n" + call);
    expectObjectRefused(mailObject, "ground/mail/mail.cpp: calls dlopen, the system's loader, which only tests, "
                                    "tools/power_cut/preload may call: ground/mail loads no code by name");
    for (const char* standing : {"tests/ground/report/CMakeFiles/tests_ground_report.dir/file_faults.cpp.o",
                                 "tools/power_cut/preload/CMakeFiles/power_cut_preload.dir/plain_files.cpp.o"})
        EXPECT_TRUE(build(QString(standing)).accepted) << "stands in for the system's calls: " << standing;
}

// A function with a C name that a folder of the system defines is the project's like any other: called up the
// layers, the link that fails names it with its folder, as lint does. A function that files of two folders define is
// named with both.
TEST_F(ACopyOfTheTree, ACFunctionOrOneDefinedTwiceIsNamedWithItsFolders) {
    write("pos/devices/probe.cpp", "extern \"C\" int probe_devices() {\n    return 1;\n}\n"
                                   "namespace mail {\nint twice() {\n    return 2;\n}\n} // namespace mail\n");
    plant(mailSource, mailInclude,
          "\nextern \"C\" int probe_devices();\nnamespace mail {\nint twice() {\n    return probe_devices();\n}\n"
          "} // namespace mail\n");
    const QString told = "ground/mail/mail.cpp: calls probe_devices, of pos/devices, which stands above or beside "
                         "ground/";
    const Verdict linted = expectCallOfDevicesRefused(told);
    EXPECT_THAT(linted.complaints, HasText("defines mail::twice(), which "));
    EXPECT_THAT(linted.complaints, HasText("pos/devices/probe.cpp"));
}

// What several objects may each define, an explicit instantiation of a template or a static of an inline function, is
// defined by the folder that holds it like any other: called up the layers by a hand declaration, it is named with
// that folder where each build links it and by lint.
TEST_F(ACopyOfTheTree, ACallOfWhatSeveralObjectsMayDefineIsNamedWithItsFolder) {
    write("pos/devices/probe.cpp", "namespace pos {\ntemplate <class T> T probe(T value) {\n    return value;\n}\n"
                                   "template int probe<int>(int);\ninline int probeCount = 1;\n"
                                   "int* counted() {\n    return &probeCount;\n}\n} // namespace pos\n");
    plant(mailSource, mailInclude,
          "\nnamespace pos {\ntemplate <class T> T probe(T value);\nextern template int probe<int>(int);\n"
          "extern int probeCount;\n} // namespace pos\nint probedByMail() {\n    return "
          "pos::probe(pos::probeCount);\n}\n");
    const Verdict linted = expectCallOfDevicesRefused(
        "ground/mail/mail.cpp: calls int pos::probe<int>(int), of pos/devices, which stands above or beside ground/");
    EXPECT_THAT(linted.complaints,
                HasText("ground/mail/mail.cpp: calls pos::probeCount, of pos/devices, which stands above or beside"));
}
