/*
 * The search library reports devices from its own threads; each report is copied, queued to the
 * dialog and placed in the DID table or the IP table, depending on which search was started last.
 * A click on a result fills m_current, the working record behind the entry form and the network
 * page. Adding reads the form back into m_current, checks it and hands a new record to the
 * registry. Changing network settings sends a request for the selected IP result and then waits
 * for one answer, with m_updateTimer marking that wait. The library has to be shut down before the
 * dialog is destroyed.
 */
#include "TQ_AddDeviceDlg.h"

#include "TQ_EntryRules.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "device/TQ_DeviceManger.h"
#include "store/TQ_DBSchema.h"
#include "store/TQ_DeviceInfo.h"
#include "ui/framework/TQ_PasswordButton.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui/framework/ZELQRDialog.h"
#include "ui/framework/ZELWaitDialog.h"
#include "ui_TQ_AddDeviceDlg.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <cstdio>
#include <cstring>

using entryrules::fieldText;

namespace {

// Column widths for narrow tables; slot_resizeUI computes wider ones once a fifth of the table is
// more than 160 pixels.
const int kDefaultWidths[5] = {160, 130, 95, 160, 50};

// The address pattern of the network page's fields; it also lets partial
// entries through while typing.
const char kAddressPattern[] = "((1{0,1}[0-9]{0,2}|2[0-4]{1,1}[0-9]{1,1}|25[0-5]{1,1})\\.){3,3}"
                               "(1{0,1}[0-9]{0,2}|2[0-4]{1,1}[0-9]{1,1}|25[0-5]{1,1})";

// The array size comes from the type, so the text is cut to the field and the last byte stays
// zero: a 16-byte field takes at most 15 bytes. Clearing the field first also removes the tail of
// a longer old value, which matters because requests start as copies of found records.
template <std::size_t N> void putText(char (&field)[N], const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::memset(field, 0, N);
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(qMin<int>(bytes.size(), N - 1)));
}

// QLabel guesses the format of a text by default. These strings come from devices on the network,
// so they are fixed as plain text and any markup in them is shown literally.
void setPlainText(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

} // namespace

TQ_AddDeviceDlg::TQ_AddDeviceDlg(QWidget *parent)
    : QDialog(parent), ui(new Ui::TQ_AddDeviceDlg), m_didModel(new QStandardItemModel(this)),
      m_ipModel(new QStandardItemModel(this))
{
    ui->setupUi(this);
    setWindowTitle(tr("Add Devices"));
    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    // Both group lists are read once, when the dialog opens. The combo box and groupIdByName work
    // from these same lists, so a group created later does not appear in an open dialog.
    m_p2pGroups = registry->getGroupsByFatherId(GROUP_ID_P2P_DEVICE);
    m_ipGroups = registry->getGroupsByFatherId(GROUP_ID_IP_DEVICE);
    m_groupId = GROUP_ID_DEFAULT_P2P;
    // The timer does two jobs: it limits the wait for an update answer to five seconds, and while
    // it is active it tells slot_SetDeviceInfoFinished that an answer is still expected.
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(5000);
    connect(&m_updateTimer, &QTimer::timeout, this, &TQ_AddDeviceDlg::slot_updateTimedOut);

    initSearchLibrary();

    ui->comboBox_edit_camereType->blockSignals(true);
    ui->comboBox_edit_camereType->addItem(tr("P2P"));
    ui->comboBox_edit_camereType->addItem(tr("No P2P"));
    ui->comboBox_edit_camereType->blockSignals(false);
    ui->checkBox_edit_remeberPassword->setChecked(false);
    m_current.user = QStringLiteral("admin");
    setTabOrder(ui->lineEdit_edit_username, ui->lineEdit_edit_password);

    ui->tabWidget_lanSearch->setCurrentIndex(SearchDid);
    ui->stackedWidget_DID_right->setCurrentIndex(0);
    fillForm();
    fillGroupCombo();
    ui->pushButton_showPwd->setText(QString());
    // This validator accepts unfinished addresses: "192.168..1" passes because an octet may be
    // empty. That is why applyNetworkSettings checks the fields again with the strict rules.
    auto *validator = new QRegExpValidator(QRegExp(QString::fromLatin1(kAddressPattern)), this);
    for (QLineEdit *edit : {ui->lineEdit_ipset_IP, ui->lineEdit_ipset_SubnetMask, ui->lineEdit_ipset_Gateway,
                            ui->lineEdit_ipset_DNS1, ui->lineEdit_ipset_DNS2}) {
        edit->setValidator(validator);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
    }
    ui->lineEdit_ipset_Username->setContextMenuPolicy(Qt::NoContextMenu);
    ui->lineEdit_ipset_HttpPort->setContextMenuPolicy(Qt::NoContextMenu);
    ui->lineEdit_ipset_Password->setEchoMode(QLineEdit::Password);
    for (QLabel *label :
         ui->stackedWidget_DID_right->findChildren<QLabel *>() + ui->stackedWidget_IP_right->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    // Shown once a full table had to leave a device out.
    ui->label_p2p_more->hide();
    ui->label_ip_more->hide();

    // The buttons are connected to pressed, so their actions start when the button goes down, not
    // when it is let go.
    connect(ui->pushButton_showPwd, &QPushButton::pressed, this, &TQ_AddDeviceDlg::slot_btnShowPwdClicked);
    connect(ui->pushButton_edit_add, &QPushButton::pressed, this, &TQ_AddDeviceDlg::slot_btnAddClicked);
    connect(ui->pushButton_ip_ModiyIP, &QPushButton::pressed, this, &TQ_AddDeviceDlg::slot_btnModifyIPClicked);
    connect(ui->pushButton_ipset_Save, &QPushButton::pressed, this, &TQ_AddDeviceDlg::slot_btnSetIPSaveClicked);
    connect(ui->pushButton_ip_search, &QPushButton::pressed, this, &TQ_AddDeviceDlg::slot_btnIPSearchClicked);
    connect(ui->pushButton_p2p_search, &QPushButton::pressed, this, &TQ_AddDeviceDlg::slot_btnDIDSearchClicked);
    connect(ui->pushButton_MakeQR, &QPushButton::pressed, this, &TQ_AddDeviceDlg::slot_btnMakeQRClicked);
    connect(ui->checkBox_ip_autoGetIP, &QCheckBox::clicked, this, &TQ_AddDeviceDlg::slot_checkBoxAutoSetIPChecked);
    connect(ui->checkBox_edit_remeberPassword, &QCheckBox::clicked, this,
            &TQ_AddDeviceDlg::slot_checkBoxRememberPasswordChecked);
    connect(ui->tabWidget_lanSearch, &QTabWidget::tabBarClicked, this, &TQ_AddDeviceDlg::slot_tabBarClicked);
    connect(ui->tableView_p2p, &QTableView::doubleClicked, this, &TQ_AddDeviceDlg::slot_DoubleClickedDIDTableItem);
    connect(ui->tableView_p2p, &QTableView::clicked, this, &TQ_AddDeviceDlg::slot_SingleClickedDIDTableItem);
    connect(ui->tableView_ip, &QTableView::doubleClicked, this, &TQ_AddDeviceDlg::slot_DoubleClickedIPTableItem);
    connect(ui->tableView_ip, &QTableView::clicked, this, &TQ_AddDeviceDlg::slot_SingleClickedIPTableItem);
    connect(ui->comboBox_edit_camereType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TQ_AddDeviceDlg::slot_comboBoxCameraTypeValueChanged);
    connect(this, &TQ_AddDeviceDlg::sig_SetDeviceInfoFinished, this, &TQ_AddDeviceDlg::slot_SetDeviceInfoFinished);
    connect(this, &TQ_AddDeviceDlg::sig_updateOneItem, this, &TQ_AddDeviceDlg::slot_updateOneItem);

    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "add_device_dlg.css", true);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Brings the echo mode, the flag and the button picture into the same starting state; the show
    // button relies on the flag being right.
    slot_hidepwd();
    setMinimumWidth(960);
}

TQ_AddDeviceDlg::~TQ_AddDeviceDlg()
{
    // Must come first, while the form and the dialog still exist. Reports that are already queued
    // are discarded by Qt together with the dialog, since it is their receiver.
    releaseSearchLibrary();
    delete ui;
}

// ---- the search library

void TQ_AddDeviceDlg::initSearchLibrary()
{
    SCH_Initialize();
    char banner[256] = {};
    // The version packs four parts into one integer, one byte each with the highest first, so
    // 0x01020304 prints as 1.2.3.4.
    const int version = SCH_GetSdkVer(banner, sizeof banner);
    std::printf("KVP2P_API ver=%d.%d.%d.%d, %s\n", (version >> 24) & 0xff, (version >> 16) & 0xff,
                (version >> 8) & 0xff, version & 0xff, banner);
    std::fflush(stdout);
    // The dialog passes itself as the user pointer, and the static callback casts it back to reach
    // the object.
    SCH_SetCallback(&TQ_AddDeviceDlg::onSearchCallback, this);
}

void TQ_AddDeviceDlg::releaseSearchLibrary()
{
    // Waits for the library's threads, so no callback runs on a dialog being destroyed.
    SCH_DeInitialize();
    // No time-out message should appear for an update once the dialog is closing.
    m_updateTimer.stop();
    if (m_pWaitDlg)
        m_pWaitDlg->deleteLater();
    if (m_pQRDlg)
        m_pQRDlg->deleteLater();
}

void TQ_AddDeviceDlg::startLanSearch(int mode)
{
    // A running search is stopped before another starts. A mode other than 0, 1 or 2 therefore
    // just stops the search.
    SCH_StopSearch();
    if (mode == 0)
        SCH_StartSearch(SCH_TYPE_P2P);
    else if (mode == 1)
        SCH_StartSearch(SCH_TYPE_X);
    else if (mode == 2)
        SCH_StartSearch(SCH_TYPE_ALL);
}

int TQ_AddDeviceDlg::onSearchCallback(const SCH_SEARCH_RESP *record, int size, void *user)
{
    // This runs on a library thread, so it must not touch widgets or the timer. The smaller size
    // is enough to read the kind and the result, and shorter records are dropped.
    if (!record || !user || size < SCH_RESULT_SIZE)
        return 0;
    auto *self = static_cast<TQ_AddDeviceDlg *>(user);
    // A found device is copied as a whole, so the record must have the full size. The copy is
    // needed because the work is done after this function has returned to the library.
    if (record->kind == SCH_KIND_FOUND && record->result == 0 && size >= SCH_RESP_SIZE) {
        SCH_SEARCH_RESP copy;
        std::memcpy(&copy, record, sizeof copy);
        // The dialog never uses a device's own password; it does not keep it.
        std::memset(copy.password, 0, sizeof copy.password);
        // The dialog is the context: a copy still queued when it goes is dropped.
        QMetaObject::invokeMethod(
            self, [self, copy] { self->slot_SearchOneDevice(&copy); }, Qt::QueuedConnection);
    } else if (record->kind == SCH_KIND_UPDATE_RESULT) {
        // Only the number is carried over, so a short result record is enough. Queuing it makes
        // the slot run on the dialog's thread, where the timer may be read and stopped.
        const int result = record->result;
        QMetaObject::invokeMethod(
            self, [self, result] { emit self->sig_SetDeviceInfoFinished(result); }, Qt::QueuedConnection);
    }
    return 0;
}

// ---- searching and results

QString TQ_AddDeviceDlg::seriesText(int type)
{
    // A type without a case gives an empty text, so the device is still listed but its series cell
    // stays blank.
    switch (type) {
    case 1:
        return QStringLiteral("Q");
    case 2:
        return QStringLiteral("B");
    case 3:
        return QStringLiteral("L");
    case 4:
        return QStringLiteral("M");
    case 5:
        return QStringLiteral("X");
    case 9:
        return QStringLiteral("P2P");
    default:
        return QString();
    }
}

QString TQ_AddDeviceDlg::deviceKey(const SCH_SEARCH_RESP &record)
{
    // Picks the first usable identity in the order P2P id, MAC, device id, IP address. The prefix
    // keeps equal texts of different kinds apart: "id:7" and "device:7" are two devices. A P2P
    // record without an id falls through to its MAC like the others.
    const QString id = fieldText(record.id);
    if (record.type == SCH_TYPE_P2P && !id.isEmpty())
        return QStringLiteral("id:") + id;
    const QString mac = fieldText(record.mac);
    if (!mac.isEmpty())
        return QStringLiteral("mac:") + mac;
    const QString deviceId = fieldText(record.deviceId);
    if (!deviceId.isEmpty())
        return QStringLiteral("device:") + deviceId;
    return QStringLiteral("ip:") + fieldText(record.ip);
}

int TQ_AddDeviceDlg::takeResult(QList<SCH_SEARCH_RESP> &results, QHash<QString, int> &rows,
                                const SCH_SEARCH_RESP &record)
{
    // The returned row is valid for both the result list and the table model, because entries are
    // only appended or replaced between searches. The first device gets row 0, the second row 1,
    // and a new report of the first gives 0 again with its record replaced.
    const QString key = deviceKey(record);
    int row = rows.value(key, -1);
    if (row < 0) {
        // The limit stops new devices only; a device that is already listed is still updated when
        // the table is full, and -1 tells the caller to show the hint.
        if (results.size() >= kMaxResultRows)
            return -1;
        row = results.size();
        results.append(record);
        rows.insert(key, row);
    } else {
        results[row] = record;
    }
    // The dialog never uses a device's own password; it does not keep it.
    std::memset(results[row].password, 0, sizeof record.password);
    return row;
}

void TQ_AddDeviceDlg::setUpResultTable(QTableView *view, QStandardItemModel *model, const QStringList &headers)
{
    // Clearing removes the headers and columns along with the rows, so all of them are set again
    // for each search.
    model->clear();
    model->setColumnCount(5);
    model->setHorizontalHeaderLabels(headers);
    view->setModel(model);
    for (int i = 0; i < 5; ++i)
        view->setColumnWidth(i, kDefaultWidths[i]);
    view->setShowGrid(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Comes last because it replaces the default widths set above when the table is wide enough.
    slot_resizeUI();
}

void TQ_AddDeviceDlg::slot_btnDIDSearchClicked()
{
    // The search stops before the table is emptied. Model, result list and key map are cleared
    // together, since they share row numbers and a leftover in one would point at the wrong
    // device.
    SCH_StopSearch();
    setUpResultTable(ui->tableView_p2p, m_didModel,
                     {tr("Device name"), tr("IP address"), tr("Http port"), tr("Mac address"), tr("Series")});
    m_didResults.clear();
    m_didRows.clear();
    ui->label_p2p_more->hide();
    // Set before the search starts, because slot_SearchOneDevice uses it to choose the table for
    // each report.
    m_searchMode = SearchDid;
    SCH_StartSearch(SCH_TYPE_P2P);
}

void TQ_AddDeviceDlg::slot_btnIPSearchClicked()
{
    SCH_StopSearch();
    setUpResultTable(ui->tableView_ip, m_ipModel,
                     {tr("Device Name"), tr("IP Address"), tr("Http Port"), tr("Mac Address"), tr("Series")});
    m_ipResults.clear();
    m_ipRows.clear();
    ui->label_ip_more->hide();
    // The old index belonged to the cleared table. Until a new row is clicked,
    // applyNetworkSettings finds no valid selection and does nothing.
    m_selectedIpIndex = QModelIndex();
    m_searchMode = SearchIp;
    startLanSearch(1);
}

void TQ_AddDeviceDlg::slot_SearchOneDevice(const SCH_SEARCH_RESP *record)
{
    if (!record)
        return;
    // The mode of the latest search decides the table, not the type inside the record.
    if (m_searchMode == SearchDid)
        slot_SearchOneP2PDevice(record);
    else if (m_searchMode == SearchIp)
        slot_SearchOneNOP2PDevice(record);
}

void TQ_AddDeviceDlg::slot_SearchOneP2PDevice(const SCH_SEARCH_RESP *record)
{
    // A DID that the form would refuse is not offered.
    if (!record || !entryrules::isValidDid(fieldText(record->id)))
        return;
    // A device reported again updates its row.
    const int index = takeResult(m_didResults, m_didRows, *record);
    // The table is full and this device is new, so only the hint that some devices are left out
    // appears.
    if (index < 0) {
        ui->label_p2p_more->show();
        return;
    }
    // The signal goes to this dialog's own slot_updateOneItem, which writes the row straight away.
    // Its arguments carry the MAC before the port, while the table shows the port first.
    emit sig_updateOneItem(index, fieldText(record->id), fieldText(record->ip), fieldText(record->mac),
                           seriesText(record->type), record->httpPort);
}

namespace {

void putRow(QStandardItemModel *model, int row, const QStringList &cells)
{
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QStandardItem(cells.at(column));
        item->setTextAlignment(Qt::AlignCenter);
        // The model takes ownership of the item, adds rows as needed and deletes an item that was
        // in the cell before. The same call therefore serves new and repeated devices.
        model->setItem(row, column, item);
    }
}

} // namespace

void TQ_AddDeviceDlg::slot_updateOneItem(int index, QString did, QString ipaddress, QString macadress, QString type,
                                         int port)
{
    putRow(m_didModel, index, {did, ipaddress, QString::number(port), macadress, type});
}

void TQ_AddDeviceDlg::slot_SearchOneNOP2PDevice(const SCH_SEARCH_RESP *record)
{
    if (!record)
        return;
    // Unlike the DID search, this one does not check the DID, because these devices are added by
    // address. The first column accordingly shows the device's name.
    const int index = takeResult(m_ipResults, m_ipRows, *record);
    if (index < 0) {
        ui->label_ip_more->show();
        return;
    }
    putRow(m_ipModel, index,
           {fieldText(record->name), fieldText(record->ip), QString::number(record->httpPort), fieldText(record->mac),
            seriesText(record->type)});
}

void TQ_AddDeviceDlg::slot_resizeUI()
{
    for (QTableView *view : {ui->tableView_p2p, ui->tableView_ip}) {
        // A table 1000 pixels wide gives a = 200 and columns of 200, 170, 115, 200 and 70. At 800
        // pixels a is 160 and the formula gives exactly the default widths, so nothing jumps at
        // the switch.
        const int a = view->width() / 5;
        if (a < 160) {
            for (int i = 0; i < 5; ++i)
                view->setColumnWidth(i, kDefaultWidths[i]);
        } else {
            const int widths[5] = {a, a - 30, a / 2 + 15, a, a / 2 - 30};
            for (int i = 0; i < 5; ++i)
                view->setColumnWidth(i, widths[i]);
        }
    }
}

void TQ_AddDeviceDlg::resizeEvent(QResizeEvent *event)
{
    slot_resizeUI();
    QDialog::resizeEvent(event);
}

// ---- clicking a result

void TQ_AddDeviceDlg::slot_SingleClickedDIDTableItem(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= m_didResults.size())
        return;
    const SCH_SEARCH_RESP &record = m_didResults.at(index.row());
    // Kept apart from the form so that the QR button uses the DID of the last clicked row,
    // whatever is typed afterwards.
    m_currentDid = fieldText(record.id);
    fillFromDidRecord(record);
}

void TQ_AddDeviceDlg::slot_DoubleClickedDIDTableItem(const QModelIndex &index)
{
    // The first click of the pair has already filled the form through the single-click slot, so
    // only the web page is left to open.
    if (!index.isValid() || index.row() >= m_didResults.size())
        return;
    const SCH_SEARCH_RESP &record = m_didResults.at(index.row());
    m_currentDid = fieldText(record.id);
    openWebPage(record);
}

void TQ_AddDeviceDlg::slot_SingleClickedIPTableItem(const QModelIndex &index)
{
    // Stored before the check, so an invalid index also replaces the old selection. The network
    // page sends its request to the device in this row.
    m_selectedIpIndex = index;
    if (!index.isValid() || index.row() >= m_ipResults.size())
        return;
    fillFromIpRecord(m_ipResults.at(index.row()));
}

void TQ_AddDeviceDlg::slot_DoubleClickedIPTableItem(const QModelIndex &index)
{
    m_selectedIpIndex = index;
    if (!index.isValid() || index.row() >= m_ipResults.size())
        return;
    openWebPage(m_ipResults.at(index.row()));
}

void TQ_AddDeviceDlg::openWebPage(const SCH_SEARCH_RESP &record)
{
    // The address and port come from the device's report, and nothing is opened when they do not
    // form a valid URL.
    const QUrl url = webPageUrl(fieldText(record.ip), record.httpPort);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

// Fills m_current completely before fillForm copies it to the widgets. The password does not come
// from the record: it is the remembered one or empty.
void TQ_AddDeviceDlg::fillFromDidRecord(const SCH_SEARCH_RESP &record)
{
    m_current.address = fieldText(record.ip);
    m_current.mac = fieldText(record.mac);
    m_current.did = fieldText(record.id);
    m_current.mask = fieldText(record.mask);
    m_current.gateway = fieldText(record.gateway);
    m_current.dns1 = fieldText(record.dns1);
    m_current.dns2 = fieldText(record.dns2);
    m_current.sysFirmware = fieldText(record.softwareVersion);
    m_current.appFirmware = fieldText(record.webVersion);
    m_current.deviceId = fieldText(record.deviceId);
    m_current.user = fieldText(record.user);
    m_current.port = record.httpPort;

    // Without a proposal the name the user sees stays.
    m_current.name = ui->lineEdit_edit_cameraName->text();
    // The middle part of the DID becomes the proposed name: "ABC-123456-XYZ" splits into three
    // parts and gives "Camera_123456". A DID with fewer than two dashes makes no proposal.
    const QStringList parts = m_current.did.split(QRegularExpression(QStringLiteral("[-]")));
    if (parts.size() >= 3)
        m_current.name = QStringLiteral("Camera_") + parts.at(1).trimmed();
    m_current.password = m_bRemember ? TQ_AppManager::getInstance()->m_sRememberedPassword : QString();
    if (m_current.user.isEmpty())
        m_current.user = QStringLiteral("admin");

    setPlainText(ui->label_p2p_systemFirmwareVer_value, m_current.sysFirmware);
    setPlainText(ui->label_p2p_appFirmVer_Value, m_current.appFirmware);
    setPlainText(ui->label_p2p_DID_value, m_current.did);
    setPlainText(ui->label_p2p_LANIPIP_value, m_current.address);
    setPlainText(ui->label_p2p_LANPort_value, QString::number(m_current.port));
    setPlainText(ui->label_p2p_Mac_value, m_current.mac);
    setPlainText(ui->label_p2p_gateway_value, m_current.gateway);
    setPlainText(ui->label_p2p_DNS1_value, m_current.dns1);
    setPlainText(ui->label_p2p_DNS2_value, m_current.dns2);
    setPlainText(ui->label_p2p_subnetMask_value, m_current.mask);
    fillForm();
}

// Takes the name from the record itself, and fills the network page as well as the form, so both
// show the same device after one click.
void TQ_AddDeviceDlg::fillFromIpRecord(const SCH_SEARCH_RESP &record)
{
    m_current.user = fieldText(record.user);
    m_current.name = fieldText(record.name);
    m_current.did = fieldText(record.id);
    m_current.address = fieldText(record.ip);
    m_current.port = record.httpPort;
    m_current.dns1 = fieldText(record.dns1);
    m_current.dns2 = fieldText(record.dns2);
    m_current.ddnsDomain = fieldText(record.ddnsDomain);
    m_current.deviceId = fieldText(record.deviceId);
    m_current.mask = fieldText(record.mask);
    m_current.gateway = fieldText(record.gateway);
    m_current.mac = fieldText(record.mac);
    m_current.sysFirmware = fieldText(record.softwareVersion);
    m_current.appFirmware = fieldText(record.webVersion);

    // Read from the box again, so the password choice below matches what the user sees ticked.
    m_bRemember = ui->checkBox_edit_remeberPassword->isChecked();
    m_current.password = m_bRemember ? TQ_AppManager::getInstance()->m_sRememberedPassword : QString();
    if (m_current.user.isEmpty())
        m_current.user = QStringLiteral("admin");

    setPlainText(ui->label_ip_systemFirmVer_value, m_current.sysFirmware);
    setPlainText(ui->label_ip_appFirmVer_value, m_current.appFirmware);
    setPlainText(ui->label_ip_LANIP_value, m_current.address);
    setPlainText(ui->label_ip_LANPort_value, QString::number(m_current.port));
    setPlainText(ui->label_ip_Mac_value, m_current.mac);
    setPlainText(ui->label_ip_gateway_value, m_current.gateway);
    setPlainText(ui->label_ip_subnetMask_value, m_current.mask);
    setPlainText(ui->label_ip_DNS1_value, m_current.dns1);
    setPlainText(ui->label_ip_DNS2_value, m_current.dns2);
    fillForm();
    fillNetworkPage();
}

// ---- the form

void TQ_AddDeviceDlg::fillForm()
{
    // One input field serves both modes: it shows the address in address mode and the DID in P2P
    // mode. The port is shown only with an address.
    const bool address = m_formMode == FormAddress;
    ui->label_edit_DID->setText(address ? tr("DDNS/IP") : tr("DID"));
    ui->lineEdit_edit_DID->setText(address ? m_current.address : m_current.did);
    ui->label_edit_Port->setVisible(address);
    ui->lineEdit_edit_Port->setVisible(address);
    if (address)
        ui->lineEdit_edit_Port->setText(QString::number(m_current.port));
    ui->lineEdit_edit_username->setText(m_current.user);
    ui->lineEdit_edit_password->setText(m_current.password);
    ui->lineEdit_edit_cameraName->setText(m_current.name);
}

void TQ_AddDeviceDlg::readForm()
{
    // In both modes the shared field is read into did, so in address mode m_current.did holds the
    // address while m_current.address keeps its former value. Text that is not a number gives port
    // 0.
    m_current.name = ui->lineEdit_edit_cameraName->text();
    m_current.did = ui->lineEdit_edit_DID->text();
    m_current.port = ui->lineEdit_edit_Port->text().toInt();
    m_current.user = ui->lineEdit_edit_username->text();
    m_current.password = ui->lineEdit_edit_password->text();
}

void TQ_AddDeviceDlg::fillGroupCombo()
{
    // Refilling drops the current choice, so a caller that wants a particular group has to select
    // it afterwards.
    ui->comboBox_edit_CameraGroup->clear();
    for (const TQ_GroupInfo *group : m_formMode == FormP2P ? m_p2pGroups : m_ipGroups)
        ui->comboBox_edit_CameraGroup->addItem(group->group_name);
}

int TQ_AddDeviceDlg::groupIdByName(const QString &name) const
{
    // The first group with this name wins, so two groups of the same name under one root cannot be
    // told apart here.
    for (const TQ_GroupInfo *group : m_formMode == FormP2P ? m_p2pGroups : m_ipGroups)
        if (group->group_name == name)
            return group->group_id;
    // The tree lists no camera under a root group, so an unknown name falls to the default group.
    return m_formMode == FormP2P ? GROUP_ID_DEFAULT_P2P : GROUP_ID_DEFAULT_IP;
}

// Opens the dialog on the side that fits the group. An unknown id is stored but leaves the tab and
// the combo box as they are.
void TQ_AddDeviceDlg::setDefaultGroup(int groupId)
{
    m_groupId = groupId;
    const TQ_GroupInfo *group = TQ_DeviceManger::getInstance()->getGroupById(groupId);
    if (!group)
        return;
    if (group->father_group_id == GROUP_ID_P2P_DEVICE) {
        ui->tabWidget_lanSearch->setCurrentIndex(SearchDid);
        // Changing the tab from code does not emit tabBarClicked, so the slot is called by hand to
        // switch the form mode and refill the combo box.
        slot_tabBarClicked(0);
    } else if (group->father_group_id == GROUP_ID_IP_DEVICE) {
        ui->tabWidget_lanSearch->setCurrentIndex(SearchIp);
        slot_tabBarClicked(1);
    }
    // Searched only now, because the slot above has just rebuilt the list for the new mode.
    const int at =
        ui->comboBox_edit_CameraGroup->findText(group->group_name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0)
        ui->comboBox_edit_CameraGroup->setCurrentIndex(at);
}

void TQ_AddDeviceDlg::slot_tabBarClicked(int nIndex)
{
    const bool did = nIndex == 0;
    ui->tabWidget_lanSearch->setCurrentIndex(did ? SearchDid : SearchIp);
    (did ? ui->stackedWidget_DID_right : ui->stackedWidget_IP_right)->setCurrentIndex(0);
    m_formMode = did ? FormP2P : FormAddress;
    // With its signals blocked, the combo box does not start slot_comboBoxCameraTypeValueChanged,
    // which would fill the form a second time.
    ui->comboBox_edit_camereType->blockSignals(true);
    ui->comboBox_edit_camereType->setCurrentIndex(did ? 0 : 1);
    ui->comboBox_edit_camereType->blockSignals(false);
    // The labels and the port field follow the mode; the fields start empty, and
    // reading them back must not write a port of 0 into the form.
    fillForm();
    for (QLineEdit *edit : {ui->lineEdit_edit_cameraName, ui->lineEdit_edit_DID, ui->lineEdit_edit_Port,
                            ui->lineEdit_edit_username, ui->lineEdit_edit_password})
        edit->clear();
    readForm();
    fillGroupCombo();
}

void TQ_AddDeviceDlg::slot_comboBoxCameraTypeValueChanged(int index)
{
    // Unlike a click on a tab, this keeps m_current and shows its values under the new mode. The
    // tab change below does not emit tabBarClicked, so the form is not cleared either.
    m_formMode = index == FormAddress ? FormAddress : FormP2P;
    ui->tabWidget_lanSearch->setCurrentIndex(m_formMode == FormP2P ? SearchDid : SearchIp);
    fillGroupCombo();
    fillForm();
    // Read after the combo box was refilled, so the name comes from the list of the new mode.
    m_groupId = groupIdByName(ui->comboBox_edit_CameraGroup->currentText());
}

// ---- password

void TQ_AddDeviceDlg::slot_hidepwd()
{
    ui->lineEdit_edit_password->setEchoMode(QLineEdit::Password);
    m_bPasswordHidden = true;
    setPasswordButtonSelected(true);
}

void TQ_AddDeviceDlg::slot_btnShowPwdClicked()
{
    // The flag still describes the old state on this line: a hidden password becomes readable, a
    // readable one is hidden. The flag is turned over only afterwards.
    ui->lineEdit_edit_password->setEchoMode(m_bPasswordHidden ? QLineEdit::Normal : QLineEdit::Password);
    m_bPasswordHidden = !m_bPasswordHidden;
    setPasswordButtonSelected(m_bPasswordHidden);
}

void TQ_AddDeviceDlg::setPasswordButtonSelected(bool bSelected)
{
    // Selected: the password is hidden, and the button offers to show it.
    ::setPasswordButtonSelected(ui->pushButton_showPwd, bSelected);
}

void TQ_AddDeviceDlg::slot_checkBoxRememberPasswordChecked(bool bChecked)
{
    m_bRemember = bChecked;
    if (!bChecked)
        return;
    // Ticking the box takes the password typed at that moment and stores it in the application
    // object, where the next clicked result picks it up. With the box unticked, a clicked result
    // gets an empty password.
    m_current.password = ui->lineEdit_edit_password->text();
    TQ_AppManager::getInstance()->m_sRememberedPassword = m_current.password;
}

// ---- adding

void TQ_AddDeviceDlg::slot_btnAddClicked()
{
    addDeviceFromForm();
}

// Checks run from the cheapest to the registry query, and each failing one shows a tip and returns
// with the form unchanged. The one exception is the dotted address pattern, which gives a tip and
// goes on.
void TQ_AddDeviceDlg::addDeviceFromForm()
{
    TQ_AppManager *app = TQ_AppManager::getInstance();
    readForm();
    // readForm puts the shared field into did, so in address mode this is the IP address or host
    // name.
    const QString address = m_current.did;
    const bool byAddress = m_formMode == FormAddress;
    if (m_current.user.isEmpty()) {
        app->showTips(tr("user name cannot be empty!"));
        return;
    }
    if (m_current.did.isEmpty()) {
        app->showTips(tr("input did invalid!"));
        return;
    }
    if (byAddress) {
        // Only a hint: the field also takes DDNS host names.
        if (!QRegExp(QStringLiteral("((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)"))
                 .exactMatch(address))
            app->showTips(tr("IP input invalid!"));
    } else if (m_current.did.size() < 11 || !entryrules::isValidDid(m_current.did)) {
        // Anything under 11 characters is refused along with DIDs that isValidDid rejects. Unlike
        // the address tip, this one ends the attempt.
        app->showTips(tr("input did invalid!"));
        return;
    }
    if (m_current.name.isEmpty()) {
        app->showTips(tr("input camera name invalid!"));
        return;
    }
    // The session's connect record has fixed room; a longer text would be cut.
    if (byAddress && !entryrules::fitsUtf8(address, entryrules::kSessionTextBytes)) {
        app->showTips(tr("The address is longer than 31 bytes!"));
        return;
    }
    // The text of the field is checked instead of m_current.port, because the conversion has
    // already turned invalid text into 0.
    if (byAddress && !entryrules::isValidPort(ui->lineEdit_edit_Port->text())) {
        app->showTips(tr("The port must be between 1 and 65535!"));
        return;
    }
    if (!entryrules::fitsUtf8(m_current.user, entryrules::kSessionTextBytes)) {
        app->showTips(tr("The user name is longer than 31 bytes!"));
        return;
    }
    if (!entryrules::fitsUtf8(m_current.password, entryrules::kSessionTextBytes)) {
        app->showTips(tr("The password is longer than 31 bytes!"));
        return;
    }

    TQ_DeviceInfo record;
    record.dev_type = TQ_DeviceType::Camera;
    // For an address device this field holds the address. Together with isp2p and the port it
    // forms the identity that the device tree uses when it removes a row.
    record.did = m_current.did;
    if (byAddress) {
        record.port = m_current.port;
        record.isp2p = 0;
    } else {
        record.isp2p = 1;
    }
    // The group shown in the combo box counts, so it replaces a group set earlier through
    // setDefaultGroup.
    m_groupId = groupIdByName(ui->comboBox_edit_CameraGroup->currentText());
    record.dev_group_id = m_groupId;
    record.name = m_current.name;
    record.user = m_current.user;
    record.pwd = m_current.password;

    TQ_DeviceManger *registry = TQ_DeviceManger::getInstance();
    // An address device counts as existing only if address and port both match, so one address
    // with ports 80 and 81 can be added twice. A P2P device is looked up by DID alone.
    const bool exists =
        byAddress ? registry->isExistDevice(address, m_current.port) : registry->isExistDevice(record.did);
    if (exists) {
        app->showTips(tr("Save failed for the device already exists!"));
        return;
    }
    if (!registry->addDevice(record)) {
        app->showTips(tr("Save failed!"));
        return;
    }
    // With any other answer the dialog stays open and keeps its entries, ready for the next
    // device.
    if (TQ_AppManager::showQuestionBox(tr("Save Success, Do you want close the dialog?")) == QMessageBox::Ok)
        accept();
}

// ---- QR code

void TQ_AddDeviceDlg::slot_btnMakeQRClicked()
{
    ShowMakeQRImageDlg(m_currentDid);
}

void TQ_AddDeviceDlg::ShowMakeQRImageDlg(const QString &text)
{
    auto *dialog = new ZELQRDialog(this, text);
    dialog->setFixedSize(350, 350);
    // Not modal, so the dialog behind it stays usable. The pointer is kept so that
    // releaseSearchLibrary can dispose of the window.
    dialog->setModal(false);
    dialog->show();
    m_pQRDlg = dialog;
}

// ---- network settings

void TQ_AddDeviceDlg::slot_btnModifyIPClicked()
{
    ui->tabWidget_lanSearch->setCurrentIndex(SearchIp);
    // Page 1 holds the network fields; a click on a tab goes back to page 0 with the device
    // details.
    ui->stackedWidget_IP_right->setCurrentIndex(1);
}

void TQ_AddDeviceDlg::fillNetworkPage()
{
    ui->lineEdit_ipset_Username->setText(m_current.user);
    ui->lineEdit_ipset_Password->setText(m_current.password);
    ui->lineEdit_ipset_IP->setText(m_current.address);
    ui->lineEdit_ipset_SubnetMask->setText(m_current.mask);
    ui->lineEdit_ipset_Gateway->setText(m_current.gateway);
    ui->lineEdit_ipset_DNS1->setText(m_current.dns1);
    ui->lineEdit_ipset_DNS2->setText(m_current.dns2);
    ui->lineEdit_ipset_HttpPort->setText(QString::number(m_current.port));
}

void TQ_AddDeviceDlg::slot_checkBoxAutoSetIPChecked(bool bChecked)
{
    m_bAutoIP = bChecked;
    // With automatic addressing only the address fields are locked. Port, user name and password
    // stay open because they are sent in either case.
    for (QLineEdit *edit : {ui->lineEdit_ipset_IP, ui->lineEdit_ipset_SubnetMask, ui->lineEdit_ipset_Gateway,
                            ui->lineEdit_ipset_DNS1, ui->lineEdit_ipset_DNS2})
        edit->setEnabled(!bChecked);
}

void TQ_AddDeviceDlg::slot_btnSetIPSaveClicked()
{
    if (TQ_AppManager::showQuestionBox(tr("Do you sure to setting the device information?")) != QMessageBox::Ok)
        return;
    applyNetworkSettings();
}

// Checks all the fields, builds a request from the record of the clicked device, sends it and
// starts the wait for the answer. Nothing happens without a valid selection, for example right
// after a new search.
void TQ_AddDeviceDlg::applyNetworkSettings()
{
    if (!m_selectedIpIndex.isValid() || m_selectedIpIndex.row() >= m_ipResults.size())
        return;
    TQ_AppManager *app = TQ_AppManager::getInstance();
    const QString ip = ui->lineEdit_ipset_IP->text();
    const QString mask = ui->lineEdit_ipset_SubnetMask->text();
    const QString gateway = ui->lineEdit_ipset_Gateway->text();
    const QString dns1 = ui->lineEdit_ipset_DNS1->text();
    const QString dns2 = ui->lineEdit_ipset_DNS2->text();
    const QString portText = ui->lineEdit_ipset_HttpPort->text();
    const QString user = ui->lineEdit_ipset_Username->text();
    const QString password = ui->lineEdit_ipset_Password->text();

    if (!entryrules::isStrictIPv4(ip)) {
        app->showTips(tr("IP input invalid!"));
        return;
    }
    if (!entryrules::isContiguousMask(mask)) {
        app->showTips(tr("Subnet mask input invalid!"));
        return;
    }
    // An empty gateway or DNS pair is only worth a tip; a malformed one stops.
    if (gateway.isEmpty()) {
        app->showTips(tr("Gateway input invalid!"));
    } else if (!entryrules::isStrictIPv4(gateway)) {
        app->showTips(tr("Gateway input invalid!"));
        return;
    }
    // Either DNS field may be empty on its own; only an entry that is filled in and malformed
    // stops the update.
    const bool dns1Bad = !dns1.isEmpty() && !entryrules::isStrictIPv4(dns1);
    const bool dns2Bad = !dns2.isEmpty() && !entryrules::isStrictIPv4(dns2);
    if (dns1Bad || dns2Bad) {
        app->showTips(tr("DNS input invalid!"));
        return;
    }
    if (dns1.isEmpty() && dns2.isEmpty())
        app->showTips(tr("DNS input invalid!"));
    if (!entryrules::isValidPort(portText)) {
        app->showTips(tr("The port must be between 1 and 65535!"));
        return;
    }
    if (!entryrules::fitsUtf8(user, entryrules::kUpdateTextBytes) ||
        !entryrules::fitsUtf8(password, entryrules::kUpdateTextBytes)) {
        app->showTips(tr("The user name and the password may have at most 63 bytes!"));
        return;
    }

    const SCH_SEARCH_RESP &found = m_ipResults.at(m_selectedIpIndex.row());
    const int port = portText.trimmed().toInt();
    // Compared with the port the device reported when it was found. The result decides the update
    // mask for one device type and later which success message is shown.
    const bool portChanged = port != found.httpPort;
    // Starting from a copy keeps the fields that the device reported about itself; only the
    // settings to be changed are written over it.
    SCH_SEARCH_RESP request = found;
    request.kind = SCH_KIND_UPDATE_REQUEST;
    putText(request.user, user);
    putText(request.password, password);
    request.updateMask = SCH_UPDATE_NETWORK | SCH_UPDATE_HTTP_PORT;
    request.httpPort = static_cast<quint16>(port);
    // With DHCP the address fields in the request keep the values from the search, and what the
    // page shows is not copied.
    if (m_bAutoIP) {
        request.dhcp = 1;
    } else {
        request.dhcp = 0;
        putText(request.ip, ip);
        putText(request.mask, mask);
        putText(request.gateway, gateway);
        putText(request.dns1, dns1);
        putText(request.dns2, dns2);
    }
    // This type is sent the port flag only for a real change: found with port 80 and saved with
    // 80, the mask is SCH_UPDATE_NETWORK alone. Other types get both flags each time.
    if (request.type == SCH_TYPE_M)
        request.updateMask = portChanged ? (SCH_UPDATE_NETWORK | SCH_UPDATE_HTTP_PORT) : SCH_UPDATE_NETWORK;
    const int sent = SCH_Update(&request);
    // The request held the typed password, so it is wiped as soon as the call has returned.
    std::memset(request.password, 0, sizeof request.password);
    // The request was refused at once, so no answer is awaited and the timer does not start.
    if (sent != 0) {
        TQ_AppManager::showInformationBox(tr("Set up the device information failed!") + QLatin1Char('\n') +
                                          resultText(sent));
        return;
    }
    // Starting the wait after sending loses no answer: the callback only queues its result, and
    // that cannot be handled before this method has returned.
    awaitUpdateResult(found, portChanged);
}

void TQ_AddDeviceDlg::awaitUpdateResult(const SCH_SEARCH_RESP &record, bool portChanged)
{
    // A copy is kept because a new search may empty m_ipResults before the answer arrives.
    // Starting the timer again for a second update begins a fresh five seconds.
    m_updatedRecord = record;
    std::memset(m_updatedRecord.password, 0, sizeof m_updatedRecord.password);
    m_bPortChanged = portChanged;
    m_updateTimer.start();
}

QString TQ_AddDeviceDlg::resultText(int result)
{
    // A code without a case gives an empty text, so the message box then shows only its general
    // first line.
    switch (result) {
    case 0:
        return tr("Succeed!");
    case SCH_ERR_NOT_INITIALIZED:
        return tr("No initialized!");
    case SCH_ERR_PARAM:
        return tr("param invalid!");
    case SCH_ERR_AUTH:
        return tr("Username or password wrong!");
    case SCH_ERR_NEED_AUTH:
        return tr("Need authentication!");
    case SCH_ERR_NO_ADAPTER:
        return tr("No net adapter!");
    case SCH_ERR_GET_ADAPTER:
        return tr("Get adapter failed!");
    case SCH_ERR_SOCKET:
        return tr("Create sockect failed!");
    default:
        return QString();
    }
}

void TQ_AddDeviceDlg::slot_SetDeviceInfoFinished(int nResult)
{
    // Only the first answer to an update that is still awaited is shown.
    if (!m_updateTimer.isActive())
        return;
    // Stopping the timer ends the wait, so a second answer to the same request is dropped by the
    // check above.
    m_updateTimer.stop();
    if (nResult != 0) {
        TQ_AppManager::showInformationBox(tr("Set up the device information failed!") + QLatin1Char('\n') +
                                          resultText(nResult));
        return;
    }
    const int type = m_updatedRecord.type;
    // Decides whether to show the restart countdown. SCH_TYPE_M gets it only when the port
    // changed, SCH_TYPE_X does not get it, and other types do. An SCH_TYPE_M device whose port
    // stayed at 80 therefore gets the plain success message.
    if ((type == SCH_TYPE_M && m_bPortChanged) || (type != SCH_TYPE_M && type != SCH_TYPE_X))
        ShowProgressDlg();
    else
        TQ_AppManager::showInformationBox(tr("Successfully set up the device information!"));
}

void TQ_AddDeviceDlg::slot_updateTimedOut()
{
    // The single-shot timer is no longer active at this point, so an answer that arrives later is
    // ignored and cannot contradict this message.
    TQ_AppManager::showInformationBox(tr("Set up the device information failed!") + QLatin1Char('\n') +
                                      tr("The device did not answer."));
}

void TQ_AddDeviceDlg::ShowProgressDlg()
{
    // A countdown left from an earlier update is stopped and deleted first, so only one is on
    // screen and the pointer refers to the new one.
    if (m_pWaitDlg) {
        m_pWaitDlg->stopCountdown();
        m_pWaitDlg->hide();
        delete m_pWaitDlg;
    }
    m_pWaitDlg = new ZELWaitDialog(this);
    m_pWaitDlg->setTipText(tr("Set up information successfully!") + QLatin1Char('\n') +
                           tr("Device is restarting...,Please try again later."));
    m_pWaitDlg->setModal(true);
    m_pWaitDlg->startCountdown(m_countdownIntervalMs, 38);
    m_pWaitDlg->show();
}

// ---- language

void TQ_AddDeviceDlg::retranslateTexts()
{
    // Resets every text to the one in the form file, so the texts that the code sets itself have
    // to follow it.
    ui->retranslateUi(this);
    setWindowTitle(tr("Add Devices"));
    ui->comboBox_edit_camereType->setItemText(0, tr("P2P"));
    ui->comboBox_edit_camereType->setItemText(1, tr("No P2P"));
    ui->pushButton_showPwd->setText(QString());
    // The caption depends on the form mode, which the form file does not know.
    ui->label_edit_DID->setText(m_formMode == FormAddress ? tr("DDNS/IP") : tr("DID"));
    // Five columns mean that a search has set the table up. Before that the model has no columns,
    // and setting labels would create them.
    if (m_didModel->columnCount() == 5)
        m_didModel->setHorizontalHeaderLabels(
            {tr("Device name"), tr("IP address"), tr("Http port"), tr("Mac address"), tr("Series")});
    if (m_ipModel->columnCount() == 5)
        m_ipModel->setHorizontalHeaderLabels(
            {tr("Device Name"), tr("IP Address"), tr("Http Port"), tr("Mac Address"), tr("Series")});
}

void TQ_AddDeviceDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    QDialog::changeEvent(event);
}
