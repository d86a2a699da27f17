# Helpers for the test folders.
find_package(GTest REQUIRED)
include(GoogleTest)

# CI builds every test under the sanitizers; its optimised build then makes only
# the tests that need optimised code (the end-to-end and screenshot tests and
# the players, marked OPTIMISED), so the rest is compiled once, not twice.
set(VELDANOR_TESTS "all" CACHE STRING "Tests this build makes: all, or optimised (only those marked OPTIMISED)")
set_property(CACHE VELDANOR_TESTS PROPERTY STRINGS all optimised)
if(NOT VELDANOR_TESTS MATCHES "^(all|optimised)$")
    message(FATAL_ERROR "VELDANOR_TESTS must be all or optimised, not ${VELDANOR_TESTS}")
endif()

# veldanor_test_wanted(<out> [OPTIMISED]): whether this build makes and runs a test.
function(veldanor_test_wanted out)
    if(VELDANOR_TESTS STREQUAL "all" OR "OPTIMISED" IN_LIST ARGN)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Every test runs with a fresh VELDANOR_DATA_DIR of its own under this folder.
set(VELDANOR_OWN_DATA_DIR ${CMAKE_CURRENT_LIST_DIR}/own-data-dir.sh)
set(VELDANOR_TEST_DATA_ROOT ${CMAKE_BINARY_DIR}/test-tmp/data)

# veldanor_gtest(name SOURCES ... LIBS ... [LABELS ...] [OPTIMISED])
# One GoogleTest program; each TEST becomes its own CTest entry, bounded in
# time, with a data directory of its own. In a folder that sets
# VELDANOR_TSAN_FOLDER the program also joins the ThreadSanitizer run: label
# tsan, built by the target tsan_tests.
function(veldanor_gtest name)
    cmake_parse_arguments(T "OPTIMISED" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 60)
    endif()
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    if(T_OPTIMISED)
        list(APPEND T_LABELS optimised)
    endif()
    veldanor_test_program(${name} ${T_OPTIMISED} wanted SOURCES ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    if(NOT wanted)
        return()
    endif()
    # The discovered tests run through this launcher, which names the folder after the case.
    set_target_properties(${name} PROPERTIES
        CROSSCOMPILING_EMULATOR "${VELDANOR_OWN_DATA_DIR};${VELDANOR_TEST_DATA_ROOT}/${name}")
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 30
        PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}"
                   ENVIRONMENT "VELDANOR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
    if(VELDANOR_TSAN_FOLDER)
        # A second label cannot pass through the discovery's own properties,
        # so it is set on the discovered list, which exists once the program
        # is built. Under the sanitizer a hung test is given longer to show.
        set(labels ${T_LABELS} tsan)
        if(VELDANOR_TSAN)
            math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
        endif()
        set(tsan_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tsan.cmake)
        file(WRITE ${tsan_file}
             "if(DEFINED ${name}_TESTS)\n"
             "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\" TIMEOUT ${T_TIMEOUT})\n"
             "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${tsan_file})
        set_property(GLOBAL APPEND PROPERTY VELDANOR_TSAN_TARGETS ${name})
        if(VELDANOR_TSAN)
            target_link_libraries(${name} PRIVATE tsan_qt_sync)
        endif()
    endif()
endfunction()

# veldanor_test_program(<name> <optimised> <wanted out> SOURCES ...)
# The program of a test. One this build does not run still exists, so the
# folder's further settings on it hold, but is left out of the build.
function(veldanor_test_program name optimised out)
    cmake_parse_arguments(P "" "" "SOURCES" ${ARGN})
    if(optimised)
        veldanor_test_wanted(wanted OPTIMISED)
    else()
        veldanor_test_wanted(wanted)
    endif()
    if(wanted)
        add_executable(${name} ${P_SOURCES})
    else()
        add_executable(${name} EXCLUDE_FROM_ALL ${P_SOURCES})
    endif()
    set(${out} ${wanted} PARENT_SCOPE)
endfunction()

set(VELDANOR_OWN_DISPLAY ${CMAKE_CURRENT_LIST_DIR}/own-display.sh)
set(VELDANOR_QTEST_PART ${CMAKE_CURRENT_LIST_DIR}/qtest-part.sh)

# veldanor_qttest(name SOURCES ... LIBS ... [LABELS ...] [OPTIMISED] [PARTS n])
# One Qt Test program run as one CTest entry with a data directory of its own;
# screenshots go to the build tree. A program with PARTS n runs as n entries,
# name_part1 to name_partn, each with every n-th of its test functions and
# the program's bound, for a program whose whole run under the sanitizers on
# two busy cores comes near its bound; its functions must not lean on one
# another.
function(veldanor_qttest name)
    cmake_parse_arguments(T "OPTIMISED" "TIMEOUT;PARTS" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    if(T_OPTIMISED)
        list(APPEND T_LABELS optimised)
    endif()
    veldanor_test_program(${name} ${T_OPTIMISED} wanted SOURCES ${T_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${T_LIBS} Qt5::Test)
    if(NOT wanted)
        return()
    endif()
    if(NOT T_PARTS OR T_PARTS LESS 2)
        set(T_PARTS 1)
    endif()
    foreach(k RANGE 1 ${T_PARTS})
        if(T_PARTS EQUAL 1)
            set(entry ${name})
            set(part)
        else()
            set(entry ${name}_part${k})
            set(part ${VELDANOR_QTEST_PART} ${k} ${T_PARTS})
        endif()
        # Each GUI program gets its own X server: parallel tests share no pointer.
        add_test(NAME ${entry} COMMAND ${VELDANOR_OWN_DATA_DIR} ${VELDANOR_TEST_DATA_ROOT}/${entry} ${VELDANOR_OWN_DISPLAY}
                                       ${part} $<TARGET_FILE:${name}>)
        # A whole program lasts longer than a GoogleTest case: a fresh build,
        # with no timings of its own yet, starts the programs first, so the
        # longest do not finish alone at the end of a run on few cores.
        set_tests_properties(${entry} PROPERTIES TIMEOUT ${T_TIMEOUT} COST ${T_TIMEOUT} LABELS "gui;${T_LABELS}"
            ENVIRONMENT "VELDANOR_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots;VELDANOR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
    endforeach()
endfunction()

# veldanor_build_paths(<target> <MACRO> <program or library target> ...)
# Defines each MACRO as the path of a target's file in the build's program
# folder, found at run time by tests/support/BuildPaths.h (which the files
# using a MACRO include), and builds the targets first.
function(veldanor_build_paths target)
    set(pairs ${ARGN})
    while(pairs)
        list(POP_FRONT pairs macro program)
        target_compile_definitions(${target} PRIVATE
            "${macro}=testsupport::buildProgramPath(\"$<TARGET_FILE_NAME:${program}>\")")
        add_dependencies(${target} ${program})
    endwhile()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
endfunction()

