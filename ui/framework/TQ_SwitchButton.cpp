/*
 * Holds the on/off state and swaps the style sheet with it; clicks and setOn() both go through
 * ChangeOnOff(), so picture and state change together.
 */
#include "TQ_SwitchButton.h"

TQ_SwitchButton::TQ_SwitchButton(QWidget *parent)
    : QPushButton(parent), m_onStyle(QStringLiteral("background-image: url(:/image/btncheckon.png); border: 0px;")),
      m_offStyle(QStringLiteral("background-image: url(:/image/btncheckoff.png); border: 0px;"))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(87, 28);
    setStyleSheet(m_offStyle);
    connect(this, &QPushButton::clicked, this, &TQ_SwitchButton::ChangeOnOff);
}

void TQ_SwitchButton::ChangeOnOff()
{
    if (m_on) {
        setStyleSheet(m_offStyle);
        m_on = false;
    } else {
        setStyleSheet(m_onStyle);
        m_on = true;
    }
}

void TQ_SwitchButton::setOn(bool on)
{
    // ChangeOnOff() only flips, so m_on has to be the opposite of the wanted value before the
    // call. Asking for the current state does nothing.
    if (m_on != on) {
        m_on = !on;
        ChangeOnOff();
    }
}
