// The add-device dialog: enrols a camera by its DID or by address and port,
// finds cameras on the LAN through the search library, and changes the
// network settings of a camera the IP search found. The search library runs
// only while the dialog exists.
#pragma once

#include "lanscout/lanscout.h"
#include "ui/framework/ZELWaitDialog.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QTimer>

class QStandardItemModel;
class QTableView;
class TQ_GroupInfo;

namespace Ui {
class TQ_AddDeviceDlg;
}

class TQ_AddDeviceDlg : public QDialog {
    Q_OBJECT

public:
    enum SearchMode { SearchDid = 0, SearchIp = 1 };
    enum FormMode { FormP2P = 0, FormAddress = 1 };
    // Rows a result table holds at most: far more cameras than a LAN segment has,
    // and where a host flooding the search with made-up devices stops.
    static constexpr int kMaxResultRows = 256;

    explicit TQ_AddDeviceDlg(QWidget *parent = nullptr);
    ~TQ_AddDeviceDlg() override;

    void setDefaultGroup(int groupId);

    // The library's callback; `user` is the dialog. Runs on a library thread.
    static int onSearchCallback(const SCH_SEARCH_RESP *record, int size, void *user);

    int searchMode() const { return m_searchMode; }
    int formMode() const { return m_formMode; }
    int groupId() const { return m_groupId; }
    const QList<SCH_SEARCH_RESP> &didResults() const { return m_didResults; }
    const QList<SCH_SEARCH_RESP> &ipResults() const { return m_ipResults; }
    QStandardItemModel *didModel() const { return m_didModel; }
    QStandardItemModel *ipModel() const { return m_ipModel; }
    ZELWaitDialog *waitDialog() const { return m_pWaitDlg; }
    QDialog *qrDialog() const { return m_pQRDlg; }

    // The text shown for a record's search type.
    static QString seriesText(int type);
    // What tells one found device from another: the DID (P2P) or the MAC, else the
    // text protocol's device identifier, else the address.
    static QString deviceKey(const SCH_SEARCH_RESP &record);
    // What an update answer code says, for the failure box.
    static QString resultText(int result);

    // How long an update may go without an answer, and the count-down's tick
    // (tests shorten both).
    void setUpdateTimeoutMs(int ms) { m_updateTimer.setInterval(ms); }
    void setCountdownIntervalMs(int ms) { m_countdownIntervalMs = ms; }
    // The outcome of an update of `record` is awaited from now on.
    void awaitUpdateResult(const SCH_SEARCH_RESP &record, bool portChanged);
    bool isAwaitingUpdate() const { return m_updateTimer.isActive(); }

signals:
    void sig_SetDeviceInfoFinished(int nResult);
    void sig_updateOneItem(int index, QString did, QString ipaddress, QString macadress, QString type, int port);

public slots:
    void slot_btnShowPwdClicked();
    void slot_btnAddClicked();
    void slot_btnModifyIPClicked();
    void slot_btnSetIPSaveClicked();
    void slot_btnIPSearchClicked();
    void slot_btnDIDSearchClicked();
    void slot_btnMakeQRClicked();
    void slot_checkBoxAutoSetIPChecked(bool bChecked);
    void slot_checkBoxRememberPasswordChecked(bool bChecked);
    void slot_tabBarClicked(int nIndex);
    void slot_DoubleClickedDIDTableItem(const QModelIndex &index);
    void slot_SingleClickedDIDTableItem(const QModelIndex &index);
    void slot_DoubleClickedIPTableItem(const QModelIndex &index);
    void slot_SingleClickedIPTableItem(const QModelIndex &index);
    void slot_comboBoxCameraTypeValueChanged(int index);
    void slot_SetDeviceInfoFinished(int nResult);
    void slot_updateOneItem(int index, QString did, QString ipaddress, QString macadress, QString type, int port);
    void slot_SearchOneDevice(const SCH_SEARCH_RESP *record);
    void slot_SearchOneP2PDevice(const SCH_SEARCH_RESP *record);
    void slot_SearchOneNOP2PDevice(const SCH_SEARCH_RESP *record);
    void ShowMakeQRImageDlg(const QString &text);
    void ShowProgressDlg();
    void setPasswordButtonSelected(bool bSelected);
    void slot_hidepwd();
    void slot_resizeUI();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The current device, filled from a clicked record or read back from the form.
    struct Current {
        QString name, did, address, user, password, mask, gateway, dns1, dns2, mac;
        QString sysFirmware, appFirmware, ddnsDomain, deviceId;
        int port = 0;
    };

    void initSearchLibrary();
    void releaseSearchLibrary();
    void startLanSearch(int mode);
    void setUpResultTable(QTableView *view, QStandardItemModel *model, const QStringList &headers);
    // The row of a found device: its own row when it is listed (the record there is
    // replaced), a new one at the end, or -1 when the table is full.
    static int takeResult(QList<SCH_SEARCH_RESP> &results, QHash<QString, int> &rows, const SCH_SEARCH_RESP &record);
    void fillFromDidRecord(const SCH_SEARCH_RESP &record);
    void fillFromIpRecord(const SCH_SEARCH_RESP &record);
    void fillNetworkPage();
    void fillForm();
    void readForm();
    void fillGroupCombo();
    int groupIdByName(const QString &name) const;
    void addDeviceFromForm();
    void applyNetworkSettings();
    void openWebPage(const SCH_SEARCH_RESP &record);
    void retranslateTexts();
    void slot_updateTimedOut();

    Ui::TQ_AddDeviceDlg *ui;
    QStandardItemModel *m_didModel;
    QStandardItemModel *m_ipModel;
    int m_searchMode = SearchDid;
    int m_formMode = FormP2P;
    QList<SCH_SEARCH_RESP> m_didResults;
    QList<SCH_SEARCH_RESP> m_ipResults;
    QHash<QString, int> m_didRows; // device key -> row, for each table
    QHash<QString, int> m_ipRows;
    QModelIndex m_selectedIpIndex;
    QString m_currentDid;
    Current m_current;
    bool m_bRemember = false;
    bool m_bPasswordHidden = true;
    bool m_bAutoIP = false;
    bool m_bPortChanged = false;
    int m_groupId = 3;
    QList<TQ_GroupInfo *> m_p2pGroups;
    QList<TQ_GroupInfo *> m_ipGroups;
    SCH_SEARCH_RESP m_updatedRecord{};
    QTimer m_updateTimer;
    int m_countdownIntervalMs = 1000;
    QPointer<ZELWaitDialog> m_pWaitDlg;
    QPointer<QDialog> m_pQRDlg;
};
