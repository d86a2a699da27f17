// The current skin: its index (the sub-folder of style, image and language),
// its background, and the live skinned widgets, dialogs and menus.
#pragma once

#include "app/core/TQ_CommonFunc.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <vector>

class CCustomizedWidget;
class CCustomizedDlg;
class CCustomizedMenu;

class CMainWindowSkinManager : public QObject {
    Q_OBJECT
public:
    static CMainWindowSkinManager *getInstance();
    static void releaseInstance();

    int getSkinIndex() const { return m_skinIndex; }
    void setSkinIndex(int index);

    QString getStyleDir() const;
    QString getLanguageDir() const;
    QString getImageDir() const;

    // A QColor, a QPixmap or nothing (the bases then paint white).
    QVariant background() const { return m_background; }

    void registerWidget(CCustomizedWidget *w);
    void unregisterWidget(CCustomizedWidget *w);
    void registerDialog(CCustomizedDlg *d);
    void unregisterDialog(CCustomizedDlg *d);
    void registerMenu(CCustomizedMenu *m);
    void unregisterMenu(CCustomizedMenu *m);

    const std::vector<CCustomizedWidget *> &widgets() const { return m_widgets; }
    const std::vector<CCustomizedDlg *> &dialogs() const { return m_dialogs; }
    const std::vector<CCustomizedMenu *> &menus() const { return m_menus; }

    // Stores the background and repaints every registered widget.
    void applySkin(const QVariant &background);

private:
    CMainWindowSkinManager();

    QVariant m_background;
    std::vector<CCustomizedWidget *> m_widgets;
    std::vector<CCustomizedDlg *> m_dialogs;
    std::vector<CCustomizedMenu *> m_menus;
    int m_skinIndex = kDefaultSkinIndex;
};
