// Shows single characters of the icon font on labels and buttons.
#pragma once

#include <QChar>
#include <QFont>
#include <QObject>
#include <QString>

class QAbstractButton;
class QLabel;

class IconHelper : public QObject {
    Q_OBJECT
public:
    // Registers the icon font from fontFile (the one built into the client
    // unless given).
    explicit IconHelper(QObject *parent = nullptr,
                        const QString &fontFile = QStringLiteral(":/image/fontawesome-webfont.ttf"));

    // Gives the widget the icon font at that point size and the one
    // character as its text. Without the font the widget keeps its own.
    void setIcon(QLabel *label, QChar c, int size = 10);
    void setIcon(QAbstractButton *button, QChar c, int size = 10);

    bool fontLoaded() const { return m_loaded; }
    QFont iconFont() const { return m_iconFont; }

private:
    QFont m_iconFont;
    bool m_loaded = false;
};
