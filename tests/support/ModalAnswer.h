// Answers the message boxes and dialogs that a slot opens modally, so a test
// can call such a slot and look at what was asked.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

// Presses `button` on every message box that opens while it lives, and keeps
// the boxes' texts; rejects the modal dialogs named in m_rejectNames.
class ModalAnswer : public QObject {
public:
    explicit ModalAnswer(QMessageBox::StandardButton button = QMessageBox::Ok) : m_button(button)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswer::poll);
        m_timer.start();
    }

    void setButton(QMessageBox::StandardButton button) { m_button = button; }
    const QStringList &texts() const { return m_texts; }
    const QStringList &titles() const { return m_titles; }
    const QStringList &dialogs() const { return m_dialogs; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            m_texts.append(box->text());
            m_titles.append(box->windowTitle());
            if (QAbstractButton *b = box->button(m_button))
                b->click();
            else
                box->close();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            // Only the named dialogs are closed; the login dialog stays for the test.
            if (!m_rejectNames.contains(dialog->objectName()))
                return;
            m_dialogs.append(dialog->objectName());
            dialog->reject();
        }
    }

public:
    // Modal dialogs with these object names are rejected.
    QStringList m_rejectNames;

private:
    QMessageBox::StandardButton m_button;
    QTimer m_timer;
    QStringList m_texts;
    QStringList m_titles;
    QStringList m_dialogs;
};
