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

// Copies an MP4 through ffmpeg as it is, with the options given (where the
// index goes, a filter of the stamps); false when ffmpeg failed.
inline bool remuxMp4(const std::string &from, const std::string &to, const std::string &options)
{
    const std::string command =
        "timeout 120 ffmpeg -nostdin -v error -y -i '" + from + "' -c copy " + options + " '" + to + "'";
    return std::system(command.c_str()) == 0;
}

// The remuxMp4 options that put the picture `index` (in decode order) an
// hour late: its composition offset an hour too large.
inline std::string anHourOnPicture(int index)
{
    return "-bsf:v 'setts=pts=if(eq(N\\," + std::to_string(index) + ")\\,PTS+3600/TB\\,PTS)'";
}

// The remuxMp4 options that move `count` pictures from `index` on (in decode
// order) by `seconds`, earlier when negative: their composition offsets that
// far off.
inline std::string picturesMoved(int index, int count, int seconds)
{
    return "-bsf:v 'setts=pts=if(between(N\\," + std::to_string(index) + "\\," + std::to_string(index + count - 1) +
           ")\\,PTS" + (seconds < 0 ? "" : "+") + std::to_string(seconds) + "/TB\\,PTS)'";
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
