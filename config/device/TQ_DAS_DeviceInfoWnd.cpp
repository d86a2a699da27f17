/*
 * Shows two decoded camera records, device status and SD card, as text. The constructor paints
 * what is cached and asks the camera for both records again. A matching reply goes through
 * slot_recevieMsgCallBack to slot_reloadDataFromCamera, then sig_update asks the link for a
 * refresh, and the link's refresh signal runs updateTheUI. Only the members are changed on a
 * reply; the widgets wait for that signal.
 */
#include "TQ_DAS_DeviceInfoWnd.h"

#include "ui_TQ_DAS_DeviceInfoWnd.h"

#include "TQ_SettingsPageLink.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "session/device_messages.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>
#include <QEvent>

namespace {

QString dottedQuad(const std::array<std::uint8_t, 4> &a)
{
    return QString::asprintf("%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
}

// Each byte takes two upper-case hex digits with a leading zero, so 10 is printed as "0A".
QString macText(const std::array<std::uint8_t, 6> &m)
{
    return QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
}

} // namespace

TQ_DAS_DeviceInfoWnd::TQ_DAS_DeviceInfoWnd(TQ_Camera *camera, QWidget *parent)
    : QWidget(parent), ui(new Ui::TQ_DAS_DeviceInfoWnd), m_pCamera(camera),
      m_link(new TQ_SettingsPageLink(camera, this, TQ_SettingsPageLink::Refresh::After300ms))
{
    ui->setupUi(this);
    // Fills the members from the cache first, so the page has something to show before the camera
    // answers.
    slot_reloadDataFromCamera();
    if (m_pCamera) {
        // The ID is read once here; later reloads do not touch it.
        m_did = m_pCamera->getDeviceInfo().did;
        m_pCamera->doAction(TQ_Action::GetDeviceStatus, nullptr);
        m_pCamera->doAction(TQ_Action::GetSDCard, nullptr);
        if (m_pCamera->getDeviceInfo().isp2p == 0) {
            for (QWidget *w : QList<QWidget *>{ui->label_p2pVer_title_IP, ui->label_p2pVer_value_IP,
                                               ui->label_p2pVerBulidtime_title_IP, ui->label_p2pVerBulidtime_value_IP})
                w->hide();
        }
        // Filled but never shown.
        for (QWidget *w : QList<QWidget *>{
                 ui->label_vistorNum_title_p2p, ui->label_vistorNum_value_p2p, ui->label_sdcardRecordStatus_title_p2p,
                 ui->label_sdcardRecordStatus_value_p2p, ui->label_sdcardStatus_title_p2p,
                 ui->label_sdcardStatus_value_p2p, ui->label_vistorNum_title_IP, ui->label_vistorNum_value_IP,
                 ui->label_sdRecordStatus_title_IP, ui->label_sdRecordStatus_value_IP, ui->label_sdStatus_title_IP,
                 ui->label_sdStatus_value_IP})
            w->hide();
    }
    // The update goes by way of the link instead of straight to updateTheUI, so the link decides
    // when the page is repainted.
    connect(this, &TQ_DAS_DeviceInfoWnd::sig_update, m_link, &TQ_SettingsPageLink::requestRefresh);
    connect(m_link, &TQ_SettingsPageLink::refresh, this, &TQ_DAS_DeviceInfoWnd::updateTheUI);
    connect(m_link, &TQ_SettingsPageLink::reply, this, &TQ_DAS_DeviceInfoWnd::slot_recevieMsgCallBack);
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "advanceset_deviceinfo.css", true);
    // Paints the cached values now; without this the labels would keep the form's texts until the
    // first refresh.
    updateTheUI();
}

TQ_DAS_DeviceInfoWnd::~TQ_DAS_DeviceInfoWnd()
{
    delete ui;
}

void TQ_DAS_DeviceInfoWnd::slot_reloadDataFromCamera()
{
    if (!m_pCamera)
        return;
    // Read again on each reload, because updateTheUI picks the layout by it.
    m_isP2P = m_pCamera->getDeviceInfo().isp2p != 0;
    const QByteArray status = m_pCamera->cachedReply(TQ_Msg::DeviceStatus);
    TQ_DeviceStatusInfo::decode(status.constData(), status.size(), &m_status);
    const QByteArray card = m_pCamera->cachedReply(TQ_Msg::SDCard);
    TQ_SDCardInfo::decode(card.constData(), card.size(), &m_card);
}

void TQ_DAS_DeviceInfoWnd::slot_recevieMsgCallBack(QString, int type, QByteArray, void *)
{
    if (type != TQ_Msg::SDCard && type != TQ_Msg::DeviceStatus)
        return;
    // Both records are decoded again whichever of the two replies came, so the handler need not
    // tell them apart.
    slot_reloadDataFromCamera();
    emit sig_update();
}

// With 1024 free and 4096 in total the untranslated text is "free capacity:1024MB,Total
// capacity:4096MB".
QString TQ_DAS_DeviceInfoWnd::capacityText() const
{
    return QStringLiteral("%1:%2MB,%3:%4MB")
        .arg(tr("free capacity"))
        .arg(m_card.freeMB)
        .arg(tr("Total capacity"))
        .arg(m_card.totalMB);
}

QString TQ_DAS_DeviceInfoWnd::recordStatusText() const
{
    const QString schedule =
        m_card.planChoice != 0 ? tr("Scheduled video available") : tr("Scheduled video is not available");
    const QString coverage =
        m_card.planOn != 0 ? tr("Video coverage is not available") : tr("Video coverage available");
    QString channel;
    switch (m_card.recordChannel) {
    case TQ_SDCardInfo::RecordChannel1080P:
        channel = tr("Video channel") + ":" + "1080P";
        break;
    case TQ_SDCardInfo::RecordChannel640P:
        channel = tr("Video Channel") + ":" + "640P";
        break;
    case TQ_SDCardInfo::RecordChannel320P:
        channel = tr("Video Channel") + ":" + "320P";
        break;
    // An unlisted channel leaves the last part empty, so the text then ends with the comma after
    // the coverage part.
    default:
        break;
    }
    return schedule + "," + coverage + "," + channel;
}

void TQ_DAS_DeviceInfoWnd::updateTheUI()
{
    // The connection state is asked for at each repaint, not taken from the records; without a
    // camera the last value stays.
    if (m_pCamera)
        m_connectStatus = m_pCamera->getStatus(TQ_Camera::KindConnection);
    const bool online = m_connectStatus == TQ_Camera::kStatusOnline;
    const QString network = online ? tr("Online") : tr("Offline");
    // Not a real count: it is 1 while this connection is online and 0 otherwise.
    const QString visitors = online ? QStringLiteral("1") : QStringLiteral("0");
    const QString mac = macText(m_status.mac);
    // Only the page that is brought to the front is filled; the other one keeps its old texts.
    if (m_isP2P) {
        ui->stackedWidget->setCurrentWidget(ui->page);
        ui->label_did_value_p2p->setText(m_did);
        ui->label_macAddress_value_p2p->setText(mac);
        ui->label_networkStatus_value_p2p->setText(network);
        ui->label_P2PBuildTime_value_p2p->setText(m_status.p2pBuildTime);
        ui->label_P2PVersion_value_p2p->setText(m_status.p2pVersion);
        ui->label_systemFirmVersion_value_p2p->setText(m_status.systemFirmwareVersion);
        ui->label_sdcardRecordStatus_value_p2p->setText(recordStatusText());
        ui->label_sdcardStatus_value_p2p->setText(capacityText());
        ui->label_vistorNum_value_p2p->setText(visitors);
    } else {
        ui->stackedWidget->setCurrentWidget(ui->page_2);
        ui->label_networkStatus_value_IP->setText(network);
        ui->label_MACAddress_value_IP->setText(mac);
        ui->label_WiFiMACAddress_value_IP->setText(dottedQuad(m_status.address1));
        ui->label_DDNS_value_IP->setText(dottedQuad(m_status.address2));
        ui->label_systemFirmVer_IP_value->setText(m_status.systemFirmwareVersion);
        ui->label_sdRecordStatus_value_IP->setText(recordStatusText());
        ui->label_sdStatus_value_IP->setText(capacityText());
        ui->label_vistorNum_value_IP->setText(visitors);
    }
}

// Renews the fixed texts only. A caller has to run updateTheUI afterwards to put the values back,
// as changeEvent does.
void TQ_DAS_DeviceInfoWnd::retranslateTheUI()
{
    ui->retranslateUi(this);
}

void TQ_DAS_DeviceInfoWnd::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

void TQ_DAS_DeviceInfoWnd::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateTheUI();
        updateTheUI(); // the form's text step empties the values
    }
    QWidget::changeEvent(event);
}
