# Precompiled headers: the Qt and test-framework headers that nearly every file
# includes are parsed once per build rather than once per file. A set is a
# small object library that owns the compiled header; the targets reuse it.
# GCC takes a compiled header only under the flags it was made with (and
# -Winvalid-pch with -Werror makes a mismatch fail loudly), so the sets follow
# the flags that differ: product or test folder (tests take line tables only),
# position-independent Qt code or not.
option(VELDANOR_PCH "Precompiled Qt and test headers" ON)

# veldanor_pch_set(<name> LIBS <libraries> HEADERS <headers> [DEFINES <macros>])
# Declares the set in the calling folder, under that folder's flags. DEFINES
# are macros the headers test that only some users would define (a Qt module's
# QT_<module>_LIB): every user of the set gets them, so all agree.
function(veldanor_pch_set name)
    cmake_parse_arguments(P "" "" "LIBS;HEADERS;DEFINES" ${ARGN})
    if(NOT VELDANOR_PCH)
        return()
    endif()
    add_library(veldanor_pch_${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/owner.cpp)
    target_link_libraries(veldanor_pch_${name} PRIVATE ${P_LIBS})
    set_target_properties(veldanor_pch_${name} PROPERTIES VELDANOR_PCH_DEFINES "${P_DEFINES}")
    set(headers)
    foreach(header IN LISTS P_HEADERS)
        list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
    target_precompile_headers(veldanor_pch_${name} PRIVATE ${headers})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/VeldanorTargets.cmake)

# Called once every target exists: each C++ target reuses the set that fits
# its folder and what it links. The libFuzzer programs, built with flags of
# their own, keep to themselves.
function(veldanor_apply_pch)
    if(NOT VELDANOR_PCH)
        return()
    endif()
    veldanor_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$"
           OR target MATCHES "^veldanor_pch_")
            continue()
        endif()
        get_target_property(options ${target} COMPILE_OPTIONS)
        if(options MATCHES "fuzzer")
            continue()
        endif()
        get_target_property(dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
        veldanor_linked_closure(${target} linked)
        set(set)
        if(rel MATCHES "^(tests|bench)(/|$)")
            if(NOT TARGET veldanor_pch_test_widgets)
                continue()
            endif()
            if(Qt5::Test IN_LIST linked AND Qt5::Widgets IN_LIST linked)
                set(set test_widgets)
            elseif(GTest::gtest IN_LIST linked AND Qt5::Core IN_LIST linked)
                set(set test_gtest_qt)
            elseif(GTest::gtest IN_LIST linked)
                set(set test_gtest)
            endif()
        elseif(Qt5::Widgets IN_LIST linked)
            set(set widgets)
        elseif(Qt5::Core IN_LIST linked)
            set(set qtcore)
        endif()
        # The sets hold C++ headers only; a target with C files goes without.
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.c$")
        if(set AND NOT sources)
            target_precompile_headers(${target} REUSE_FROM veldanor_pch_${set})
            get_target_property(defines veldanor_pch_${set} VELDANOR_PCH_DEFINES)
            if(defines)
                target_compile_definitions(${target} PRIVATE ${defines})
            endif()
        endif()
    endforeach()
endfunction()
