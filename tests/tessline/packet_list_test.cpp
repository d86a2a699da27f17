// Index arithmetic and the sorted packet lists.
#include "packet_list.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tessline;

namespace {

// Walks the list both ways, so a wrong prev link or tail shows up even when the next links give
// the right order.
std::vector<std::uint32_t> indexes(const PacketList &l)
{
    std::vector<std::uint32_t> out;
    for (const PacketNode *n = l.head; n; n = n->next)
        out.push_back(n->index);
    std::vector<std::uint32_t> back;
    for (const PacketNode *n = l.tail; n; n = n->prev)
        back.insert(back.begin(), n->index);
    EXPECT_EQ(out, back) << "links disagree";
    return out;
}

int insert(PacketList &l, std::uint32_t index, std::uint32_t size = 10)
{
    // The payload repeats the index's low byte, which lets a test match data to its node: 65531
    // gives 251.
    std::vector<std::uint8_t> data(size, static_cast<std::uint8_t>(index));
    return insertSorted(&l, makePacket(index, data.data(), size));
}

// Frees the remaining nodes even when a failed ASSERT leaves the test early.
struct ListGuard {
    PacketList list;
    ~ListGuard() { clearList(&list); }
};

} // namespace

TEST(IndexDistance, WrapsAroundTheModulus)
{
    // Differences wrap modulo 65536: 0 - 65535 is -65535, which becomes 1. Exactly half the space,
    // 32768, keeps the sign of the plain difference, and one more flips it: 32769 becomes -32767.
    struct Case {
        std::uint32_t a, b;
        int d;
    } cases[] = {
        {5, 3, 2},        {3, 5, -2},        {0, 65535, 1},      {65535, 0, -1},     {10, 65530, 16},
        {65530, 10, -16}, {32768, 0, 32768}, {0, 32768, -32768}, {32769, 0, -32767}, {7, 7, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(indexDistance(c.a, c.b), c.d) << c.a << " vs " << c.b;
}

TEST(PacketList, SortedInsertResults)
{
    ListGuard g;
    PacketList &l = g.list;
    EXPECT_EQ(insert(l, 10), kInserted);
    EXPECT_EQ(insert(l, 12), kInserted);
    EXPECT_EQ(insert(l, 8), kInserted);
    EXPECT_EQ(insert(l, 11), kInserted); // walks from the tail
    EXPECT_EQ(insert(l, 9), kInserted);  // walks from the head
    EXPECT_EQ(insert(l, 10), kInsertDuplicate);
    EXPECT_EQ(insert(l, 12), kInsertDuplicate);
    EXPECT_EQ(insert(l, 11), kInsertDuplicate);
    EXPECT_EQ(indexes(l), (std::vector<std::uint32_t>{8, 9, 10, 11, 12}));
    EXPECT_EQ(l.count, 5u);
    // Five nodes of 10 bytes: the three duplicates added nothing.
    EXPECT_EQ(l.bytes, 50u);

    // More than a third of the index space away is refused; just within is not.
    EXPECT_EQ(insert(l, 8 + 21846), kInsertRefused);
    // 65536 / 3 is 21845.33, so 21845 past the head, index 21853, still fits and becomes the tail.
    EXPECT_EQ(insert(l, 8 + 21845), kInserted);
    // 7 is just 1 before the head but 21846 before the tail, so both ends set a limit.
    EXPECT_EQ(insert(l, 7), kInsertRefused); // too far before the new tail
    EXPECT_EQ(l.count, 6u);
}

TEST(PacketList, OrderHoldsAcrossTheWrap)
{
    ListGuard g;
    // Plain numeric order would put 65534 and 65535 last; by distance they come 3 and 2 before 1.
    for (std::uint32_t i : {1u, 65534u, 0u, 65535u, 2u})
        EXPECT_EQ(insert(g.list, i), kInserted);
    EXPECT_EQ(indexes(g.list), (std::vector<std::uint32_t>{65534, 65535, 0, 1, 2}));
}

TEST(PacketList, FindAndUnlinkAndTakeHead)
{
    ListGuard g;
    PacketList &l = g.list;
    // Ten nodes across the wrap: 65530 to 65535, then 0 to 3.
    for (std::uint32_t i = 65530; i < 65540; ++i)
        insert(l, i % 65536);
    EXPECT_EQ(findAndUnlink(&l, 65529), nullptr); // before the head
    EXPECT_EQ(findAndUnlink(&l, 4), nullptr);     // after the tail
    // Takes out the head, the tail and two inner nodes, so each way of relinking is covered. An
    // unlinked node belongs to the caller, who frees it.
    for (std::uint32_t i : {65530u, 3u, 65533u, 1u}) {
        PacketNode *n = findAndUnlink(&l, i);
        ASSERT_NE(n, nullptr) << i;
        EXPECT_EQ(n->index, i);
        freePacket(n);
        EXPECT_EQ(findAndUnlink(&l, i), nullptr);
    }
    EXPECT_EQ(indexes(l), (std::vector<std::uint32_t>{65531, 65532, 65534, 65535, 0, 2}));
    PacketNode *head = takeHead(&l);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->index, 65531u);
    EXPECT_EQ(head->data[0], static_cast<std::uint8_t>(65531));
    freePacket(head);
    // Ten nodes less four unlinked and one taken from the head.
    EXPECT_EQ(l.count, 5u);
    EXPECT_EQ(l.bytes, 50u);
    // The guard clears the list again at the end, so a cleared list must stay valid and empty.
    clearList(&l);
    EXPECT_EQ(l.head, nullptr);
    EXPECT_EQ(l.count, 0u);
    EXPECT_EQ(takeHead(&l), nullptr);
}
