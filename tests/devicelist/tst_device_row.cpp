// The device row and its drag payload.
#include "../device/EmulatedCamera.h"
#include "TestHome.h"
#include "TestWait.h"

#include "devicelist/CDeviceTreeRow.h"
#include "devicelist/TQ_DragIcon.h"
#include "ui_CDeviceTreeRow.h"

#include <QApplication>
#include <QDataStream>
#include <QLabel>
#include <QtTest>

// Checks the device row from three sides: the bytes its drag payload is made of, the camera
// statuses it shows, and the signals it turns mouse events into. The row takes up a status change
// through a queued call, so the status test lets the row's queue run after feeding it and before
// it reads the labels. The slots share no fixture: where a camera or a row is needed, the slot
// builds its own, so they can run in any order.
class TestDeviceRow : public QObject {
    Q_OBJECT

private slots:
    void payloadLayout()
    {
        QPixmap pixmap(8, 6);
        pixmap.fill(Qt::red);
        int object = 0;
        // The payload carries the camera as a bare address, so the address of an int will do.
        // There is no camera behind it, so encodePayload must not dereference it.
        const auto *camera = reinterpret_cast<const TQ_Camera *>(&object);
        QByteArray bytes = TQ_DragIcon::encodePayload(pixmap, QPoint(3, 4), camera);
        QDataStream in(&bytes, QIODevice::ReadOnly);
        QPixmap readPixmap;
        QPoint point;
        qint64 address = 0;
        in >> readPixmap >> point >> address;
        QCOMPARE(in.status(), QDataStream::Ok);
        // Reader and writer have to agree on pixmap, point, address and nothing more; a field
        // appended to the payload fails here.
        QVERIFY(in.atEnd());
        QCOMPARE(readPixmap.size(), QSize(8, 6));
        QCOMPARE(point, QPoint(3, 4));
        QCOMPARE(address, static_cast<qint64>(reinterpret_cast<qintptr>(camera)));

        // Null input still has to give a readable payload. The address variable holds the first
        // camera's address until this read, so the 0 cannot be a leftover.
        QByteArray none = TQ_DragIcon::encodePayload(QPixmap(), QPoint(), nullptr);
        QDataStream in2(&none, QIODevice::ReadOnly);
        in2 >> readPixmap >> point >> address;
        QCOMPARE(address, qint64(0));
    }

    void rowFollowsItsCameraOnly()
    {
        EmulatedCamera online;
        QVERIFY(online.start(EmulatedCamera::config()));
        CDeviceTreeRow row(online.camera.get());
        row.setCamera(online.camera.get());
        row.show();
        QVERIFY(testsupport::waitForQueued(&row)); // its queued refresh
        QCOMPARE(row.form()->label_name->text(), QStringLiteral("emulated"));
        QCOMPARE(row.form()->label_detail->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(row.form()->label_status->text(), QStringLiteral("Connected"));
        QVERIFY(row.form()->label_status->styleSheet().contains(QStringLiteral("255,0,0")));

        // From here on only the statuses fed below reach the row: the live
        // camera's own late updates would race with them.
        QObject::disconnect(online.camera.get(), nullptr, &row, nullptr);
        // Disconnecting does not take back calls already posted to the row, so they are run off
        // before the next status is fed in.
        QVERIFY(testsupport::waitForQueued(&row)); // what the camera queued before

        // Another camera's status leaves the row as it is.
        TQ_DeviceInfo other;
        other.did = QStringLiteral("127.0.0.2");
        other.isp2p = 0;
        TQ_Camera stranger(other);
        // Text and status both differ from what the row shows, so the camera pointer is what must
        // make the row ignore the call.
        row.slot_cameraConnectStatusChanged(QStringLiteral("x"), SESSION_STATUS_CONNECTING, &stranger);
        QVERIFY(testsupport::waitForQueued(&row));
        QCOMPARE(row.connectStatus(), SESSION_STATUS_CONNECTED);

        // "Connecting" shows in the olive colour.
        row.slot_cameraConnectStatusChanged(QString(), SESSION_STATUS_CONNECTING, online.camera.get());
        QVERIFY(testsupport::waitForQueued(&row));
        // The text argument was empty, so this wording has to come from the status value.
        QCOMPARE(row.form()->label_status->text(), QStringLiteral("Connecting"));
        QVERIFY(row.form()->label_status->styleSheet().contains(QStringLiteral("139,139,76")));
    }

    void pressesOnRowAndThumbnail()
    {
        TQ_DeviceInfo rec;
        rec.name = QStringLiteral("Gate");
        rec.did = QStringLiteral("127.0.0.1");
        rec.isp2p = 0;
        TQ_Camera camera(rec);
        CDeviceTreeRow row(&camera);
        row.resize(200, 50);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // In a row 50 high the 40 pixel thumbnail is centred: (50 - 40) / 2 = 5 above and below.
        QCOMPARE(row.dragIcon()->geometry(), QRect(0, 5, 40, 40));
        QCOMPARE(row.dragIcon()->camera(), &camera);
        QSignalSpy left(&row, &CDeviceTreeRow::sig_leftPressed);
        TQ_Camera *pressedCamera = nullptr;
        void *pressedRow = nullptr;
        connect(&row, &CDeviceTreeRow::sig_leftPressed, this, [&](TQ_Camera *c, void *r) {
            pressedCamera = c;
            pressedRow = r;
        });
        QSignalSpy right(&row, &CDeviceTreeRow::sig_rightPressed);
        QSignalSpy released(&row, &CDeviceTreeRow::sig_leftReleased);
        QSignalSpy dbl(&row, &CDeviceTreeRow::sig_leftDoubleClicked);
        QTest::mousePress(row.dragIcon(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(left.size(), 0); // the thumbnail keeps its presses
        QTest::mouseRelease(row.dragIcon(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        // x = 150 lies right of the thumbnail, which covers x 0 to 39, so these events reach the
        // row itself.
        QTest::mousePress(&row, Qt::LeftButton, Qt::NoModifier, QPoint(150, 25));
        QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, QPoint(150, 25));
        QTest::mousePress(&row, Qt::RightButton, Qt::NoModifier, QPoint(150, 25));
        QTest::mouseDClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(150, 25));
        QCOMPARE(left.size(), 2); // the press and the double click's press
        QCOMPARE(right.size(), 1);
        // The single click guarantees one release; how many the double click adds is left open.
        QVERIFY(released.size() >= 1);
        QCOMPARE(dbl.size(), 1);
        QCOMPARE(pressedCamera, &camera);
        // The signal passes the row as void *, so the address is compared in that type.
        QCOMPARE(pressedRow, static_cast<void *>(&row));
    }
};

VELDANOR_QTEST_MAIN(TestDeviceRow, "device-row")
#include "tst_device_row.moc"
