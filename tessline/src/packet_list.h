// Doubly linked lists of data packets, kept in ascending index order where the
// index wraps at the list's modulus.
#pragma once

#include <cstdint>

namespace tessline {

constexpr std::uint32_t kIndexModulus = 0x10000;

// Data of up to this many bytes (every packet of this library) lives in the node.
constexpr std::uint32_t kNodeBytes = 1024;

struct PacketNode {
    std::uint32_t index = 0;
    std::uint32_t size = 0;
    std::uint8_t *data = nullptr;
    std::uint64_t sentMs = 0; // when a data packet last went out (the library's clock)
    PacketNode *prev = nullptr;
    PacketNode *next = nullptr;
    std::uint8_t storage[kNodeBytes];
};

struct PacketList {
    PacketNode *head = nullptr;
    PacketNode *tail = nullptr;
    std::uint32_t count = 0;
    std::uint32_t bytes = 0;
    std::uint32_t modulus = kIndexModulus;
};

// d(a, b) in wrap-around order: positive when a is after b, between -m/2 and m/2.
int indexDistance(std::uint32_t a, std::uint32_t b, std::uint32_t m = kIndexModulus);

// A node with its own copy of size bytes, or null when memory runs out. Freed
// nodes are kept for reuse (up to a bound), so a steady stream allocates none.
PacketNode *makePacket(std::uint32_t index, const void *data, std::uint32_t size);
void freePacket(PacketNode *node);

enum InsertResult { kInsertRefused = -1, kInsertDuplicate = 0, kInserted = 1 };
// Inserts in index order. The node is freed when it is a duplicate or refused
// (more than a third of the index space away from the list's ends).
int insertSorted(PacketList *list, PacketNode *node);
PacketNode *takeHead(PacketList *list);
// Unlinks a node of this list.
void unlinkNode(PacketList *list, PacketNode *node);
// Unlinks the node with this index, or returns null when there is none.
PacketNode *findAndUnlink(PacketList *list, std::uint32_t index);
void clearList(PacketList *list);

} // namespace tessline
