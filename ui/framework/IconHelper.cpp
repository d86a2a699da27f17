/*
 * Loads the icon font once and applies it to labels and buttons through one shared QFont, whose
 * size is that of the last call.
 */
#include "IconHelper.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QLabel>

IconHelper::IconHelper(QObject *parent, const QString &fontFile) : QObject(parent)
{
    const int id = QFontDatabase::addApplicationFont(fontFile);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // A font that fails to load yields no families, so m_loaded stays false and setIcon sets only
    // the text.
    if (!families.isEmpty()) {
        m_iconFont = QFont(families.first());
        m_loaded = true;
    }
}

void IconHelper::setIcon(QLabel *label, QChar c, int size)
{
    if (m_loaded) {
        m_iconFont.setPointSize(size);
        label->setFont(m_iconFont);
    }
    label->setText(c);
}

void IconHelper::setIcon(QAbstractButton *button, QChar c, int size)
{
    if (m_loaded) {
        m_iconFont.setPointSize(size);
        button->setFont(m_iconFont);
    }
    button->setText(c);
}
