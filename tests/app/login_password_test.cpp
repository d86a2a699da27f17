// The login password's hash and check.
#include "app/TQ_LoginPassword.h"

#include <gtest/gtest.h>

using login_password::Check;

TEST(LoginPassword, HashIsSaltedAndNeverTheTypedText)
{
    // The same text is hashed twice to show the salt: the two values differ, yet both accept the
    // text, so the check has to work from the stored value and cannot rely on hashing to an equal
    // string.
    const QString a = login_password::hash(QStringLiteral("Secret-1"));
    const QString b = login_password::hash(QStringLiteral("Secret-1"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_TRUE(login_password::isHashed(a));
    EXPECT_FALSE(a.contains(QLatin1String("Secret-1")));
    EXPECT_NE(a, b); // a new salt every time
    EXPECT_EQ(login_password::check(QStringLiteral("Secret-1"), a), Check::Right);
    EXPECT_EQ(login_password::check(QStringLiteral("Secret-1"), b), Check::Right);
}

TEST(LoginPassword, ChecksAgainstHash)
{
    // Letters outside ASCII must count in full: the third case drops the last of nine characters
    // and has to fail.
    const QString stored = login_password::hash(QString::fromUtf8("пароль-密码"));
    struct Case {
        const char *typed;
        Check expected;
    };
    const Case cases[] = {
        {"пароль-密码", Check::Right},
        {"ПАРОЛЬ-密码", Check::Wrong}, // letter case counts
        {"пароль-密", Check::Wrong},
        {"", Check::Wrong},
    };
    for (const Case &c : cases)
        EXPECT_EQ(login_password::check(QString::fromUtf8(c.typed), stored), c.expected) << c.typed;
    // Typing the stored hash itself does not unlock.
    EXPECT_EQ(login_password::check(stored, stored), Check::Wrong);
}

TEST(LoginPassword, OldPlainValueMatchesOnlyExactly)
{
    EXPECT_FALSE(login_password::isHashed(QStringLiteral("123456")));
    EXPECT_EQ(login_password::check(QStringLiteral("123456"), QStringLiteral("123456")), Check::RightButPlain);
    // One digit short and one digit long, so a comparison of a common prefix fails in either
    // direction.
    EXPECT_EQ(login_password::check(QStringLiteral("12345"), QStringLiteral("123456")), Check::Wrong);
    EXPECT_EQ(login_password::check(QStringLiteral("1234567"), QStringLiteral("123456")), Check::Wrong);
}

TEST(LoginPassword, EmptyNeverUnlocks)
{
    // As plain text these two are equal, yet the result is Wrong.
    EXPECT_EQ(login_password::check(QString(), QString()), Check::Wrong);
    EXPECT_EQ(login_password::check(QStringLiteral("x"), QString()), Check::Wrong);
    EXPECT_TRUE(login_password::hash(QString()).isEmpty());
}

TEST(LoginPassword, BrokenHashIsRefused)
{
    QString stored = login_password::hash(QStringLiteral("abc"));
    // The typed text stays right, so the refusal comes from the four missing characters.
    stored.chop(4);
    EXPECT_EQ(login_password::check(QStringLiteral("abc"), stored), Check::Wrong);
}
