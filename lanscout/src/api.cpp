// The exported functions and the library-wide state behind them.
#include "lanscout/lanscout.h"

#include "b_search.h"
#include "base_search.h"
#include "l_search.h"
#include "m_search.h"
#include "p2p_search.h"
#include "x_search.h"

#include "platform/adapter.h"
#include "platform/lock.h"
#include "platform/udp.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Slots are indexed directly by search type, 0 to 9. Types without a searcher keep a null slot, so
// each use of a slot tests for null first.
constexpr int kSlots = SCH_TYPE_MAX + 1;
constexpr char kBuildDate[] = "2017-05-19";
constexpr char kFingerprint[] = "VLDN7LANSCOUT2Q8K4M1R6T3W9X5Z0B2D4F6H8J1L3N5";
static_assert(sizeof kFingerprint - 1 == 44, "fingerprint length");

// The single state shared by the exported functions. Entry i of addresses and of broadcasts
// belongs to the same adapter, and callbackLock guards the callback and user pair.
struct Library {
    bool initialised = false;
    int adapterCount = 0;
    std::uint32_t addresses[lanscout::kMaxAdapters] = {};
    std::uint32_t broadcasts[lanscout::kMaxAdapters] = {};
    std::unique_ptr<lanscout::BaseSearch> slots[kSlots];
    SCH_SEARCH_CALLBACK callback = nullptr;
    void *user = nullptr;
    platform::CriticalSection callbackLock;
};

Library &library()
{
    static Library lib;
    return lib;
}

// Every searcher reports through here, so the caller's callback never runs twice at once.
void SearchCallbackTrampoline(const SCH_SEARCH_RESP *record, int size, void *)
{
    Library &lib = library();
    // Held for the whole call, so SCH_SetCallback cannot swap the pair until the running callback
    // has returned. The user pointer is taken from the library state, not from the unnamed
    // argument, so it matches the callback beside it.
    platform::Locker l(lib.callbackLock);
    if (lib.callback)
        lib.callback(record, size, lib.user);
}

// The array size is deduced from the field; longer text is cut to N - 1 bytes and still gets its
// NUL.
template <std::size_t N> void putField(char (&dst)[N], const std::string &text)
{
    std::snprintf(dst, N, "%s", text.c_str());
}

bool usable(const SCH_NET_ADAPTER_INFO &row)
{
    return std::strcmp(row.ip, "127.0.0.1") != 0 && std::strncmp(row.ip, "169.254", 7) != 0 &&
           strnlen(row.gateway, sizeof row.gateway) >= 8;
}

void destroySearchers(Library &lib)
{
    for (auto &slot : lib.slots)
        slot.reset();
}

} // namespace

extern "C" {

SCH_API int SCH_GetSdkVer(char *buffer, int size)
{
    if (buffer && size >= SCH_VERSION_BUFFER_MIN)
        std::snprintf(buffer, static_cast<std::size_t>(size), "Lanscout, 32Bit, BuildTime:%s, fingerprint:%s",
                      kBuildDate, kFingerprint);
    return SCH_VERSION;
}

SCH_API int SCH_EnumNetAdapter(SCH_NET_ADAPTER_INFO **rows, int maxCount)
{
    if (!rows || !*rows || maxCount <= 0)
        return 0;
    SCH_NET_ADAPTER_INFO *out = *rows;
    int count = 0;
    for (const platform::NetAdapter &a : platform::listNetAdapters()) {
        if (count >= maxCount)
            break;
        // Each adapter is first built in a local row, so a rejected one neither touches the
        // caller's array nor uses up a place in it.
        SCH_NET_ADAPTER_INFO row{};
        putField(row.ip, platform::ipv4ToText(a.address));
        putField(row.mask, platform::ipv4ToText(a.mask));
        putField(row.gateway, platform::ipv4ToText(a.gateway));
        if (!usable(row))
            continue;
        SCH_NET_ADAPTER_INFO &dst = out[count++];
        std::memcpy(dst.ip, row.ip, sizeof row.ip);
        std::memcpy(dst.mask, row.mask, sizeof row.mask);
        std::memcpy(dst.gateway, row.gateway, sizeof row.gateway);
        dst.reserved1[0] = 0;
        dst.reserved2[0] = 0;
        putField(dst.description, a.description);
    }
    return count;
}

SCH_API int SCH_Initialize(void)
{
    Library &lib = library();
    // A repeated call replaces the searchers of the earlier one instead of leaking them.
    destroySearchers(lib);
    // Set before the adapters are read, so after SCH_ERR_NO_ADAPTER a search call finds only null
    // slots and returns 0 instead of SCH_ERR_NOT_INITIALIZED.
    lib.initialised = true;
    lib.adapterCount = 0;
    std::memset(lib.addresses, 0, sizeof lib.addresses);
    std::memset(lib.broadcasts, 0, sizeof lib.broadcasts);

    // The trailing parentheses zero the rows, which SCH_EnumNetAdapter relies on its caller to do.
    std::unique_ptr<SCH_NET_ADAPTER_INFO[]> rows(new SCH_NET_ADAPTER_INFO[lanscout::kMaxAdapters]());
    SCH_NET_ADAPTER_INFO *p = rows.get();
    const int count = SCH_EnumNetAdapter(&p, lanscout::kMaxAdapters);
    if (count <= 0)
        return SCH_ERR_NO_ADAPTER;
    lib.adapterCount = count;
    for (int i = 0; i < count; ++i) {
        std::uint32_t address = 0, mask = 0;
        platform::parseIpv4(rows[i].ip, &address);
        platform::parseIpv4(rows[i].mask, &mask);
        lib.addresses[i] = address;
        lib.broadcasts[i] = platform::directedBroadcast(address, mask);
    }

    lib.slots[SCH_TYPE_B].reset(new lanscout::BSearch);
    lib.slots[SCH_TYPE_L].reset(new lanscout::LSearch);
    lib.slots[SCH_TYPE_M].reset(new lanscout::MSearch);
    lib.slots[SCH_TYPE_X].reset(new lanscout::XSearch);
    lib.slots[SCH_TYPE_P2P].reset(new lanscout::P2PSearch);
    // New searchers report nothing until SCH_SetCallback registers the dispatcher.
    for (auto &slot : lib.slots) {
        if (slot)
            slot->SetAdapters(lib.broadcasts, lib.addresses, lib.adapterCount);
    }
    return 0;
}

SCH_API void SCH_DeInitialize(void)
{
    Library &lib = library();
    if (!lib.initialised)
        return;
    // Cleared first, so a repeated call returns at once. The callback and user pointers stay in
    // the state, but searchers created later still need SCH_SetCallback before they report.
    lib.initialised = false;
    destroySearchers(lib); // each one stops and waits for its threads
}

SCH_API int SCH_SetCallback(SCH_SEARCH_CALLBACK fn, void *user)
{
    Library &lib = library();
    if (!lib.initialised)
        return SCH_ERR_NOT_INITIALIZED;
    {
        // Swaps both pointers under one lock, so a report cannot pair the new function with the
        // old user pointer. The scope ends before the loop, so the searchers are not called with
        // callbackLock held.
        platform::Locker l(lib.callbackLock);
        lib.callback = fn;
        lib.user = user;
    }
    for (auto &slot : lib.slots) {
        if (slot)
            slot->SetCallback(SearchCallbackTrampoline, user);
    }
    return 0;
}

SCH_API int SCH_StartSearch(signed char type)
{
    Library &lib = library();
    if (!lib.initialised)
        return SCH_ERR_NOT_INITIALIZED;
    if (type < 0 || type > SCH_TYPE_MAX)
        return SCH_ERR_PARAM;
    for (int i = 0; i < kSlots; ++i) {
        // SCH_TYPE_ALL is 0 and matches each filled slot; type 3 starts slot 3 alone, and type 6
        // meets a null slot and starts nothing.
        if ((type == SCH_TYPE_ALL || i == type) && lib.slots[i])
            lib.slots[i]->Start(); // a searcher's own socket failure is not passed back
    }
    return 0;
}

SCH_API int SCH_StopSearch(void)
{
    Library &lib = library();
    if (!lib.initialised)
        return SCH_ERR_NOT_INITIALIZED;
    for (auto &slot : lib.slots) {
        if (slot)
            slot->Stop();
    }
    return 0;
}

SCH_API int SCH_Update(SCH_SEARCH_RESP *record)
{
    Library &lib = library();
    if (!lib.initialised)
        return SCH_ERR_NOT_INITIALIZED;
    // The null test must come first because the others read the record. The type is a signed byte
    // used as an index below, so the range test also keeps a negative value away from the slots.
    if (!record || record->updateMask == 0 || record->noUpdate != 0 || record->type < 1 || record->type > 8)
        return SCH_ERR_PARAM;
    lanscout::BaseSearch *searcher = lib.slots[record->type].get();
    if (!searcher)
        return 0;
    // A value that cannot go out as it is refuses the whole update: nothing is sent.
    if (!searcher->CheckUpdate(*record))
        return SCH_ERR_PARAM;
    // Returns 0 whatever happens here; the device's answer arrives later through the callback.
    searcher->Update(record);
    return 0;
}

} // extern "C"
