// The OpenGL I420 renderer and the video surface, drawn under Xvfb and read
// back from the frame buffer.
#include "../device/EmulatedCamera.h"
#include "KeepGlDriver.h"
#include "Screenshot.h"
#include "TestHome.h"
#include "TestWait.h"

#include "app/TQ_AppManager.h"
#include "live/video/TQVideoWidget.h"
#include "live/video/TQ_OpenglWidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <vector>

namespace {

// One colour as 8-bit Y, U and V samples. They are held as int so that bt601() can do signed
// arithmetic; blockPicture() narrows them to bytes, so each value has to lie in 0 to 255.
struct Yuv {
    int y, u, v;
};

// What the shader computes, in 8-bit units.
QRgb bt601(const Yuv &c)
{
    // Y is used at full range, with no offset of 16. Chroma is centred on 127.5, so a neutral 128
    // leaves half a unit: for {16, 128, 128} red is 16 + 0.57, green 16 - 0.49 and blue 16 + 1.02,
    // which round to 17, 16 and 17. Grey blocks are therefore not exactly grey, which is one
    // reason the comparisons allow a tolerance.
    const double y = c.y / 255.0, u = c.u / 255.0 - 0.5, v = c.v / 255.0 - 0.5;
    // The clamp is needed for the extreme block {128, 0, 255}: its red comes to about 273 and its
    // blue to about -131, which become 255 and 0. Without it those values would spill into the
    // neighbouring channels of the QRgb.
    auto to8 = [](double x) { return std::clamp(static_cast<int>(std::lround(x * 255.0)), 0, 255); };
    return qRgb(to8(y + 1.13983 * v), to8(y - 0.39465 * u - 0.58060 * v), to8(y + 2.03211 * u));
}

// A picture of 4 x 3 blocks of 16 x 16 pixels, each block one colour.
std::vector<unsigned char> blockPicture(const std::vector<Yuv> &blocks, int cols, int rows)
{
    const int w = cols * 16, h = rows * 16;
    // The size of an I420 picture: a full luma plane and two quarter-size chroma planes. For 64 x
    // 48 that is 3072 + 768 + 768 = 4608 bytes.
    std::vector<unsigned char> p(static_cast<std::size_t>(w * h * 3 / 2));
    // The planes follow each other without row padding, Y, then U, then V. For 64 x 48, U starts
    // at byte 3072 and V at byte 3840.
    unsigned char *Y = p.data(), *U = Y + w * h, *V = U + w * h / 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Blocks are numbered row by row. With four columns, the pixel x 40, y 20 lies in
            // block (20 / 16) * 4 + 40 / 16 = 6, the yellow one.
            const Yuv &c = blocks[static_cast<std::size_t>((y / 16) * cols + x / 16)];
            Y[y * w + x] = static_cast<unsigned char>(c.y);
            // Chroma has one sample for each 2 x 2 pixels, taken at the even positions. The block
            // edges are multiples of 16, so no chroma sample is shared by two blocks.
            if (y % 2 == 0 && x % 2 == 0) {
                U[(y / 2) * (w / 2) + x / 2] = static_cast<unsigned char>(c.u);
                V[(y / 2) * (w / 2) + x / 2] = static_cast<unsigned char>(c.v);
            }
        }
    return p;
}

// The tests address these by index, four to a row: 1 is white, 3 red, 5 blue. The centre of white
// in a 64 x 48 picture is therefore (24, 8) and that of red (56, 8). Changing the order breaks
// those checks as well as the pattern.
const std::vector<Yuv> kBlocks = {
    {16, 128, 128},  {235, 128, 128}, {128, 128, 128}, {81, 90, 240},  // black, white, grey, red
    {145, 54, 34},   {41, 240, 110},  {210, 16, 146},  {170, 166, 16}, // green, blue, yellow, cyan
    {106, 202, 222}, {60, 100, 180},  {200, 140, 100}, {128, 0, 255},  // magenta, mixes, an extreme
};

// An unset or empty variable falls back to the system's temporary folder. The names are fixed, so
// a file from an earlier run can still be there; tests that check for a file's presence remove it
// first.
QString tmpPath(const QString &name)
{
    const QByteArray dir = qgetenv("VELDANOR_TEST_TMP");
    return (dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir)) + QLatin1Char('/') + name;
}

// The largest difference of the three colour channels, so a limit on the result bounds each of
// them by itself. Alpha is left out.
int channelError(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

// Each test builds its own renderer or surface, so the tests share no picture state. What they do
// share is the RGB setting of the application manager, which has to be 0 whenever a surface with
// an OpenGL renderer is constructed.
class TestRenderer : public QObject {
    Q_OBJECT

    // A renderer exactly the size of the pattern, so texels map to pixels.
    std::unique_ptr<TQ_OpenglWidget> shownRenderer(int w, int h)
    {
        auto r = std::make_unique<TQ_OpenglWidget>();
        // The fixed size makes the grabbed image exactly w x h, which checkBlocks() insists on
        // before it reads single pixels.
        r->setFixedSize(w, h);
        r->show();
        // Null means that the window never appeared, so callers check the pointer before using it.
        if (!QTest::qWaitForWindowExposed(r.get()))
            return nullptr;
        return r;
    }

    // Compares a grabbed image with the first cols * rows entries of kBlocks. A failed check
    // inside returns from this helper only: QtTest records the failure, but the calling test goes
    // on with its next line.
    void checkBlocks(const QImage &shot, int cols, int rows)
    {
        QCOMPARE(shot.size(), QSize(cols * 16, rows * 16));
        for (int by = 0; by < rows; ++by)
            for (int bx = 0; bx < cols; ++bx) {
                const Yuv &c = kBlocks[static_cast<std::size_t>(by * cols + bx)];
                const QRgb want = bt601(c);
                // Three points well inside the block, none nearer than four pixels to an edge.
                // Chroma has half the resolution, so pixels at an edge may mix two blocks and
                // would not match either colour.
                for (const QPoint off : {QPoint(8, 8), QPoint(5, 6), QPoint(10, 11)}) {
                    const QRgb got = shot.pixel(bx * 16 + off.x(), by * 16 + off.y());
                    // Three units leave room for rounding in the texture, the shader and the frame
                    // buffer, while swapped planes or a wrong matrix would miss by far more on the
                    // coloured blocks.
                    QVERIFY2(channelError(got, want) <= 3,
                             qPrintable(QStringLiteral("block %1,%2: got %3 want %4")
                                            .arg(bx)
                                            .arg(by)
                                            .arg(QColor(got).name(), QColor(want).name())));
                }
            }
    }

private slots:
    // QtTest runs this first and skips the tests if it fails, so a machine without a usable OpenGL
    // context gives one clear message instead of a series of wrong pictures.
    void initTestCase()
    {
        keepGlDriverMapped();
        TQ_AppManager::getInstance()->setAllowRGB(0);
        TQ_OpenglWidget probe;
        probe.resize(8, 8);
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        // The grab forces the widget to set up its context and frame buffer. isValid() is asked
        // only after that, since it reports false until the set-up is done.
        probe.grabFramebuffer();
        QVERIFY2(probe.isValid(), "no OpenGL context (Mesa's software renderer under Xvfb is expected)");
        // The glGetString() calls below need this context to be current on the calling thread;
        // without it they return nothing useful.
        probe.makeCurrent();
        qInfo() << "GL:" << reinterpret_cast<const char *>(probe.context()->functions()->glGetString(GL_RENDERER))
                << reinterpret_cast<const char *>(probe.context()->functions()->glGetString(GL_VERSION));
        probe.doneCurrent();
    }

    // Draws all twelve blocks through the pointer form and compares each with bt601(). No two
    // blocks are alike, so a flipped or shifted picture fails as well as a wrong colour.
    void knownPatternMatchesBt601()
    {
        auto r = shownRenderer(64, 48);
        QVERIFY(r);
        const auto pic = blockPicture(kBlocks, 4, 3);
        r->OnReadDataYUV(pic.data(), 64, 48);
        const QImage shot = r->grabFramebuffer();
        shot.save(screenshotPath(QStringLiteral("live_renderer_pattern.png")));
        checkBlocks(shot, 4, 3);
    }

    // Follows textureAllocations() through three pictures: 1 after the first, still 1 after a
    // second of the same size, 2 after a smaller one. The textures are made when drawing, so each
    // step grabs before it reads the counter.
    void sizeChangeReallocatesSameSizeReuses()
    {
        auto r = shownRenderer(64, 48);
        QVERIFY(r);
        auto pic = blockPicture(kBlocks, 4, 3);
        r->OnReadDataYUV(pic.data(), 64, 48);
        r->grabFramebuffer();
        QCOMPARE(r->textureAllocations(), 1);
        // Moving the whole buffer round by 16 bytes changes the content but keeps the 4608 bytes.
        // The colours are of no interest here, only that the same textures are filled again.
        std::rotate(pic.begin(), pic.begin() + 16, pic.end()); // new content, same size
        r->OnReadDataYUV(pic.data(), 64, 48);
        r->grabFramebuffer();
        QCOMPARE(r->textureAllocations(), 1);

        // A smaller picture: new copy, new textures, drawn at its own size.
        const std::vector<Yuv> two = {kBlocks[3], kBlocks[5]};
        const auto small = blockPicture(two, 2, 1);
        r->OnReadDataYUV(small.data(), 32, 16);
        QCOMPARE(r->pictureSize(), QSize(32, 16));
        r->setFixedSize(32, 16);
        // The frame buffer may follow the widget's new size only after events have run, hence the
        // polling. Each poll may draw once more, so the count of 2 below also shows that repeated
        // drawing of one picture allocates nothing.
        QVERIFY(testsupport::waitUntil([&] { return r->grabFramebuffer().size() == QSize(32, 16); }));
        const QImage shot = r->grabFramebuffer();
        QCOMPARE(r->textureAllocations(), 2);
        QCOMPARE(shot.size(), QSize(32, 16));
        // The small picture holds two blocks side by side, with centres at (8, 8) and (24, 8).
        // Both must show, which they would not if the old 64 x 48 size were still used for
        // drawing.
        QVERIFY(channelError(shot.pixel(8, 8), bt601(kBlocks[3])) <= 3);
        QVERIFY(channelError(shot.pixel(24, 8), bt601(kBlocks[5])) <= 3);
    }

    // A picture handed over as a QByteArray is kept, not copied; whoever
    // writes to its own array again gets bytes of its own, so the surface
    // shows what it was given. The copying form never writes into it either.
    void sharedPictureIsKeptNotCopied()
    {
        auto r = shownRenderer(64, 48);
        QVERIFY(r);
        const auto pic = blockPicture(kBlocks, 4, 3);
        // This constructor copies the bytes, and so does the one on the next line. The two arrays
        // share nothing, so afterwards only the surface can hold a second reference to the first.
        QByteArray given(reinterpret_cast<const char *>(pic.data()), static_cast<int>(pic.size()));
        const QByteArray original(given.constData(), given.size());
        r->OnReadDataYUV(given, 64, 48);
        // isDetached() is false while someone else refers to the same bytes. Directly after the
        // call that can only be the surface, which proves that it kept the array.
        QVERIFY2(!given.isDetached(), "the surface made a copy");
        // The non-const data() gives this array a block of its own before the fill starts. The
        // surface keeps the old bytes, so the full pattern must still be drawn below.
        std::fill(given.data(), given.data() + given.size(), '\x10'); // the writer's own bytes now
        const QImage shot = r->grabFramebuffer();
        shot.save(screenshotPath(QStringLiteral("live_renderer_shared.png")));
        checkBlocks(shot, 4, 3);

        // Now the surface, this array and the original all refer to one block. Had the pointer
        // form reused the kept block as its buffer, the new picture would show up in this array
        // too.
        QByteArray shared = original;
        r->OnReadDataYUV(shared, 64, 48);
        std::vector<unsigned char> black(pic.size(), 128);
        // The first 64 * 48 bytes are luma and become 16; the chroma after them stays at 128,
        // which makes the whole picture black.
        std::fill(black.begin(), black.begin() + 64 * 48, 16);
        r->OnReadDataYUV(black.data(), 64, 48); // same size: a copy of its own
        QVERIFY(std::equal(pic.begin(), pic.end(), reinterpret_cast<const unsigned char *>(shared.constData())));
        // The point lies in what was the white block, so a dark value shows that the new picture
        // has really replaced the old one.
        QVERIFY(qGray(r->grabFramebuffer().pixel(24, 8)) < 40);

        // Too few bytes for the size: no picture.
        r->OnReadDataYUV(original.left(original.size() - 1), 64, 48);
        QVERIFY(!r->pictureSize().isValid());
        QVERIFY(!r->SaveOneImage(tmpPath(QStringLiteral("short.png"))));
    }

    // A zero height, a zero width and a null pointer each have to drop the current picture: no
    // size, a black frame and nothing to save.
    void emptyPictureClears()
    {
        auto r = shownRenderer(64, 48);
        QVERIFY(r);
        const auto pic = blockPicture(kBlocks, 4, 3);
        r->OnReadDataYUV(pic.data(), 64, 48);
        QVERIFY(qGray(r->grabFramebuffer().pixel(24, 8)) > 200); // the white block
        for (const auto &bad : {std::make_pair(64, 0), std::make_pair(0, 48), std::make_pair(64, 48)}) {
            // The pair 64 x 48 stands for the third case, valid sizes with null data; the other
            // two pass real data with one side at zero.
            r->OnReadDataYUV(bad == std::make_pair(64, 48) ? nullptr : pic.data(), bad.first, bad.second);
            QVERIFY(!r->pictureSize().isValid());
            const QImage shot = r->grabFramebuffer();
            // Every seventh pixel in both directions is enough here, since each block is 16 pixels
            // wide and high and a leftover one would be hit.
            for (int y = 0; y < shot.height(); y += 7)
                for (int x = 0; x < shot.width(); x += 7)
                    QCOMPARE(qRed(shot.pixel(x, y)) + qGreen(shot.pixel(x, y)) + qBlue(shot.pixel(x, y)), 0);
            QVERIFY(!r->SaveOneImage(tmpPath(QStringLiteral("cleared.png"))));
            // Puts a picture back, so the next round again starts with something that has to be
            // cleared.
            r->OnReadDataYUV(pic.data(), 64, 48);
        }
    }

    // The renderer is never shown here, so saving must work from the kept picture alone, without a
    // window or a drawn frame. Before the first picture it must fail and leave no file behind.
    void saveOneImage()
    {
        TQ_OpenglWidget r;
        const QString path = tmpPath(QStringLiteral("renderer-save.png"));
        QFile::remove(path);
        QVERIFY(!r.SaveOneImage(path));
        QVERIFY(!QFile::exists(path));
        const auto pic = blockPicture(kBlocks, 4, 3);
        r.OnReadDataYUV(pic.data(), 64, 48);
        QVERIFY(r.SaveOneImage(path));
        QImage saved(path);
        QCOMPARE(saved.size(), QSize(64, 48));
        // The saved picture goes through the codec's conversion (limited
        // range: 16 is black, 235 white).
        QVERIFY(qGray(saved.pixel(8, 8)) <= 3);
        // Limited range stretches 16 to 235 over 0 to 255, so luma 235 becomes 255 * (235 - 16) /
        // 219 = 255. The drawn frame keeps it near 235, which is why checkBlocks() cannot be used
        // on a saved file.
        QVERIFY(qGray(saved.pixel(24, 8)) >= 252);
        const QRgb red = saved.pixel(56, 8);
        QVERIFY(qRed(red) > 200 && qGreen(red) < 40 && qBlue(red) < 40);
    }

    // The surface has two pages, 0 for images and 1 for OpenGL. SaveOneImage() takes its picture
    // from the current page, so a page without a picture fails even when the other one has
    // something.
    void videoWidgetPages()
    {
        TQVideoWidget surface;
        QVERIFY(surface.renderer());
        QCOMPARE(surface.pageType(), 1);
        // A page number outside the two is ignored and the current page stays.
        surface.ShowPageType(2);
        QCOMPARE(surface.pageType(), 1);
        const QString path = tmpPath(QStringLiteral("surface.png"));
        QFile::remove(path);
        QVERIFY(!surface.SaveOneImage(path));
        const auto pic = blockPicture(kBlocks, 4, 3);
        surface.OnReadDataYUV(pic.data(), 64, 48);
        QCOMPARE(surface.renderer()->pictureSize(), QSize(64, 48));
        QVERIFY(surface.SaveOneImage(path));

        // RGB mode: no renderer; pictures go to the image page.
        TQ_AppManager::getInstance()->setAllowRGB(1);
        TQVideoWidget rgb;
        // The setting is read when the surface is constructed, so it can go back to 0 at once; the
        // widget above stays in RGB mode. Left at 1, it would take the renderer away from the
        // surfaces of later tests.
        TQ_AppManager::getInstance()->setAllowRGB(0);
        QVERIFY(!rgb.renderer());
        rgb.ShowPageType(0);
        QCOMPARE(rgb.pageType(), 0);
        // Without a renderer a YUV picture has nowhere to go and must not land on the image page
        // either; the failed save below shows that.
        rgb.OnReadDataYUV(pic.data(), 64, 48); // ignored
        QFile::remove(path);
        QVERIFY(!rgb.SaveOneImage(path));
        QImage img(40, 30, QImage::Format_RGB888);
        img.fill(Qt::red);
        rgb.ShowImage(img);
        QVERIFY(rgb.SaveOneImage(path));
        QCOMPARE(QImage(path).size(), QSize(40, 30));
        rgb.ShowPageType(1);
        QVERIFY(!rgb.SaveOneImage(path)); // the OpenGL page without a renderer
    }

    // The whole path from the emulated camera through decoding to the screen. The camera hands
    // over QByteArrays, so this also uses the form that keeps the array instead of copying it.
    void emulatorPictureOnTheRenderer()
    {
        EmulatedCamera ec;
        QVERIFY(ec.start(EmulatedCamera::config(2, 2, 25)));
        TQVideoWidget surface;
        surface.resize(640, 480);
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        int pictures = 0;
        QSize size;
        QObject receiver; // goes before what its slot touches
        connect(ec.camera.get(), &TQ_Camera::sig_receiveOneVideoFrame, &receiver,
                [&](QString, int kind, QByteArray data, int, int w, int h, int, int, int, int, void *) {
                    // The signal carries other kinds of frame as well, and only I420 data has the
                    // plane layout the surface expects.
                    if (kind != TQ_FrameKind::LiveI420)
                        return;
                    surface.OnReadDataYUV(data, w, h);
                    size = QSize(w, h);
                    ++pictures;
                });
        QCOMPARE(ec.camera->startVideo(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(pictures >= 30, 8000);
        ec.camera->stopVideo();
        const QImage shot = surface.renderer()->grabFramebuffer();
        QVERIFY(shot.save(screenshotPath(QStringLiteral("live_renderer_emulator.png"))));
        QVERIFY(surface.SaveOneImage(screenshotPath(QStringLiteral("live_renderer_emulator_saved.png"))));
        // A test pattern, not a blank surface.
        QSet<QRgb> colours;
        // The mask keeps the upper four bits of each channel, so 0x123456 counts as 0x103050 and
        // slight shade differences fall together. A blank surface gives one colour, far from the
        // six required.
        for (int y = 0; y < shot.height(); y += 13)
            for (int x = 0; x < shot.width(); x += 13)
                colours.insert(shot.pixel(x, y) & 0xF0F0F0);
        QVERIFY2(colours.size() >= 6, qPrintable(QString::number(colours.size())));
        QVERIFY(size.width() >= 320);
    }
};

VELDANOR_QTEST_MAIN(TestRenderer, "renderer")
#include "tst_renderer.moc"
