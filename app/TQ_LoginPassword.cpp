/*
 * Turns a typed login password into an Argon2 text through libsodium and compares a typed password
 * with the stored value. check() goes by the prefix of the stored value: a hash gets the slow
 * verification, anything else is compared byte by byte and reported as RightButPlain, so the
 * caller can store a hash() in its place. When libsodium cannot start, hash() gives an empty text
 * and check() gives Wrong.
 */
#include "TQ_LoginPassword.h"
#include "TQ_AppLog.h"

#include <QByteArray>
#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QThread>

#include <sodium.h>

namespace {

// The slow hash runs on the calling thread; the user sees that it works.
class WaitCursor {
public:
    // Without a QGuiApplication, or off its thread, m_shown stays false and both ends leave the
    // cursor alone.
    WaitCursor()
        : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
                  QThread::currentThread() == QCoreApplication::instance()->thread())
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_shown;
};

bool sodiumReady()
{
    // sodium_init() returns 1 when the library was already started, so only a negative value is a
    // failure; the first result is kept.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

namespace login_password {

bool isHashed(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

QString hash(const QString &typed)
{
    if (typed.isEmpty() || !sodiumReady())
        return QString();
    const QByteArray utf8 = typed.toUtf8();
    const WaitCursor wait;
    // The result is zero-terminated ASCII that holds the salt and the limits besides the hash, so
    // nothing else has to be stored.
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        qCWarning(lcApp) << "login_password::hash()"
                         << "密码散列失败 (内存不足)";
        return QString();
    }
    return QString::fromLatin1(out);
}

Check check(const QString &typed, const QString &stored)
{
    if (typed.isEmpty() || stored.isEmpty() || !sodiumReady())
        return Check::Wrong;
    const QByteArray utf8 = typed.toUtf8();
    if (isHashed(stored)) {
        const WaitCursor wait;
        const QByteArray hashText = stored.toLatin1();
        return crypto_pwhash_str_verify(hashText.constData(), utf8.constData(),
                                        static_cast<unsigned long long>(utf8.size())) == 0
                   ? Check::Right
                   : Check::Wrong;
    }
    const QByteArray plain = stored.toUtf8();
    // sodium_memcmp() reads the same number of bytes from both sides, so different lengths must be
    // sorted out first.
    if (plain.size() != utf8.size())
        return Check::Wrong;
    return sodium_memcmp(plain.constData(), utf8.constData(), static_cast<std::size_t>(utf8.size())) == 0
               ? Check::RightButPlain
               : Check::Wrong;
}

} // namespace login_password
