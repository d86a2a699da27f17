// The shared library as a program sees it: exactly its exports, the record
// layouts, and calls through the loaded library.
#include "ExportedSymbols.h"

#include "tessline/tessline_api.h"

#include <gtest/gtest.h>

#include "BuildPaths.h"
#include <cstddef>
#include <dlfcn.h>
#include <set>
#include <string>

// The two name sets are compared whole, so an extra export fails the test just as a missing one
// does. Adding, renaming or hiding an exported function means changing this list too.
TEST(TesslineExports, TheLibraryExportsExactlyTheTwentyFunctions)
{
    std::set<std::string> names;
    ASSERT_TRUE(testsupport::exportedSymbols(TESSLINE_LIBRARY_PATH, &names));
    EXPECT_EQ(names, (std::set<std::string>{"Tessline_GetAPIVersion",
                                            "Tessline_Initialize",
                                            "Tessline_DeInitialize",
                                            "Tessline_Check",
                                            "Tessline_Check_Buffer",
                                            "Tessline_Read",
                                            "Tessline_Write",
                                            "Tessline_Close",
                                            "Tessline_ForceClose",
                                            "Tessline_SetP2PPortRange",
                                            "Tessline_NetworkDetect",
                                            "Tessline_NetworkDetectByServer",
                                            "Tessline_QueryDID",
                                            "Tessline_Connect",
                                            "Tessline_ConnectByServer",
                                            "Tessline_Connect_Break",
                                            "Tessline_Listen",
                                            "Tessline_Listen_Break",
                                            "Tessline_LoginStatus_Check",
                                            "Tessline_Share_Bandwidth"}));
}

// Programs compile these offsets in, so a moved field breaks binaries built against the earlier
// header even though the source still compiles. The numbers also fix field room: MyLanIP runs from
// 4 to 20, which is 16 bytes, just enough for the longest dotted IPv4 text of 15 characters and
// its terminator.
TEST(TesslineRecords, FieldsSitAtTheirFixedOffsets)
{
    EXPECT_EQ(offsetof(st_Tessline_SessionInfo, RemoteAddr), 4u);
    EXPECT_EQ(offsetof(st_Tessline_SessionInfo, MyLocalAddr), 20u);
    EXPECT_EQ(offsetof(st_Tessline_SessionInfo, MyWanAddr), 36u);
    EXPECT_EQ(offsetof(st_Tessline_SessionInfo, ConnectTime), 52u);
    EXPECT_EQ(offsetof(st_Tessline_SessionInfo, DID), 56u);
    EXPECT_EQ(offsetof(st_Tessline_SessionInfo, ClientOrDevice), 80u);
    EXPECT_EQ(offsetof(st_Tessline_SessionInfo, ConnectionMode), 81u);
    EXPECT_EQ(sizeof(st_Tessline_SessionInfo), 84u);
    EXPECT_EQ(offsetof(st_Tessline_NetInfo, NATType), 3u);
    EXPECT_EQ(offsetof(st_Tessline_NetInfo, MyLanIP), 4u);
    EXPECT_EQ(offsetof(st_Tessline_NetInfo, MyWanIP), 20u);
    EXPECT_EQ(sizeof(st_Tessline_NetInfo), 36u);
}

// The same write is made before and after initialization, and the error must change from "not
// initialized" to "invalid handle". This shows that the library checks its own state before it
// looks at the handle.
TEST(TesslineExports, CallsThroughTheLoadedLibrary)
{
    // RTLD_NOW makes an unresolved symbol fail here, with a dlerror text, and not at some later
    // call. RTLD_LOCAL keeps the library's names out of the global scope, so the functions are
    // reached through dlsym.
    void *lib = dlopen(TESSLINE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using Version = int32_t (*)();
    using Init = int32_t (*)(const char *);
    using DeInit = int32_t (*)();
    using Write = int32_t (*)(int32_t, uint8_t, const char *, int32_t);
    auto version = reinterpret_cast<Version>(dlsym(lib, "Tessline_GetAPIVersion"));
    auto init = reinterpret_cast<Init>(dlsym(lib, "Tessline_Initialize"));
    auto deinit = reinterpret_cast<DeInit>(dlsym(lib, "Tessline_DeInitialize"));
    auto write = reinterpret_cast<Write>(dlsym(lib, "Tessline_Write"));
    // dlsym gives null for a name it does not find, and calling through that pointer would crash
    // the test program, so this must stop the test.
    ASSERT_TRUE(version && init && deinit && write);
    EXPECT_EQ(version(), 0x01070000);
    EXPECT_EQ(write(0, 0, "x", 1), TESSLINE_ERR_NOT_INITIALIZED);
    EXPECT_EQ(init(""), 0);
    EXPECT_EQ(init(""), TESSLINE_ERR_ALREADY_INITIALIZED);
    EXPECT_EQ(write(0, 0, "x", 1), TESSLINE_ERR_INVALID_HANDLE);
    EXPECT_EQ(deinit(), 0);
    // The four function pointers lead into the library's mapped code, so no call through them may
    // follow this line.
    dlclose(lib);
}
