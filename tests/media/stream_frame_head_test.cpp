/*
 * Pins the 24-byte wire layout of the frame head by comparing written bytes with a hand-made array
 * and reading them back, then checks that short or null input is refused.
 */
#include "media/stream_frame_head.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(StreamFrameHead, BytesSitAtTheirOffsetsLittleEndian)
{
    TQ_StreamFrameHead head{};
    head.codec = 0x00000103; // 259
    head.frameType = 1;
    head.source = 1;
    head.channel = 3;
    head.length = 0x00A1B2C3;
    head.timeStamp = 0xF1E2D3C4u;
    head.connectedClients = 5;
    head.liveViewers = 6;
    unsigned char bytes[TQ_STREAM_FRAME_HEAD_SIZE];
    TQ_StreamFrameHead_Write(&head, bytes);
    // Byte 7 and bytes 18 to 23 hold no field set above and must be written as zero.
    const unsigned char expected[24] = {0x03, 0x01, 0x00, 0x00, 1, 1, 3, 0, 0xC3, 0xB2, 0xA1, 0x00,
                                        0xC4, 0xD3, 0xE2, 0xF1, 5, 6, 0, 0, 0,    0,    0,    0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
    // On this little-endian host the struct is its own wire form.
    EXPECT_EQ(std::memcmp(&head, expected, sizeof expected), 0);

    TQ_StreamFrameHead back{};
    ASSERT_EQ(TQ_StreamFrameHead_Read(bytes, sizeof bytes, &back), 0);
    EXPECT_EQ(back.codec, 259u);
    EXPECT_EQ(back.length, 0x00A1B2C3u);
    EXPECT_EQ(back.timeStamp, 0xF1E2D3C4u);
    EXPECT_EQ(back.channel, 3);
    EXPECT_EQ(back.liveViewers, 6);
}

TEST(StreamFrameHead, ShortInputIsRefused)
{
    // One byte less than a whole head.
    unsigned char bytes[23] = {1, 2, 3};
    TQ_StreamFrameHead back;
    // Filled with ones so that a zero codec after the failed read proves the output was cleared,
    // not left untouched.
    std::memset(&back, 0xFF, sizeof back);
    EXPECT_EQ(TQ_StreamFrameHead_Read(bytes, sizeof bytes, &back), -1);
    EXPECT_EQ(back.codec, 0u);
    // The length is sufficient here, so only the null pointer can cause the refusal.
    EXPECT_EQ(TQ_StreamFrameHead_Read(nullptr, 24, &back), -1);
}
