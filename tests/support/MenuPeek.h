// Reads the next context menu that opens, then picks the action with the
// given text (or closes the menu). It polls, so a menu that a loaded machine
// shows late is still read.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QtTest>

namespace testsupport {

class MenuPeek : public QObject {
public:
    explicit MenuPeek(const QString &choose = QString()) : m_choose(choose)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &MenuPeek::poll);
        m_timer.start();
    }
    QStringList texts;
    QString objectName;

private:
    void poll()
    {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !texts.isEmpty())
            return;
        objectName = menu->objectName();
        QAction *pick = nullptr;
        for (QAction *a : menu->actions()) {
            texts.append(a->text());
            if (a->text() == m_choose)
                pick = a;
        }
        m_timer.stop();
        if (pick)
            QMetaObject::invokeMethod(
                menu,
                [menu, pick] {
                    menu->setActiveAction(pick);
                    QTest::keyClick(menu, Qt::Key_Return);
                },
                Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
    }
    QString m_choose;
    QTimer m_timer;
};

} // namespace testsupport
