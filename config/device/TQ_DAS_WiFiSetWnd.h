// The Wi-Fi page: the networks the camera sees, and the camera's own Wi-Fi
// client settings, which it reads, tests and writes.
#pragma once

#include "device/messages/TQ_ConfigMessages.h"

#include <QByteArray>
#include <QList>
#include <QStandardItemModel>
#include <QStringList>
#include <QWidget>

// Forward declarations are enough here, since the header holds these classes only by pointer.
class TQ_Camera;
class TQ_SettingsPageLink;

namespace Ui {
class TQ_DAS_WiFiSetWnd;
}

class TQ_DAS_WiFiSetWnd : public QWidget {
    Q_OBJECT

public:
    TQ_DAS_WiFiSetWnd(TQ_Camera *camera, QWidget *parent);
    ~TQ_DAS_WiFiSetWnd() override;

    // Hands out the address of a member, so the pointer is good only as long as the page lives and
    // must not be deleted by the caller.
    QStandardItemModel *scanModel() { return &m_model; }
    int authIndex() const { return m_authIndex; }
    QString passwordText() const { return m_passwordText; }

signals:
    void sig_update();
    void sig_showTip(QString text);

public slots:
    void slot_btnSearchClicked();
    void slot_btnRefreshClicked();
    void slot_btnTestClicked();
    void slot_btnSaveClicked();
    void slot_comboxAuthorIndexChanged(int index);
    void slot_comboxEncrptyIndexChanged(int index);
    void slot_tableViewRowClicked(const QModelIndex &index);
    void slot_tableViewRowDoubleClicked(const QModelIndex &index);
    // Takes the same four arguments in the same order as TQ_SettingsPageLink::reply, so the two
    // fit together as signal and slot.
    void slot_recevieMsgCallBack(QString did, int type, QByteArray message, void *camera);
    void updateTheUI();
    void slot_resizeUI();
    void slot_showPwd();
    void setPasswordButtonSelected(bool selected);
    QString getAuthorTypeDescribe(int index) const;
    void slot_showTip(QString text);
    void retranslateTheUI();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void loadStoredValues();
    void setHeaders(const QStringList &labels);
    void sendWiFiInfo();
    QString inputError(const QString &ssid, const QString &password) const;
    void hidePassword();
    int series() const;

    Ui::TQ_DAS_WiFiSetWnd *ui;
    // May be null: TQ_DeviceAdvanceSetDlg passes on its own pointer, which it allows to be null.
    TQ_Camera *m_pCamera;
    // The link makes the page its QObject parent, so Qt deletes it along with the page.
    TQ_SettingsPageLink *m_link;
    // Held by value: it is destroyed after the destructor's body but before the QWidget base
    // deletes the child widgets.
    QStandardItemModel m_model;
    QList<TQ_WiFiScanItem> m_rows;
    // -1 can't be mistaken for a row, since rows count from 0.
    int m_lastRow = -1;
    QByteArray m_record; // the page's copy, every byte as last read
    int m_enabled = 0;
    QString m_ssidText;
    int m_authIndex = 0;
    int m_modeIndex = 0;
    QString m_passwordText;
    QStringList m_authTexts;
    QStringList m_modeTexts;
    bool m_test = false;
    bool m_passwordHidden = true;
};
