// For GoogleTest cases that build private networks: skips when namespaces
// cannot be made here, fails instead where they are required (CI).
#pragma once

#include "netlab.h"

#include <gtest/gtest.h>

#include <string>

// FAIL() and GTEST_SKIP() both return from the enclosing function, so this belongs directly in a
// test body or SetUp(), ahead of the network set-up; in a helper it would leave only the helper,
// and that must return void. The same return keeps a required case from reaching the skip. The
// do/while makes it one statement under an if.
#define REQUIRE_NETLAB()                                                                                               \
    do {                                                                                                               \
        std::string why_;                                                                                              \
        if (!netlab::available(&why_)) {                                                                               \
            if (netlab::privilegeRequired())                                                                           \
                FAIL() << "network namespaces are required in CI: " << why_;                                           \
            GTEST_SKIP() << "skipping: " << why_;                                                                      \
        }                                                                                                              \
    } while (0)
