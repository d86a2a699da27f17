// Reads the next context menu that opens, then picks the action with the
// given text (or closes the menu). It polls, so a menu that opens late is
// still read.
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
        // Picked at once, while the menu is surely open: without a window
        // manager a menu may close by itself between this look and a queued
        // pick.
        if (pick) {
            menu->setActiveAction(pick);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    }
    QString m_choose;
    QTimer m_timer;
};

// Runs open(), which shows a menu and waits for it (QMenu::exec), with a
// peek; opens it again, at most three times, while the menu closed by itself
// before the peek read it, as the above can. The menu's texts, or none.
template <typename Open> QStringList openMenu(Open &&open, const QString &choose = QString())
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        MenuPeek peek(choose);
        open();
        if (!peek.texts.isEmpty())
            return peek.texts;
    }
    return QStringList();
}

} // namespace testsupport
