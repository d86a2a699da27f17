/*
 * Shows the camera's WiFi settings and sends changes to it. A stored or newly received record is
 * decoded into member values, and updateTheUI copies those to the widgets; a click on a scan row
 * feeds the same members. Test and save share sendWiFiInfo, which checks the input, patches the
 * record and sends a copy of it. Replies for the record, for a set and for a scan all arrive in
 * slot_recevieMsgCallBack. The auth and mode numbers double as combo box indexes, so the text
 * lists must keep the order of the device's values.
 */
#include "TQ_DAS_WiFiSetWnd.h"

#include "ui_TQ_DAS_WiFiSetWnd.h"

#include "TQ_AccountInput.h"
#include "TQ_SettingsPageLink.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "device/messages/TQ_FieldCodec.h"
#include "ui/framework/TQ_PasswordButton.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>
#include <QEvent>

namespace {

// Further key texts and words the device takes as empty in a set.
constexpr int kClearedWords[] = {TQ_WiFiInfo::OffReserved148, TQ_WiFiInfo::OffReserved152, TQ_WiFiInfo::OffReserved668,
                                 TQ_WiFiInfo::OffReserved672, TQ_WiFiInfo::OffReserved676, TQ_WiFiInfo::OffReserved680};
constexpr int kClearedKeyTexts[] = {TQ_WiFiInfo::OffWepKey2, TQ_WiFiInfo::OffWepKey3, TQ_WiFiInfo::OffWepKey4};

// A range test, so it relies on the WPA types having consecutive values, with AuthWpaPskAes lowest
// and AuthWpa2PskTkip highest.
bool isWpa(int auth)
{
    return auth >= TQ_WiFiInfo::AuthWpaPskAes && auth <= TQ_WiFiInfo::AuthWpa2PskTkip;
}

} // namespace

// The record starts as kSize zero bytes and is replaced by the cached reply when a camera is
// given. The cached values fill the page at once, while the GetWiFi request asks for current ones.
TQ_DAS_WiFiSetWnd::TQ_DAS_WiFiSetWnd(TQ_Camera *camera, QWidget *parent)
    : QWidget(parent), ui(new Ui::TQ_DAS_WiFiSetWnd), m_pCamera(camera),
      m_link(new TQ_SettingsPageLink(camera, this, TQ_SettingsPageLink::Refresh::Queued)),
      m_record(TQ_WiFiInfo::kSize, '\0')
{
    ui->setupUi(this);
    // Protocol names: shown as they are.
    m_authTexts =
        QStringList{QStringLiteral("WEP-NONE"),     QStringLiteral("WEP"),          QStringLiteral("WPA-PSK AES"),
                    QStringLiteral("WPA-PSK TKIP"), QStringLiteral("WPA2-PSK AES"), QStringLiteral("WPA2-PSK TKIP")};
    m_modeTexts = QStringList{QStringLiteral("infra"), QStringLiteral("adhoc")};
    // Each entry's position is the auth value stored in the record, so inserting or reordering
    // texts would change what is sent.
    ui->comboBox_author_p2p->addItems(m_authTexts);
    ui->comboBox_encrypt_p2p->addItems(m_modeTexts);

    ui->tableView_wifiList_p2p->setModel(&m_model);
    setHeaders({tr("SSID"), tr("Encryption Type"), tr("Signal Strength")});
    ui->tableView_wifiList_p2p->setShowGrid(false);
    ui->tableView_wifiList_p2p->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableView_wifiList_p2p->setSelectionBehavior(QAbstractItemView::SelectRows);

    if (m_pCamera) {
        m_record = m_pCamera->cachedReply(TQ_Msg::WiFi);
        loadStoredValues();
        m_pCamera->doAction(TQ_Action::GetWiFi, nullptr);
        const int s = series();
        ui->pushButton_test_p2p->setVisible(s != TQ_DeviceSeries::L && s != TQ_DeviceSeries::M);
    }
    hidePassword();

    // Queued, so the widgets are refreshed after the emitting handler has returned, not in the
    // middle of it.
    connect(this, &TQ_DAS_WiFiSetWnd::sig_update, this, &TQ_DAS_WiFiSetWnd::updateTheUI, Qt::QueuedConnection);
    connect(this, &TQ_DAS_WiFiSetWnd::sig_showTip, this, &TQ_DAS_WiFiSetWnd::slot_showTip, Qt::QueuedConnection);
    connect(ui->pushButton_search_p2p, &QPushButton::pressed, this, &TQ_DAS_WiFiSetWnd::slot_btnSearchClicked);
    connect(ui->pushButton_refresh_p2p, &QPushButton::pressed, this, &TQ_DAS_WiFiSetWnd::slot_btnRefreshClicked);
    connect(ui->pushButton_test_p2p, &QPushButton::pressed, this, &TQ_DAS_WiFiSetWnd::slot_btnTestClicked);
    connect(ui->pushButton_save_p2p, &QPushButton::pressed, this, &TQ_DAS_WiFiSetWnd::slot_btnSaveClicked);
    connect(ui->pushButton_showPwd, &QPushButton::pressed, this, &TQ_DAS_WiFiSetWnd::slot_showPwd);
    connect(ui->tableView_wifiList_p2p, &QTableView::clicked, this, &TQ_DAS_WiFiSetWnd::slot_tableViewRowClicked);
    connect(ui->tableView_wifiList_p2p, &QTableView::doubleClicked, this,
            &TQ_DAS_WiFiSetWnd::slot_tableViewRowDoubleClicked);
    // Connected after the lists are filled: adding the first entry selects index 0, and that
    // change would otherwise be written into m_authIndex.
    connect(ui->comboBox_author_p2p, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TQ_DAS_WiFiSetWnd::slot_comboxAuthorIndexChanged);
    connect(ui->comboBox_encrypt_p2p, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TQ_DAS_WiFiSetWnd::slot_comboxEncrptyIndexChanged);
    connect(m_link, &TQ_SettingsPageLink::reply, this, &TQ_DAS_WiFiSetWnd::slot_recevieMsgCallBack);

    updateTheUI();
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "advanceset_wifiset.css", true);
    // The mode stays hidden, yet m_modeIndex is still taken from the record or a clicked scan row
    // and goes out with each set.
    ui->label_encrypt_p2p->hide();
    ui->comboBox_encrypt_p2p->hide();
}

// Frees the struct of widget pointers; the widgets themselves are children of the page and are
// deleted by QWidget.
TQ_DAS_WiFiSetWnd::~TQ_DAS_WiFiSetWnd()
{
    delete ui;
}

int TQ_DAS_WiFiSetWnd::series() const
{
    return m_pCamera ? m_pCamera->getDeviceInfo().reserve2 : 0;
}

// clear() drops the header texts and columns along with the rows, so both have to be set up again
// each time.
void TQ_DAS_WiFiSetWnd::setHeaders(const QStringList &labels)
{
    m_model.clear();
    m_model.setColumnCount(3);
    m_model.setHorizontalHeaderLabels(labels);
}

// A record that does not decode leaves the members as they were, so the page goes on showing the
// previous values.
void TQ_DAS_WiFiSetWnd::loadStoredValues()
{
    TQ_WiFiInfo info;
    if (!TQ_WiFiInfo::decode(m_record.constData(), m_record.size(), &info))
        return;
    m_ssidText = info.ssid;
    // The key of the type the camera uses; a WEP network keeps its key in the WEP field.
    if (info.auth == TQ_WiFiInfo::AuthWep)
        m_passwordText = QString::fromUtf8(info.wepKey);
    else if (isWpa(info.auth))
        m_passwordText = QString::fromUtf8(info.wpaKey);
    else
        m_passwordText.clear();
    // Kept as received, even when the value has no entry in the combo box.
    m_authIndex = info.auth;
    m_enabled = info.enabled;
    m_modeIndex = info.mode;
}

// Copies the members to the widgets, replacing what the fields held. Setting a combo box index
// calls its slot, which writes the same number back, so no loop arises.
void TQ_DAS_WiFiSetWnd::updateTheUI()
{
    if (m_enabled != 0)
        ui->radioButton_WiFi_Open->setChecked(true);
    else
        ui->radioButton_WiFi_Close->setChecked(true);
    ui->lineEdit_SSID_p2p->setText(m_ssidText);
    ui->lineEdit_secretKey->setText(m_passwordText);
    // With six texts the indexes 0 to 5 are accepted. For a value such as 6 the box keeps its
    // selection and m_authIndex keeps the 6.
    if (m_authIndex >= 0 && m_authIndex < m_authTexts.size())
        ui->comboBox_author_p2p->setCurrentIndex(m_authIndex);
    if (m_modeIndex >= 0 && m_modeIndex < m_modeTexts.size())
        ui->comboBox_encrypt_p2p->setCurrentIndex(m_modeIndex);
    ui->label_author_p2p->setText(tr("Encryption Type"));
    slot_resizeUI();
}

void TQ_DAS_WiFiSetWnd::slot_resizeUI()
{
    // A table 600 wide gives w = 200 and columns of 200, 220 and 210. At 300 the third would be
    // 100, so the minimum of 120 applies and the columns become 120, 140 and 130.
    const int w = qMax(120, ui->tableView_wifiList_p2p->width() / 3);
    ui->tableView_wifiList_p2p->setColumnWidth(0, w);
    ui->tableView_wifiList_p2p->setColumnWidth(1, w + 20);
    ui->tableView_wifiList_p2p->setColumnWidth(2, w + 10);
}

QString TQ_DAS_WiFiSetWnd::getAuthorTypeDescribe(int index) const
{
    // value() returns an empty string for an index outside the list, so a scan item with an
    // unknown type gets a blank cell.
    return m_authTexts.value(index);
}

void TQ_DAS_WiFiSetWnd::slot_btnSearchClicked()
{
    if (!m_pCamera)
        return;
    if (m_link->mayChange())
        m_pCamera->doAction(TQ_Action::ScanWiFi, nullptr);
}

void TQ_DAS_WiFiSetWnd::slot_btnRefreshClicked()
{
    if (!m_pCamera)
        return;
    if (m_link->mayChange())
        m_pCamera->doAction(TQ_Action::GetWiFi, nullptr);
}

void TQ_DAS_WiFiSetWnd::slot_btnTestClicked()
{
    // Set before sending, because sendWiFiInfo writes it into the record and the reply handler
    // later picks its wording by it.
    m_test = true;
    sendWiFiInfo();
}

void TQ_DAS_WiFiSetWnd::slot_btnSaveClicked()
{
    m_test = false;
    sendWiFiInfo();
}

// Returns the text of the first check that fails, or an empty string when all pass. An SSID of 31
// characters passes and 32 fails; for the password the limit is 20, and an empty one is accepted.
QString TQ_DAS_WiFiSetWnd::inputError(const QString &ssid, const QString &password) const
{
    if (ssid.isEmpty())
        return tr("SSID can not be empty!");
    if (ssid.size() > 31)
        return tr("The WiFi SSID exceeds the maximum number of characters!");
    if (password.size() > 20)
        return tr("The password exceeds the maximum number of characters!");
    if (tq_account::hasQuoteOrAmpersand(ssid))
        return tr("The WiFi SSID cannot contain charracter:") + tq_account::quoteAmpersandSuffix();
    if (tq_account::hasQuoteOrAmpersand(password))
        return tr("The password cannot contain charracter:") + tq_account::quoteAmpersandSuffix();
    return QString();
}

// Input errors are reported before the camera and permission checks, so a bad SSID gives a tip
// even when nothing could be sent.
void TQ_DAS_WiFiSetWnd::sendWiFiInfo()
{
    const QString ssid = ui->lineEdit_SSID_p2p->text();
    const QString password = ui->lineEdit_secretKey->text();
    const QString error = inputError(ssid, password);
    if (!error.isEmpty()) {
        emit sig_showTip(error);
        return;
    }
    m_enabled = ui->radioButton_WiFi_Open->isChecked() ? 1 : 0;
    // The set is built by patching m_record, so it needs a record that came from the device. The
    // null check comes first because the rest is meant for a page with a camera.
    if (!m_pCamera || !m_link->mayChange() || !m_link->hasDeviceRecord(TQ_Msg::WiFi))
        return;

    // Starts from the current record, so fields not written below keep their values.
    tq_record::Writer page(TQ_WiFiInfo::kSize, m_record);
    page.i32(TQ_WiFiInfo::OffEnabled, m_enabled);
    page.utf8(TQ_WiFiInfo::OffSsid, TQ_WiFiInfo::SsidSize, ssid);
    page.u8(TQ_WiFiInfo::OffByte132, 0);
    page.u8(TQ_WiFiInfo::OffTestOnly, m_test ? 1 : 0);
    page.i32(TQ_WiFiInfo::OffMode, m_modeIndex);
    page.i32(TQ_WiFiInfo::OffAuth, m_authIndex);
    page.i32(TQ_WiFiInfo::OffInt144, 0);
    // The password goes into the field that matches the type and the other key field is emptied.
    // With WEP-NONE both are empty, whatever was typed.
    page.utf8(TQ_WiFiInfo::OffWpaKey, TQ_WiFiInfo::WpaKeySize, isWpa(m_authIndex) ? password : QString());
    page.utf8(TQ_WiFiInfo::OffWepKey, TQ_WiFiInfo::WepKeySize,
              m_authIndex == TQ_WiFiInfo::AuthWep ? password : QString());
    m_record = page.result();

    // The extra fields are cleared in a second copy, so m_record retains them as they were.
    tq_record::Writer copy(TQ_WiFiInfo::kSize, m_record);
    for (int off : kClearedWords)
        copy.i32(off, 0);
    // A zero in the first byte is enough to make a zero-terminated text empty.
    for (int off : kClearedKeyTexts)
        copy.u8(off, 0);
    m_pCamera->sendCommand(TQ_Msg::SetWiFi, copy.result());
}

void TQ_DAS_WiFiSetWnd::slot_comboxAuthorIndexChanged(int index)
{
    m_authIndex = index;
}

void TQ_DAS_WiFiSetWnd::slot_comboxEncrptyIndexChanged(int index)
{
    m_modeIndex = index;
}

// Takes over the network's name, type and mode for editing; nothing is sent until test or save is
// pressed. The row number indexes m_rows, which holds the scan items in the same order as the
// table.
void TQ_DAS_WiFiSetWnd::slot_tableViewRowClicked(const QModelIndex &index)
{
    m_lastRow = index.row();
    if (m_lastRow < 0 || m_lastRow >= m_rows.size())
        return;
    const TQ_WiFiScanItem &item = m_rows[m_lastRow];
    m_ssidText = item.ssid;
    m_authIndex = item.auth;
    m_modeIndex = item.mode;
    emit sig_update();
}

void TQ_DAS_WiFiSetWnd::slot_tableViewRowDoubleClicked(const QModelIndex &) {}

void TQ_DAS_WiFiSetWnd::slot_recevieMsgCallBack(QString, int type, QByteArray message, void *)
{
    if (type == TQ_Msg::WiFi) {
        // Read from the camera's cache, as in the constructor, rather than from the message
        // argument.
        m_record = m_pCamera->cachedReply(TQ_Msg::WiFi);
        loadStoredValues();
        emit sig_update();
    } else if (type == TQ_Msg::SetWiFiReply) {
        // Result 0 means success. Test and save are answered by the same message type, so m_test
        // decides which text is shown.
        const bool ok = TQ_SettingsPageLink::setResult(message) == 0;
        QString text = m_test ? (ok ? tr("Test WiFi success!") : tr("Test WiFi failed!"))
                              : (ok ? tr("Set WiFi information to success!") : tr("Set WiFi information failed!"));
        if (ok && series() == TQ_DeviceSeries::L)
            text += QStringLiteral("\n") + tr("Device rebooting,please wait a moment!");
        emit sig_showTip(text);
    } else if (type == TQ_Msg::WiFiScanResult) {
        TQ_WiFiScanResult scan;
        // Decoding comes before clearing, so an unreadable scan result leaves the old list in
        // place.
        if (!TQ_WiFiScanResult::decode(message.constData(), message.size(), &scan))
            return;
        m_rows.clear();
        setHeaders({tr("SSID"), tr("Encryption type"), tr("Signal strength")});
        // The model row and the m_rows entry are added together to keep their indexes equal. The
        // model takes ownership of the cells, and a signal of 70 is shown as "70%".
        for (const TQ_WiFiScanItem &item : scan.items) {
            QList<QStandardItem *> cells{new QStandardItem(item.ssid),
                                         new QStandardItem(getAuthorTypeDescribe(item.auth)),
                                         new QStandardItem(QStringLiteral("%1%").arg(item.signal))};
            for (QStandardItem *cell : cells)
                cell->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            m_model.appendRow(cells);
            m_rows.append(item);
        }
        // Besides the fields, this restores the column widths, which were lost when the model was
        // cleared.
        emit sig_update();
    }
}

// The echo mode, m_passwordHidden and the button state change together here and in slot_showPwd; a
// selected button means the key is masked.
void TQ_DAS_WiFiSetWnd::hidePassword()
{
    ui->lineEdit_secretKey->setEchoMode(QLineEdit::Password);
    m_passwordHidden = true;
    setPasswordButtonSelected(true);
}

void TQ_DAS_WiFiSetWnd::slot_showPwd()
{
    m_passwordHidden = !m_passwordHidden;
    ui->lineEdit_secretKey->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    setPasswordButtonSelected(m_passwordHidden);
}

// The leading :: in the call picks the free helper, which this member's name would otherwise hide.
void TQ_DAS_WiFiSetWnd::setPasswordButtonSelected(bool selected)
{
    ::setPasswordButtonSelected(ui->pushButton_showPwd, selected);
}

void TQ_DAS_WiFiSetWnd::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

void TQ_DAS_WiFiSetWnd::retranslateTheUI()
{
    ui->retranslateUi(this);
}

// Qt delivers LanguageChange when a translator is installed or removed; the base class still
// receives each event.
void TQ_DAS_WiFiSetWnd::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    QWidget::changeEvent(event);
}

void TQ_DAS_WiFiSetWnd::resizeEvent(QResizeEvent *event)
{
    // The column widths are computed from the table's width, so they are worked out again on each
    // resize.
    slot_resizeUI();
    QWidget::resizeEvent(event);
}

void TQ_DAS_WiFiSetWnd::showEvent(QShowEvent *event)
{
    // A key never waits in the clear for the next look at the page.
    hidePassword();
    QWidget::showEvent(event);
}
