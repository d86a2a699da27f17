// A push button that owns a pop-up menu and opens it above itself.
#pragma once

#include <QPushButton>

class QMenu;
class QAction;

class TQ_MenuButton : public QPushButton {
    Q_OBJECT
public:
    explicit TQ_MenuButton(const QString &text, QWidget *parent = nullptr);

    QAction *addMenuItem(const QString &text);
    void addMenuItem(QAction *action);
    void removeAllMenuItems();
    QMenu *menu() const { return m_pMenu; }

signals:
    void triggered(QAction *action);

public slots:
    void OnClicked();

protected:
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QMenu *m_pMenu = nullptr;
};
