// The data channel's rules, driven one message and one send pass at a time on a
// session record whose threads are not running.
#include "channel_io.h"
#include "data_channel.h"
#include "loopback.h"
#include "session.h"
#include "tessline/wire/clock.h"
#include "tessline/wire/wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace tessline;
using tessline_test::LoopbackSocket;
using Bytes = std::vector<std::uint8_t>;

namespace {

class DataRules : public ::testing::Test {
protected:
    static constexpr int kHandle = 5;
    Session &s = gSession[kHandle];
    LoopbackSocket mine;
    LoopbackSocket peer;
    std::uint16_t alive = 0;
    int timeouts = 0;
    std::uint16_t passes = 1; // not a multiple of 100: no keep-alive in the passes

    void SetUp() override
    {
        releaseSlot(kHandle);
        s.Skt = mine.fd();
        s.RemoteAddr = peer.endpoint();
    }
    void TearDown() override { releaseSlot(kHandle); }

    void message(std::uint8_t type, const Bytes &payload)
    {
        handleDataMessage(s, type, payload.data(), static_cast<int>(payload.size()), &alive, &timeouts);
    }
    void data(int ch, std::uint16_t index, int size = 10)
    {
        Bytes p = {0xD1, static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(index >> 8),
                   static_cast<std::uint8_t>(index)};
        p.resize(4 + static_cast<std::size_t>(size), static_cast<std::uint8_t>(index));
        message(MSG_DRW, p);
    }
    void ack(int ch, const std::vector<std::uint16_t> &indexes)
    {
        Bytes p = {0xD1, static_cast<std::uint8_t>(ch), 0, static_cast<std::uint8_t>(indexes.size())};
        for (std::uint16_t i : indexes) {
            p.push_back(static_cast<std::uint8_t>(i >> 8));
            p.push_back(static_cast<std::uint8_t>(i));
        }
        message(MSG_DRW_ACK, p);
    }
    // Queues one packet per index on a channel, starting at WriteIndex.
    void queue(int ch, int count)
    {
        const char bytes[16] = "0123456789abcde";
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(QRVN_Write_Block(kHandle, ch, bytes, 16), 16);
    }
    // Data packet indexes the peer received, and the acknowledgement lists.
    void drain(std::vector<std::uint16_t> *dataIndexes, std::vector<std::vector<std::uint16_t>> *acks = nullptr,
               int *alives = nullptr)
    {
        // A loopback datagram is queued by the time its send returns: a short
        // wait finds them all, and keeps passes close together in time.
        for (Bytes d = peer.receive(20); !d.empty(); d = peer.receive(20)) {
            if (d[1] == MSG_DRW && dataIndexes)
                dataIndexes->push_back(static_cast<std::uint16_t>(d[6] << 8 | d[7]));
            if (d[1] == MSG_DRW_ACK && acks) {
                std::vector<std::uint16_t> list;
                for (std::size_t k = 8; k + 1 < d.size(); k += 2)
                    list.push_back(static_cast<std::uint16_t>(d[k] << 8 | d[k + 1]));
                acks->push_back(list);
            }
            if (d[1] == MSG_ALIVE && alives)
                ++*alives;
        }
    }
    static std::vector<std::uint32_t> list(const PacketList &l)
    {
        std::vector<std::uint32_t> out;
        for (const PacketNode *n = l.head; n; n = n->next)
            out.push_back(n->index);
        return out;
    }
};

} // namespace

TEST_F(DataRules, PassedOverPacketsAreSentAgain)
{
    s.WriteIndex[0] = 5;
    queue(0, 3);
    sendPass(s, &passes);
    std::vector<std::uint16_t> sent;
    drain(&sent);
    EXPECT_EQ(sent, (std::vector<std::uint16_t>{5, 6, 7}));
    ack(0, {7});
    EXPECT_EQ(list(s.LL_ToSend[0]), (std::vector<std::uint32_t>{5, 6}));
    EXPECT_TRUE(list(s.LL_Sent[0]).empty());
    sendPass(s, &passes);
    sent.clear();
    drain(&sent);
    EXPECT_EQ(sent, (std::vector<std::uint16_t>{5, 6}));
}

TEST_F(DataRules, WindowLimitsARunAndAGapEndsIt)
{
    queue(1, 30);
    sendPass(s, &passes); // window 0: stops once 11 are unacknowledged
    std::vector<std::uint16_t> sent;
    drain(&sent);
    EXPECT_EQ(sent.size(), 11u);
    EXPECT_EQ(s.LL_Sent[1].count, 11u);

    // 0 and 1 come back through a later acknowledgement: the run stops at the gap.
    ack(1, {2});
    sendPass(s, &passes);
    sent.clear();
    drain(&sent);
    EXPECT_EQ(sent, (std::vector<std::uint16_t>{0, 1}));
}

TEST_F(DataRules, WindowGrowsOnLargeBatchesOnly)
{
    struct Case {
        std::uint16_t window;
        int batch;
        std::uint16_t after;
    } cases[] = {{0, 8, 1},      {0, 7, 0},      {10, 15, 13}, {10, 14, 10},
                 {100, 78, 100}, {100, 81, 100}, {90, 70, 90}, {90, 71, 100}};
    for (const Case &c : cases) {
        s.SlidWindowSize[2] = c.window;
        std::vector<std::uint16_t> indexes;
        for (int i = 0; i < c.batch; ++i)
            indexes.push_back(static_cast<std::uint16_t>(1000 + i));
        ack(2, indexes);
        EXPECT_EQ(s.SlidWindowSize[2], c.after) << c.window << " + " << c.batch;
        EXPECT_FALSE(s.bRemoteClosed.load());
    }
}

TEST_F(DataRules, DuplicateIsAcknowledgedAgainAndKeptOnce)
{
    data(3, 0);
    data(3, 0);
    EXPECT_EQ(s.LL_Recv[3].count, 1u);
    EXPECT_EQ(s.AckCount[3], 2);
    // Already delivered: acknowledged, not stored.
    clearList(&s.LL_Recv[3]);
    s.ReadIndex[3] = 1;
    data(3, 0);
    EXPECT_EQ(s.LL_Recv[3].count, 0u);
    EXPECT_EQ(s.AckCount[3], 3);
    sendPass(s, &passes);
    std::vector<std::vector<std::uint16_t>> acks;
    drain(nullptr, &acks);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0], (std::vector<std::uint16_t>{0, 0, 0}));
    EXPECT_EQ(s.AckCount[3], 0);
}

TEST_F(DataRules, IndexesRunAcrossTheWrap)
{
    s.ReadIndex[4] = 65534;
    for (std::uint16_t i : {0, 65535, 1, 65534})
        data(4, i);
    EXPECT_EQ(list(s.LL_Recv[4]), (std::vector<std::uint32_t>{65534, 65535, 0, 1}));
    s.WriteIndex[4] = 65534;
    queue(4, 4);
    EXPECT_EQ(list(s.LL_Write[4]), (std::vector<std::uint32_t>{65534, 65535, 0, 1}));
    sendPass(s, &passes);
    std::vector<std::uint16_t> sent;
    drain(&sent);
    // A pass's run stops after 65535 (compared as plain numbers); the next goes on.
    EXPECT_EQ(sent, (std::vector<std::uint16_t>{65534, 65535}));
    // Acknowledged, or a stall of the machine past the resend time would put
    // them ahead of 0 and 1 again.
    ack(4, {65534, 65535});
    sendPass(s, &passes);
    sent.clear();
    drain(&sent);
    EXPECT_EQ(sent, (std::vector<std::uint16_t>{0, 1}));
}

TEST_F(DataRules, AcknowledgementsGoOutAtOnceAt79)
{
    for (int i = 0; i < 78; ++i)
        data(0, static_cast<std::uint16_t>(i));
    std::vector<std::vector<std::uint16_t>> acks;
    drain(nullptr, &acks);
    EXPECT_TRUE(acks.empty());
    data(0, 78);
    drain(nullptr, &acks);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].size(), 79u);
    EXPECT_EQ(s.AckCount[0], 0);
}

TEST_F(DataRules, PacketsNotKeptAreNotAcknowledged)
{
    // A full receive backlog refuses packets ahead of the read position.
    for (int i = 1; i <= 130; ++i)
        data(5, static_cast<std::uint16_t>(i), 1024);
    s.AckCount[5] = 0;
    EXPECT_GT(s.LL_Recv[5].bytes, 131072u);
    data(5, 200);
    EXPECT_EQ(s.AckCount[5], 0);
    EXPECT_EQ(s.LL_Recv[5].count, 129u);
    // The packet being waited for still gets in.
    data(5, 0);
    EXPECT_EQ(s.AckCount[5], 1);
    clearList(&s.LL_Recv[5]);

    // A packet the sorted insert refuses is not acknowledged either.
    s.AckCount[6] = 0;
    data(6, 10);
    data(6, 10 + 30000);
    EXPECT_EQ(s.AckCount[6], 1);
    EXPECT_EQ(s.LL_Recv[6].count, 1u);
}

TEST_F(DataRules, KeepAliveResendsTheOldestTwo)
{
    queue(7, 5);
    sendPass(s, &passes);
    drain(nullptr);
    message(MSG_ALIVE, {});
    EXPECT_EQ(list(s.LL_ToSend[7]), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(list(s.LL_Sent[7]), (std::vector<std::uint32_t>{2, 3, 4}));
    Bytes answer = peer.receive(1000);
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer[1], MSG_ALIVE_ACK);
}

// A flood of keep-alives brings the oldest packets back once per send pass,
// not once per keep-alive.
TEST_F(DataRules, KeepAlivesResendAtMostOncePerPass)
{
    queue(7, 5);
    sendPass(s, &passes);
    drain(nullptr);
    for (int k = 0; k < 50; ++k)
        message(MSG_ALIVE, {});
    EXPECT_EQ(list(s.LL_ToSend[7]), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(list(s.LL_Sent[7]), (std::vector<std::uint32_t>{2, 3, 4}));
    int answers = 0;
    for (Bytes d = peer.receive(20); !d.empty(); d = peer.receive(20))
        answers += d[1] == MSG_ALIVE_ACK;
    EXPECT_EQ(answers, 50) << "every keep-alive is still answered";

    // The pass sends them again; the next keep-alive may bring them back again.
    sendPass(s, &passes);
    std::vector<std::uint16_t> sent;
    drain(&sent);
    EXPECT_EQ(sent, (std::vector<std::uint16_t>{0, 1}));
    message(MSG_ALIVE, {});
    message(MSG_ALIVE, {});
    EXPECT_EQ(list(s.LL_ToSend[7]), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(list(s.LL_Sent[7]), (std::vector<std::uint32_t>{2, 3, 4}));
}

TEST_F(DataRules, UnacknowledgedLastPacketsAreSentAgainLongBeforeTheKeepAlive)
{
    queue(2, 4);
    sendPass(s, &passes);
    std::vector<std::uint16_t> sent;
    drain(&sent);
    EXPECT_EQ(sent, (std::vector<std::uint16_t>{0, 1, 2, 3}));
    // The last two were lost: no later acknowledgement brings them back.
    ack(2, {0, 1});
    const std::uint64_t ackedAt = nowMs();
    sendPass(s, &passes);
    sent.clear();
    drain(&sent);
    EXPECT_TRUE(sent.empty());

    std::uint64_t resentAfter = 0;
    while (sent.empty() && nowMs() - ackedAt < 2000) {
        sendPass(s, &passes);
        drain(&sent);
        resentAfter = nowMs() - ackedAt;
    }
    EXPECT_EQ(sent, (std::vector<std::uint16_t>{2, 3}));
    // The keep-alive that would otherwise bring them back comes once a second.
    EXPECT_GE(resentAfter, 200u);
    EXPECT_LT(resentAfter, 600u);
    // Once sent again, they wait their time again.
    sendPass(s, &passes);
    sent.clear();
    drain(&sent);
    EXPECT_TRUE(sent.empty());
}

// A pass sends each packet from its node, byte for byte as before.
TEST_F(DataRules, APassSendsEachPacketByteForByteAsBefore)
{
    const std::vector<Bytes> data = {Bytes(1024, 0x5a), Bytes(7, 0x01), Bytes(300, 0xee)};
    s.WriteIndex[4] = 0x01FE; // indexes are written big-endian
    for (const Bytes &d : data)
        ASSERT_EQ(QRVN_Write_Block(kHandle, 4, d.data(), static_cast<int>(d.size())), static_cast<int>(d.size()));
    sendPass(s, &passes);
    const std::vector<std::uint16_t> indexes = {0x01FE, 0x01FF, 0x0200};
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        const Bytes &d = data[k];
        const int payload = 4 + static_cast<int>(d.size());
        Bytes expected = {
            kMagic,   MSG_DRW, static_cast<std::uint8_t>(payload >> 8),    static_cast<std::uint8_t>(payload),
            kDrwMark, 4,       static_cast<std::uint8_t>(indexes[k] >> 8), static_cast<std::uint8_t>(indexes[k])};
        expected.resize(8 + d.size());
        std::copy(d.begin(), d.end(), expected.begin() + 8);
        EXPECT_EQ(peer.receive(1000), expected) << "packet " << k;
    }
}

TEST_F(DataRules, TheWriteBufferIsPackedOnThePass)
{
    std::memset(s.WriteBuf[0], 'w', 952);
    s.WriteBufLen[0] = 952;
    sendPass(s, &passes);
    EXPECT_EQ(s.WriteBufLen[0], 0);
    Bytes d = peer.receive(1000);
    ASSERT_EQ(d.size(), 952u + 8);
    EXPECT_EQ(d[1], MSG_DRW);
}

TEST_F(DataRules, KeepAliveEveryHundredPasses)
{
    passes = 0;
    int alives = 0;
    for (int i = 0; i < 201; ++i)
        sendPass(s, &passes);
    drain(nullptr, nullptr, &alives);
    EXPECT_EQ(alives, 3);
}

// Hostile datagrams: each must end in the decided outcome and touch nothing else.
TEST_F(DataRules, HostileMessages)
{
    enum Outcome { Nothing, Closed };
    struct Case {
        const char *name;
        std::uint8_t type;
        Bytes payload;
        Outcome outcome;
    } cases[] = {
        {"short data", MSG_DRW, {0xD1, 0}, Nothing},
        {"header-only data", MSG_DRW, {0xD1, 0, 0, 1}, Nothing},
        {"data without mark", MSG_DRW, {0xD2, 0, 0, 1, 9}, Nothing},
        {"data on channel 8", MSG_DRW, {0xD1, 8, 0, 1, 9}, Closed},
        {"data on channel 255", MSG_DRW, {0xD1, 255, 0, 1, 9}, Closed},
        {"short ack", MSG_DRW_ACK, {0xD1, 0, 0}, Nothing},
        {"ack without mark", MSG_DRW_ACK, {0x00, 0, 0, 1, 0, 0}, Nothing},
        {"ack list too short", MSG_DRW_ACK, {0xD1, 0, 0, 2, 0, 1}, Nothing},
        {"ack list too long", MSG_DRW_ACK, {0xD1, 0, 0, 1, 0, 1, 0, 2}, Nothing},
        {"ack on channel 8", MSG_DRW_ACK, {0xD1, 8, 0, 0}, Closed},
        {"ack count 82", MSG_DRW_ACK, {0xD1, 0, 0, 82}, Closed},
        {"ack count 65535", MSG_DRW_ACK, {0xD1, 0, 0xFF, 0xFF}, Closed},
        {"alive with payload", MSG_ALIVE, {1, 2, 3}, Nothing},
        {"alive ack with payload", MSG_ALIVE_ACK, Bytes(100, 7), Nothing},
        {"close", MSG_CLOSE, {}, Closed},
        {"close with payload", MSG_CLOSE, {1}, Closed},
    };
    for (const Case &c : cases) {
        s.bRemoteClosed = 0;
        s.bExit_DRW = 0;
        queue(0, 1);
        sendPass(s, &passes);
        drain(nullptr);
        const std::uint32_t sentBefore = s.LL_Sent[0].count;
        message(c.type, c.payload);
        EXPECT_EQ(s.bRemoteClosed.load() != 0, c.outcome == Closed) << c.name;
        EXPECT_EQ(s.bExit_DRW.load() != 0, c.outcome == Closed) << c.name;
        EXPECT_EQ(s.LL_Recv[0].count, 0u) << c.name;
        if (c.type != MSG_ALIVE) {
            EXPECT_EQ(s.LL_Sent[0].count, sentBefore) << c.name;
        }
        EXPECT_FALSE(s.bBufferFailure.load()) << c.name;
    }

    // Every other type, short and long, changes nothing on an open channel.
    s.bRemoteClosed = 0;
    s.bExit_DRW = 0;
    for (int type = 0; type < 256; ++type) {
        if (type == MSG_DRW || type == MSG_DRW_ACK || type == MSG_ALIVE || type == MSG_ALIVE_ACK || type == MSG_CLOSE)
            continue;
        for (std::size_t size : {0u, 3u, 1400u})
            message(static_cast<std::uint8_t>(type), Bytes(size, 0xD1));
    }
    EXPECT_FALSE(s.bRemoteClosed.load());
    EXPECT_FALSE(s.bExit_DRW.load());
}

TEST_F(DataRules, OversizedDataEndsTheSession)
{
    Bytes p = {0xD1, 0, 0, 0};
    p.resize(4 + 1025, 'x');
    message(MSG_DRW, p);
    EXPECT_TRUE(s.bRemoteClosed.load());
    EXPECT_EQ(s.LL_Recv[0].count, 0u);
    EXPECT_EQ(s.AckCount[0], 0);
}

// Whether the data receiver's signal can end a waiting read: only bytes that
// follow in order count, and a run of tiny packets is counted no further than
// 128 packets (the wait then ends and its reader looks again).
TEST_F(DataRules, AReadWaitIsWokenOnlyOnceWhatItNeedsFollowsInOrder)
{
    struct Case {
        const char *name;
        int packets, size;
        int skip; // an index left out, or -1
        std::uint32_t need;
        bool ends;
    };
    const Case cases[] = {
        {"enough in order", 3, 10, -1, 30, true},
        {"one byte short", 3, 10, -1, 31, false},
        {"a gap before the rest", 4, 10, 2, 30, false},
        {"tiny packets under the count's bound", 100, 1, -1, 1000, false},
        {"tiny packets past the count's bound", 200, 1, -1, 1000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        releaseSlot(kHandle);
        s.Skt = mine.fd();
        s.RemoteAddr = peer.endpoint();
        for (int i = 0; i < c.packets; ++i)
            if (i != c.skip)
                data(2, static_cast<std::uint16_t>(i), c.size);
        EXPECT_FALSE(waitEnds(s)) << "nobody waits";
        s.readWaiters[2] = 1;
        s.readNeed[2] = c.need;
        EXPECT_EQ(waitEnds(s), c.ends);
        s.readWaiters[2] = 0;
        s.readNeed[2] = 0;
        s.writeWaiters = 1;
        EXPECT_TRUE(waitEnds(s)) << "a writer waits for acknowledgements";
        s.writeWaiters = 0;
    }
}
