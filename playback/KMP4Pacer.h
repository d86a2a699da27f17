// Pacing of a recording by its frames' time stamps, on absolute deadlines: a
// frame is due at the anchor's clock time plus its stamp's distance from the
// anchor's stamp, so decode time does not add up over a file.
#pragma once

#include <cstdint>

class KMP4Pacer {
public:
    // A longer gap is taken for a cut in the recording, not waited out.
    static constexpr std::int64_t kMaxGapMs = 20000;
    static constexpr std::int64_t kGapWaitMs = 10;

    // The clock time (ms) at which a frame stamped timeStamp is due, read at nowMs.
    std::int64_t dueAt(std::uint32_t timeStamp, std::int64_t nowMs)
    {
        if (timeStamp == 0) { // nothing to pace by; the next stamped frame anchors
            m_anchored = false;
            return nowMs;
        }
        if (!m_anchored) {
            anchor(timeStamp, nowMs);
            return nowMs;
        }
        const std::int64_t sinceAnchor = static_cast<std::int64_t>(timeStamp) - m_ts0;
        const std::int64_t gap = static_cast<std::int64_t>(timeStamp) - m_latest;
        // Reordered pictures (B-frames) come in decode order and a picture
        // and its sound can share a stamp, so a stamp a little behind the
        // latest one, or equal to it, is normal: it is simply due already.
        // It gets no 10 ms of its own, as a step back in a damaged file does.
        if (sinceAnchor < 0 || gap > kMaxGapMs) {
            ++m_reanchors;
            anchor(timeStamp, nowMs + kGapWaitMs);
            return nowMs + kGapWaitMs;
        }
        if (gap > 0)
            m_latest = timeStamp;
        return m_wall0 + sinceAnchor;
    }
    // After a pause or a seek the next stamped frame anchors anew.
    void reanchor() { m_anchored = false; }
    int reanchors() const { return m_reanchors; }

private:
    void anchor(std::uint32_t timeStamp, std::int64_t wallMs)
    {
        m_anchored = true;
        m_ts0 = timeStamp;
        m_latest = timeStamp;
        m_wall0 = wallMs;
    }
    bool m_anchored = false;
    std::int64_t m_ts0 = 0;
    std::int64_t m_latest = 0;
    std::int64_t m_wall0 = 0;
    int m_reanchors = 0;
};

// The stamp of the frame handed on last when due, which sound is judged
// late against. A jump of the stamps, later or earlier, gives it anew; but
// pictures alone that jump far later (a few stamped an hour on, a cut the
// sound does not follow) move it only once sound follows them: taken at
// once, every sound frame due before them, still on its way to the output,
// counted as late by the jump and left a hole.
class KMP4DueStamp {
public:
    // After a pause or a seek: the next frame gives the stamp.
    void restart()
    {
        m_anchored = false;
        m_jumped = false;
    }
    // The pacer took a jump of the stamps at the frame due next.
    void jumped()
    {
        m_anchored = false;
        m_jumped = true;
    }
    // A frame handed on when due.
    void due(std::uint32_t stamp, bool sound)
    {
        const bool later = m_have && static_cast<std::int32_t>(stamp - m_stamp) > 0;
        if (!m_anchored) {
            const bool farLater =
                m_have && static_cast<std::int32_t>(stamp - m_stamp) > static_cast<std::int32_t>(KMP4Pacer::kMaxGapMs);
            m_picturesAhead = m_jumped && !sound && farLater;
            if (!m_picturesAhead)
                m_stamp = stamp;
        } else if (later && (sound || !m_picturesAhead)) {
            m_stamp = stamp;
            m_picturesAhead = m_picturesAhead && !sound;
        }
        m_anchored = true;
        m_jumped = false;
        m_have = true;
    }
    bool have() const { return m_have; }
    std::uint32_t stamp() const { return m_stamp; }

private:
    bool m_have = false;
    bool m_anchored = false;
    bool m_jumped = false;
    bool m_picturesAhead = false;
    std::uint32_t m_stamp = 0;
};
