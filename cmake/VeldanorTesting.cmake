# Helpers for the test folders.
find_package(GTest REQUIRED)
include(GoogleTest)

# Every test runs with a fresh VELDANOR_DATA_DIR of its own under this folder.
set(VELDANOR_OWN_DATA_DIR ${CMAKE_CURRENT_LIST_DIR}/own-data-dir.sh)
set(VELDANOR_TEST_DATA_ROOT ${CMAKE_BINARY_DIR}/test-tmp/data)

# veldanor_gtest(name SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest program; each TEST becomes its own CTest entry, bounded in
# time, with a data directory of its own.
function(veldanor_gtest name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 60)
    endif()
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    # The discovered tests run through this launcher, which names the folder after the case.
    set_target_properties(${name} PROPERTIES
        CROSSCOMPILING_EMULATOR "${VELDANOR_OWN_DATA_DIR};${VELDANOR_TEST_DATA_ROOT}/${name}")
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 30
        PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}"
                   ENVIRONMENT "VELDANOR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()

set(VELDANOR_OWN_DISPLAY ${CMAKE_CURRENT_LIST_DIR}/own-display.sh)

# veldanor_qttest(name SOURCES ... LIBS ...)
# One Qt Test program run as one CTest entry with a data directory of its own;
# screenshots go to the build tree.
function(veldanor_qttest name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${T_LIBS} Qt5::Test)
    # Each GUI program gets its own X server: parallel tests share no pointer.
    add_test(NAME ${name} COMMAND ${VELDANOR_OWN_DATA_DIR} ${VELDANOR_TEST_DATA_ROOT}/${name} ${VELDANOR_OWN_DISPLAY}
                                   $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "gui;${T_LABELS}"
        ENVIRONMENT "VELDANOR_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots;VELDANOR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()
