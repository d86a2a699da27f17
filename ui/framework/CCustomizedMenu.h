// A menu with a fixed light style, 90 % opacity and rounded corners.
#pragma once

#include <QMenu>

class CMainWindowSkinManager;

class CCustomizedMenu : public QMenu {
    Q_OBJECT
public:
    explicit CCustomizedMenu(QWidget *parent = nullptr);
    ~CCustomizedMenu() override;

    static QString menuStyleSheet();

protected:
    void showEvent(QShowEvent *event) override;

private:
    CMainWindowSkinManager *m_pSkinManager = nullptr;
};
