/*
 * Keeps packets in doubly linked lists ordered by an index that wraps, and recycles the nodes. A
 * node comes from makePacket, passes to a list through insertSorted, and comes back to the caller
 * through takeHead, findAndUnlink or unlinkNode, to end in freePacket. Positions are compared with
 * indexDistance and not by plain less-than, so the order holds across the wrap. The lists have no
 * lock, so callers must serialise access to a list; the pool of spare nodes is shared by all lists
 * and has its own mutex.
 */
#include "packet_list.h"

#include <cstring>
#include <mutex>
#include <new>

namespace tessline {

// Takes the shorter way round the ring, in 64 bits so the differences cannot wrap. With m = 65536,
// a = 2 and b = 65534 the raw gap of 65532 exceeds half, so the result is 2 + 65536 - 65534 = 4: a
// comes four after b. Swapped, it is -4. At exactly half the ring neither correction applies and
// the sign follows the raw order.
int indexDistance(std::uint32_t a, std::uint32_t b, std::uint32_t m)
{
    const auto sa = static_cast<std::int64_t>(a);
    const auto sb = static_cast<std::int64_t>(b);
    const auto half = static_cast<std::int64_t>(m / 2);
    if (sb >= sa && sb - sa > half)
        return static_cast<int>(sa + m - sb);
    if (sb < sa && sa - sb > half)
        return static_cast<int>(sa - m - sb);
    return static_cast<int>(sa - sb);
}

namespace {

// Freed nodes waiting for reuse; what a few full windows of every session hold.
constexpr std::size_t kSpareNodes = 4096;

struct SpareNodes {
    std::mutex mutex;
    PacketNode *head = nullptr;
    std::size_t count = 0;
};

SpareNodes &spares()
{
    // Never destroyed: a data thread may still free a node during exit.
    static SpareNodes *s = new SpareNodes;
    return *s;
}

PacketNode *takeSpare()
{
    SpareNodes &s = spares();
    std::lock_guard<std::mutex> lock(s.mutex);
    PacketNode *node = s.head;
    if (node) {
        s.head = node->next;
        --s.count;
    }
    return node;
}

} // namespace

PacketNode *makePacket(std::uint32_t index, const void *data, std::uint32_t size)
{
    PacketNode *node = takeSpare();
    if (!node)
        node = new (std::nothrow) PacketNode;
    if (!node)
        return nullptr;
    node->prev = node->next = nullptr;
    node->sentMs = 0;
    // Small packets point into their own node, so a reused node needs no second allocation; only
    // larger ones take a heap block.
    node->data = size <= kNodeBytes ? node->storage : new (std::nothrow) std::uint8_t[size];
    if (!node->data) {
        delete node;
        return nullptr;
    }
    // With size 0 the data pointer may be null, which memcpy does not allow even for no bytes.
    if (size)
        std::memcpy(node->data, data, size);
    node->index = index;
    node->size = size;
    return node;
}

void freePacket(PacketNode *node)
{
    if (!node)
        return;
    // The pointer itself tells whether the data is a heap block. That block goes now, so a spare
    // node holds nothing but its fixed storage.
    if (node->data != node->storage)
        delete[] node->data;
    node->data = nullptr;
    SpareNodes &s = spares();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The bound caps the pool at 4096 nodes, about 4 MB of storage. Past it the node is
        // deleted below, after the lock is released.
        if (s.count < kSpareNodes) {
            node->next = s.head;
            s.head = node;
            ++s.count;
            return;
        }
    }
    delete node;
}

namespace {

void linkBefore(PacketList *list, PacketNode *at, PacketNode *node)
{
    node->next = at;
    node->prev = at->prev;
    if (at->prev)
        at->prev->next = node;
    else
        list->head = node;
    at->prev = node;
}

void linkAfter(PacketList *list, PacketNode *at, PacketNode *node)
{
    node->prev = at;
    node->next = at->next;
    if (at->next)
        at->next->prev = node;
    else
        list->tail = node;
    at->next = node;
}

// Frees and reports in one step, so no failing exit of insertSorted leaks the node. The caller's
// pointer is no longer usable afterwards.
int refuse(PacketNode *node, int result)
{
    freePacket(node);
    return result;
}

} // namespace

int insertSorted(PacketList *list, PacketNode *node)
{
    node->prev = node->next = nullptr;
    if (!list->head) {
        list->head = list->tail = node;
    } else {
        const std::uint32_t m = list->modulus;
        // For a modulus of 65536 the limit is 21845. With a single node of index 100, index 30000
        // lies 29900 ahead and is refused, while 65530 lies 106 behind and goes in front.
        const int limit = static_cast<int>(m / 3);
        const int b = indexDistance(node->index, list->head->index, m);
        const int c = indexDistance(node->index, list->tail->index, m);
        if (b > limit || c < -limit)
            return refuse(node, kInsertRefused);
        if (b == 0 || c == 0)
            return refuse(node, kInsertDuplicate);
        if (b < 0) {
            linkBefore(list, list->head, node);
        } else if (c > 0) {
            linkAfter(list, list->tail, node);
        } else if (b + c > 0) {
            PacketNode *at = list->tail;
            for (; at; at = at->prev) {
                const int d = indexDistance(node->index, at->index, m);
                if (d == 0)
                    return refuse(node, kInsertDuplicate);
                if (d > 0)
                    break;
            }
            linkAfter(list, at, node);
        } else {
            PacketNode *at = list->head;
            for (; at; at = at->next) {
                const int d = indexDistance(node->index, at->index, m);
                if (d == 0)
                    return refuse(node, kInsertDuplicate);
                if (d < 0)
                    break;
            }
            linkBefore(list, at, node);
        }
    }
    list->count += 1;
    // unlinkNode subtracts the same field, so a node's size must not change while it is linked.
    list->bytes += node->size;
    return kInserted;
}

// The node is not freed; it belongs to the caller from here on. Membership is not checked, and a
// node of another list would spoil both lists' ends and totals.
void unlinkNode(PacketList *list, PacketNode *node)
{
    if (node->prev)
        node->prev->next = node->next;
    else
        list->head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        list->tail = node->prev;
    node->prev = node->next = nullptr;
    list->count -= 1;
    list->bytes -= node->size;
}

PacketNode *takeHead(PacketList *list)
{
    PacketNode *node = list->head;
    if (node)
        unlinkNode(list, node);
    return node;
}

PacketNode *findAndUnlink(PacketList *list, std::uint32_t index)
{
    if (!list->head)
        return nullptr;
    const std::uint32_t m = list->modulus;
    const int b = indexDistance(index, list->head->index, m);
    const int c = indexDistance(index, list->tail->index, m);
    // An index outside the ends cannot be in a sorted list, so no walk is needed.
    if (b < 0 || c > 0)
        return nullptr;
    PacketNode *found = nullptr;
    if (list->tail->index == index) {
        found = list->tail;
    } else if (list->head->index == index) {
        found = list->head;
    } else if (b + c > 0) {
        // Stops as soon as the walk has passed the place where the index would be, so a missing
        // index does not cost the whole list.
        for (PacketNode *at = list->tail; at && indexDistance(index, at->index, m) <= 0; at = at->prev) {
            if (at->index == index) {
                found = at;
                break;
            }
        }
    } else {
        for (PacketNode *at = list->head; at && indexDistance(index, at->index, m) >= 0; at = at->next) {
            if (at->index == index) {
                found = at;
                break;
            }
        }
    }
    if (found)
        unlinkNode(list, found);
    return found;
}

void clearList(PacketList *list)
{
    while (PacketNode *node = takeHead(list))
        freePacket(node);
    list->head = list->tail = nullptr;
    list->count = list->bytes = 0;
}

} // namespace tessline
