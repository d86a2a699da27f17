// Collects the Qt messages that hold a text, from any thread, while it lives;
// every message still goes on to the handler installed before. One at a time.
//   QtMessageWatch timers(QStringLiteral("Timers can"));
//   ... QVERIFY2(timers.seen().isEmpty(), qPrintable(timers.seen().join('\n')));
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QtMessageWatch {
public:
    explicit QtMessageWatch(const QString &text) : m_text(text)
    {
        QMutexLocker lock(&mutex());
        current() = this;
        m_previous = qInstallMessageHandler(handle);
    }
    ~QtMessageWatch()
    {
        QMutexLocker lock(&mutex());
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    QtMessageWatch(const QtMessageWatch &) = delete;
    QtMessageWatch &operator=(const QtMessageWatch &) = delete;

    QStringList seen() const
    {
        QMutexLocker lock(&mutex());
        return m_seen;
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QtMessageWatch *&current()
    {
        static QtMessageWatch *watch = nullptr;
        return watch;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QtMessageHandler next = nullptr;
        {
            QMutexLocker lock(&mutex());
            if (QtMessageWatch *w = current()) {
                if (message.contains(w->m_text))
                    w->m_seen << message;
                next = w->m_previous;
            }
        }
        if (next)
            next(type, context, message);
    }

    const QString m_text;
    QtMessageHandler m_previous = nullptr;
    QStringList m_seen;
};
