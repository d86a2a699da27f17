/*
 * Paints a synthetic I420 picture into the caller's buffer and generates a sine tone. The picture
 * is built back to front: bars over all three planes, then the ramp band in luma, then the square,
 * so later steps overwrite earlier ones. Its motion depends on frameIndex alone, while the tone
 * carries its state between calls in the caller's phase.
 */
#include "media/encoder/test_pattern.h"

#include <cmath>
#include <cstring>

namespace media {

namespace {
// Y, U, V of the eight classic bars, BT.601 limited range.
constexpr uint8_t kBars[8][3] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                                 {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128}};
} // namespace

void fillTestPattern(uint8_t *i420, int width, int height, int frameIndex)
{
    if (!i420 || width < 2 || height < 2)
        return;
    const int cw = width / 2, ch = height / 2;
    uint8_t *y = i420, *u = i420 + size_t(width) * height, *v = u + size_t(cw) * ch;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            y[size_t(row) * width + col] = kBars[col * 8 / width][0];
    for (int row = 0; row < ch; ++row)
        for (int col = 0; col < cw; ++col) {
            // Doubling the chroma column gives the luma column it covers, so bar edges agree: at
            // width 640, chroma column 40 and luma column 80 both pick bar 1.
            u[size_t(row) * cw + col] = kBars[col * 2 * 8 / width][1];
            v[size_t(row) * cw + col] = kBars[col * 2 * 8 / width][2];
        }
    // A grey ramp band at the bottom that scrolls, and a white square that moves.
    const int band = height / 8;
    for (int row = height - band; row < height; ++row)
        for (int col = 0; col < width; ++col)
            y[size_t(row) * width + col] = uint8_t(16 + ((col + frameIndex * 4) % 220));
    // Side and position are kept even so that their halves address whole chroma samples.
    const int side = (height / 6) & ~1;
    if (side >= 2) {
        const int span = width - side, vspan = height - band - side;
        // The square bounces sideways: at 640x480 span is 560, so frame 80 gives x0 640, reflected
        // to 480. Vertically it wraps to the top.
        const int x0 = span > 0 ? ((frameIndex * 8) % (2 * span)) : 0;
        const int px = (x0 < span ? x0 : 2 * span - x0) & ~1;
        const int py = vspan > 0 ? (((frameIndex * 4) % vspan) & ~1) : 0;
        for (int row = py; row < py + side; ++row)
            std::memset(y + size_t(row) * width + px, 235, size_t(side));
        for (int row = py / 2; row < (py + side) / 2; ++row) {
            std::memset(u + size_t(row) * cw + px / 2, 128, size_t(side / 2));
            std::memset(v + size_t(row) * cw + px / 2, 128, size_t(side / 2));
        }
    }
}

void fillTone(int16_t *samples, size_t count, int sampleRate, double frequency, double amplitude, double *phase)
{
    if (!samples || sampleRate <= 0)
        return;
    double p = phase ? *phase : 0.0;
    const double step = 2.0 * M_PI * frequency / sampleRate;
    for (size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(p)));
        p += step;
        // Sine repeats every 2 pi, so wrapping keeps the phase small and precise in long tones.
        if (p > 2.0 * M_PI)
            p -= 2.0 * M_PI;
    }
    if (phase)
        *phase = p;
}

} // namespace media
