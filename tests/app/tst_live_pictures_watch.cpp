// When the headless demo's screenshot is due: on the last camera's first
// picture, or at the bound with the cameras still without one named.
#include "LivePicturesWatch.h"

#include "TestWait.h"

#include <QtTest>

class LivePicturesWatchTest : public QObject {
    Q_OBJECT

private slots:
    void dueOnTheLastFirstPictureOrAtTheBound_data()
    {
        QTest::addColumn<QStringList>("enrolled");
        QTest::addColumn<int>("pictures"); // how many of them show one, in order
        QTest::addColumn<int>("boundMs");
        QTest::addColumn<QStringList>("missing");
        const QStringList three{QStringLiteral("Hall (10.0.0.1)"), QStringLiteral("Yard (10.0.0.2)"),
                                QStringLiteral("Gate (VLDN-000001-AAAAA)")};
        // A bound far off: only the last picture can make it due in time.
        QTest::newRow("every picture") << three << 3 << 600000 << QStringList();
        QTest::newRow("none enrolled") << QStringList() << 0 << 600000 << QStringList();
        QTest::newRow("one missing at the bound") << three << 2 << 200 << QStringList(three.mid(2));
        QTest::newRow("all missing at the bound") << three << 0 << 200 << three;
    }

    void dueOnTheLastFirstPictureOrAtTheBound()
    {
        QFETCH(QStringList, enrolled);
        QFETCH(int, pictures);
        QFETCH(int, boundMs);
        QFETCH(QStringList, missing);
        QStringList without = enrolled;
        int calls = 0;
        QStringList named;
        LivePicturesWatch watch([&] { return without; },
                                [&](const QStringList &m) {
                                    ++calls;
                                    named = m;
                                });
        watch.start(boundMs);
        for (int i = 0; i < pictures; ++i) {
            QVERIFY2(calls == 0 || without.isEmpty(), "due before the last picture");
            without.removeOne(enrolled.at(i));
            watch.check();
        }
        QVERIFY(testsupport::waitUntil([&] { return calls > 0; }, 2000));
        QCOMPARE(named, missing);
        // Once only: neither a later picture nor the bound makes it due again.
        without.clear();
        watch.check();
        testsupport::runFor(boundMs < 1000 ? 2 * boundMs : 50);
        QCOMPARE(calls, 1);
        QVERIFY(watch.isDue());
    }
};

QTEST_GUILESS_MAIN(LivePicturesWatchTest)
#include "tst_live_pictures_watch.moc"
