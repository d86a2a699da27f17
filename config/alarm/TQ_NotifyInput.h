// The checks the e-mail and FTP dialogs make on what the user typed before a
// record is built: the account and its password, and the server port.
#pragma once

#include <QCoreApplication>
#include <QString>

class TQ_NotifyInput {
    Q_DECLARE_TR_FUNCTIONS(TQ_NotifyInput)

public:
    static constexpr int kMaxUserChars = 31;
    static constexpr int kMaxPasswordChars = 20;

    // True when the user name and password may be sent; otherwise a tip
    // names what is wrong.
    static bool checkAccount(const QString &user, const QString &password);

    // The port of a port text: digits only and 1 to 65535; an empty text or
    // 0 is 0, allowed only when no server is set either. -1 when refused.
    static int parsePort(const QString &text, const QString &server);
};
