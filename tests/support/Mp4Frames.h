// Ordinary MP4 files as ffmpeg writes them, and the frames of an MP4 file
// as the player's reader hands them.
#pragma once

#include "media/kv_mp4.h"
#include "media/stream_frame_head.h"

#include <cstdlib>
#include <string>
#include <vector>

// H.264 with reordered pictures (B-frames, ffmpeg's defaults) at 25 pictures
// a second and AAC, 8 kHz mono, of the seconds given; false when ffmpeg
// failed or took more than two minutes.
inline bool writeOrdinaryMp4(const std::string &path, int seconds, const std::string &size = "320x240")
{
    const std::string command = "timeout 120 ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=" + size +
                                ":rate=25 -f lavfi -i sine=frequency=1000:sample_rate=8000 -t " +
                                std::to_string(seconds) + " -c:v libx264 -c:a aac -ac 1 '" + path + "'";
    return std::system(command.c_str()) == 0;
}

struct Mp4Frame {
    TQ_StreamFrameHead head{};
    std::vector<char> payload;
};

// Empty when the file does not open.
inline std::vector<Mp4Frame> readMp4Frames(const std::string &path)
{
    std::vector<Mp4Frame> frames;
    int reader = 0;
    if (KVMP4Read_Create(&reader) <= 0)
        return frames;
    TQ_MP4FileInfo info{};
    std::vector<char> buffer(KVMP4_MAX_FRAME_SIZE + 65536);
    if (KVMP4Read_OpenMp4File(reader, path.c_str(), &info) >= 0)
        for (int n; (n = KVMP4Read_ReadOneFrame(reader, buffer.data(), static_cast<int>(buffer.size()))) > 0;) {
            Mp4Frame frame;
            TQ_StreamFrameHead_Read(reinterpret_cast<const unsigned char *>(buffer.data()), static_cast<std::size_t>(n),
                                    &frame.head);
            frame.payload.assign(buffer.begin() + TQ_STREAM_FRAME_HEAD_SIZE, buffer.begin() + n);
            frames.push_back(std::move(frame));
        }
    KVMP4Read_Destroy(&reader);
    return frames;
}
