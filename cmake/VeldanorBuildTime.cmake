# What keeps a cold build short on a small machine: a compiler cache that any
# clone on the machine shares, a fast linker when the toolchain has one, and
# debug information sized to what reads it.

# The cache keys hold no path of this clone: ccache makes the command line's
# paths relative to the source root, and the prefix maps keep the root out of
# the objects' debug information and __FILE__. A developer's build then warms a
# fresh clone's (CI's) and the other way round.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
                 CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)

# mold, else lld, else the default linker; VELDANOR_LINKER picks one by name.
set(VELDANOR_LINKER "auto" CACHE STRING "Linker: auto, mold, lld or default")
set_property(CACHE VELDANOR_LINKER PROPERTY STRINGS auto mold lld default)
include(CheckLinkerFlag)
set(candidates ${VELDANOR_LINKER})
if(VELDANOR_LINKER STREQUAL "auto")
    set(candidates mold lld)
endif()
foreach(linker IN LISTS candidates)
    if(linker STREQUAL "default")
        break()
    endif()
    check_linker_flag(CXX "-fuse-ld=${linker}" VELDANOR_HAS_LD_${linker})
    if(VELDANOR_HAS_LD_${linker})
        add_link_options(-fuse-ld=${linker})
        message(STATUS "Linking with ${linker}")
        break()
    elseif(NOT VELDANOR_LINKER STREQUAL "auto")
        message(FATAL_ERROR "The linker ${linker} was asked for but does not work here")
    endif()
endforeach()

# Sanitizer reports and test failures print functions and lines: line tables
# are all they read, and cost a third less compile time than full debug
# information at -O2. The product keeps full debug information, split out of
# the objects so links stay small. VELDANOR_FULL_DEBUG_INFO restores it
# everywhere for a debugging session.
option(VELDANOR_FULL_DEBUG_INFO "Full debug information in tests and sanitizer builds" OFF)
set(VELDANOR_TEST_DEBUG_FLAGS)
if(NOT VELDANOR_FULL_DEBUG_INFO)
    if(VELDANOR_SANITIZE OR VELDANOR_TSAN)
        add_compile_options(-g1)
    else()
        set(VELDANOR_TEST_DEBUG_FLAGS -g1)
    endif()
endif()
if(NOT VELDANOR_SANITIZE AND NOT VELDANOR_TSAN)
    add_compile_options(-gsplit-dwarf)
endif()

# In a unity build (scripts/test.sh's) a file included into a unit is no
# longer the main file, and GCC would warn of its own anonymous-namespace
# types as if a header used them.
if(CMAKE_UNITY_BUILD)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()
