// Gives a Qt test program a home, documents and data directory of its own
// under the build tree, so nothing touches the real user's files.
#pragma once

#include "KeepGlDriver.h"
#include "app/TQ_Resources.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QString>
#include <cstdlib>
#include <unistd.h>

// Wipes and recreates a directory named after the test and the process id, points the home, XDG
// and data variables into it and returns its path. With VELDANOR_TEST_TMP unset, the name "tips"
// in process 4242 gives /tmp/tips-home-4242. Call it before QApplication is constructed, as the
// macro below does: code that has already read the old variables keeps their values.
inline QString useTemporaryHome(const char *name)
{
    const char *tmp = std::getenv("VELDANOR_TEST_TMP");
    const QString base = QString::fromLocal8Bit(tmp ? tmp : "/tmp") +
                         QStringLiteral("/%1-home-%2").arg(QString::fromLatin1(name)).arg(::getpid());
    // Process ids get reused, so a directory left by an earlier run may carry this very name;
    // nothing here deletes it at exit.
    QDir(base).removeRecursively();
    QDir().mkpath(base + QStringLiteral("/Documents"));
    QDir().mkpath(base + QStringLiteral("/data"));
    // setenv takes bytes in the file system's encoding and copies them, so the temporaries joined
    // below may die with their statements.
    const QByteArray home = QFile::encodeName(base);
    setenv("HOME", home.constData(), 1);
    // Of the directories named from here on only data exists already; the three XDG ones are left
    // to whoever first writes there.
    setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    setenv("VELDANOR_DATA_DIR", (home + "/data").constData(), 1);
    switchOffGlShaderCache(); // it would live in this fresh home
    return base;
}

// A QTEST_MAIN that first moves the home directory.
#define VELDANOR_QTEST_MAIN(TestClass, name)                                                                           \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        useTemporaryHome(name);                                                                                        \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        installFontSubstitutes();                                                                                      \
        QFont font;                                                                                                    \
        font.setFamily(QStringLiteral("Microsoft YaHei"));                                                             \
        QApplication::setFont(font);                                                                                   \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
