// The QR-code dialog: what it paints decodes back to the exact UTF-8 bytes,
// a text too long for the code paints red, and the code sits top-left inside
// a four-module quiet zone.
#include "Screenshot.h"
#include "TestHome.h"
#include "app/TQ_AppManager.h"
#include "ui/framework/ZELQRDialog.h"
#include "ui/framework/ZELQRWidget.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads the codes in a picture with the bar-code reader; the raw bytes of the
// first code, or a null array when none was found.
QByteArray decode(const QImage &picture, QString *error)
{
    const QString reader = QStringLiteral(VELDANOR_ZBARIMG);
    if (reader.isEmpty()) {
        *error = QStringLiteral("zbarimg not found");
        return QByteArray();
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    if (!picture.save(file)) {
        *error = QStringLiteral("cannot write ") + file;
        return QByteArray();
    }
    QProcess process;
    process.start(reader, {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"), file});
    if (!process.waitForFinished(20000) || process.exitCode() != 0) {
        *error = QStringLiteral("zbarimg: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return QByteArray();
    }
    QByteArray out = process.readAllStandardOutput();
    // The reader ends each code with a line break of its own.
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

bool isColour(const QImage &image, int x, int y, Qt::GlobalColor colour)
{
    return image.pixelColor(x, y) == QColor(colour);
}

} // namespace

class QRDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QByteArray(VELDANOR_ZBARIMG).isEmpty() && qgetenv("CI") != "true")
            QSKIP("zbarimg (zbar-tools) is not installed");
    }

    void paintedCodeDecodesToTheTextsBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("encodable");
        QTest::newRow("ascii did") << QStringLiteral("VSTA-123456-ABCDE") << true;
        QTest::newRow("non-ascii") << QStringLiteral("摄像机 Caméra «Tür» ✓") << true;
        // Lower-case letters force byte mode; a level-L code holds at most 2953 bytes.
        QTest::newRow("too long for level L") << QString(2954, QLatin1Char('a')) << false;
    }

    void paintedCodeDecodesToTheTextsBytes()
    {
        QFETCH(QString, text);
        QFETCH(bool, encodable);
        ZELQRDialog dialog(nullptr, text);
        dialog.setFixedSize(350, 350);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Make QR for ") + text);
        const QImage shot = dialog.qrWidget()->grab().toImage();
        QVERIFY(!shot.isNull());
        if (!encodable) {
            QCOMPARE(dialog.qrWidget()->moduleCount(), 0);
            // Red inside; the default pen draws only the outline.
            for (const QPoint p : {QPoint(5, 5), QPoint(shot.width() / 2, shot.height() / 2),
                                   QPoint(shot.width() - 5, shot.height() - 5)})
                QVERIFY2(isColour(shot, p.x(), p.y(), Qt::red), qPrintable(shot.pixelColor(p).name()));
            return;
        }
        QString error;
        const QByteArray bytes = decode(shot, &error);
        QVERIFY2(!bytes.isNull(), qPrintable(error));
        QCOMPARE(bytes, text.toUtf8());
    }

    // With n modules the side of one is the smaller side over n + 8, and the
    // code starts four modules from the top-left corner.
    void versionOneCodeHasQuietZoneAndModuleSize()
    {
        ZELQRWidget widget;
        widget.setText(QStringLiteral("DID1"));
        widget.resize(350, 350);
        QCOMPARE(widget.moduleCount(), 21);
        const qreal s = ZELQRWidget::moduleSize(widget.size(), 21);
        QVERIFY(qAbs(s - 350.0 / 29.0) < 1e-9);
        QCOMPARE(ZELQRWidget::moduleSize(QSize(500, 350), 21), s); // the smaller side counts
        const QImage img = widget.grab().toImage();
        QCOMPARE(img.size(), QSize(350, 350));

        // Centre of module (col, row) and a point just outside the code.
        auto at = [&](qreal col, qreal row) { return QPoint(int((4 + col) * s), int((4 + row) * s)); };
        struct Probe {
            qreal col, row;
            Qt::GlobalColor colour;
        };
        const Probe probes[] = {
            {-0.5, 0.5, Qt::white}, // quiet zone left of the top-left finder
            {0.5, -0.5, Qt::white}, // quiet zone above it
            {0.5, 0.5, Qt::black},  // finder ring
            {1.5, 1.5, Qt::white},  // finder's white ring
            {3.5, 3.5, Qt::black},  // finder's centre
            {6.5, 0.5, Qt::black},  // last column of the finder
            {7.5, 0.5, Qt::white},  // separator
            {20.5, 0.5, Qt::black}, // top-right finder's last column
            {21.5, 0.5, Qt::white}, // quiet zone to its right
            {0.5, 20.5, Qt::black}, // bottom-left finder's last row
            {0.5, 21.5, Qt::white}, // quiet zone below it
        };
        for (const Probe &p : probes) {
            const QPoint px = at(p.col, p.row);
            QVERIFY2(isColour(img, px.x(), px.y(), p.colour), qPrintable(QStringLiteral("module %1,%2 at %3,%4 is %5")
                                                                             .arg(p.col)
                                                                             .arg(p.row)
                                                                             .arg(px.x())
                                                                             .arg(px.y())
                                                                             .arg(img.pixelColor(px).name())));
        }
        // The code and its quiet zone end at 29 modules; the rest stays white.
        QVERIFY(isColour(img, 349, 349, Qt::white));
    }

    void wideWidgetKeepsTheCodeTopLeft()
    {
        ZELQRWidget widget;
        widget.setText(QStringLiteral("DID1"));
        widget.resize(600, 290);
        const qreal s = ZELQRWidget::moduleSize(widget.size(), 21);
        QVERIFY(qAbs(s - 10.0) < 1e-9);
        const QImage img = widget.grab().toImage();
        QVERIFY(isColour(img, 45, 45, Qt::black));  // module 0,0
        QVERIFY(isColour(img, 245, 45, Qt::black)); // module 20,0
        QVERIFY(isColour(img, 300, 45, Qt::white)); // beyond the code: background
        QString error;
        QCOMPARE(decode(img, &error), QByteArray("DID1"));
    }

    void screenshotsInEnglishAndChinese()
    {
        for (int language : {1, 0}) {
            TQ_AppManager::getInstance()->setLanguage(language);
            ZELQRDialog dialog(nullptr, QStringLiteral("VSTA-123456-ABCDE"));
            dialog.setFixedSize(350, 350);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            const QString lang = language == 1 ? QStringLiteral("en") : QStringLiteral("cn");
            QVERIFY(!saveScreenshot(&dialog, QStringLiteral("qr_dialog_") + lang).isEmpty());
            if (language == 0)
                QVERIFY(!dialog.windowTitle().startsWith(QStringLiteral("Make QR for")));
        }
        TQ_AppManager::getInstance()->setLanguage(1);
    }
};

VELDANOR_QTEST_MAIN(QRDialogTest, "qrdialog")
#include "tst_qrdialog.moc"
