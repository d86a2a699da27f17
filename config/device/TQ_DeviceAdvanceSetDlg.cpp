/*
 * Ties six page widgets to six buttons through one number: a Page value is the page's position in
 * the stack, its button's place in the button array and the argument of slotShowPage. A button
 * press goes through requestAndShow, which sends the request first and then turns the page, so a
 * page can be in view before its answer has come; nothing here waits for or reads a reply. Two
 * pages can also ask for the window to be closed, one at once and one after a delay.
 */
#include "TQ_DeviceAdvanceSetDlg.h"

#include "ui_TQ_DeviceAdvanceSetDlg.h"

#include "TQ_DAS_DeviceInfoWnd.h"
#include "TQ_DAS_OtherSetWnd.h"
#include "TQ_DAS_SDCardSetWnd.h"
#include "TQ_DAS_TimeSetWnd.h"
#include "TQ_DAS_UserSetWnd.h"
#include "TQ_DAS_WiFiSetWnd.h"
#include "app/TQ_AppManager.h"
#include "device/TQ_Camera.h"
#include "session/device_messages.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>

TQ_DeviceAdvanceSetDlg::TQ_DeviceAdvanceSetDlg(TQ_Camera *camera, QWidget *parent)
    : TQ_PlainEventDlg(parent), ui(new Ui::TQ_DeviceAdvanceSetDlg), m_pCamera(camera)
{
    ui->setupUi(this);
    setWindowTitle(tr("Advanced Settings"));
    // The camera may be null: the window and its pages are still built, and just the requests are
    // left out.
    if (m_pCamera)
        m_pCamera->doAction(TQ_Action::GetCameraParams, nullptr);
    // Has to come before markCurrentButton below, which reads the stack's current index without a
    // null check.
    buildPages();

    // The buttons act on pressed, not clicked, so the page turns when the mouse button goes down,
    // without waiting for its release.
    connect(ui->pushButton_deviceInfo, &QPushButton::pressed, this,
            &TQ_DeviceAdvanceSetDlg::slotBtnDeviceStatusClicked);
    connect(ui->pushButton_TimeSet, &QPushButton::pressed, this, &TQ_DeviceAdvanceSetDlg::slotBtnTimeSetClicked);
    connect(ui->pushButton_UserSet, &QPushButton::pressed, this, &TQ_DeviceAdvanceSetDlg::slotBtnUserSetClicked);
    connect(ui->pushButton_wifiSet, &QPushButton::pressed, this, &TQ_DeviceAdvanceSetDlg::slotBtnWiFiSetClicked);
    connect(ui->pushButton_SDSet, &QPushButton::pressed, this, &TQ_DeviceAdvanceSetDlg::slotBtnSDCardSetClicked);
    connect(ui->pushButton_OtherSet, &QPushButton::pressed, this, &TQ_DeviceAdvanceSetDlg::slotBtnOtherSetClicked);

    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "advance_set_dlg.css", true);
    // Replaces the whole set of window flags, including what the base constructor may have set. It
    // is done before the window is first shown, because changing flags hides a visible window.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    markCurrentButton();
    if (m_pCamera)
        m_pCamera->doAction(TQ_Action::GetUsers, nullptr);
}

TQ_DeviceAdvanceSetDlg::~TQ_DeviceAdvanceSetDlg()
{
    m_pCamera = nullptr;
    // The pages are also children in the widget tree. Deleting them here takes them out of it, so
    // the base destructor doesn't delete them a second time.
    delete m_pDeviceInfoWnd;
    delete m_pSDCardSetWnd;
    delete m_pTimeSetWnd;
    delete m_pWiFiSetWnd;
    delete m_pUserSetWnd;
    delete m_pOtherSetWnd;
    // Frees just the structure of pointers; the form's widgets are children of the dialog and go
    // with the base class.
    delete ui;
}

void TQ_DeviceAdvanceSetDlg::buildPages()
{
    m_pStackedWidget = new QStackedWidget(this);
    if (!m_pDeviceInfoWnd)
        m_pDeviceInfoWnd = new TQ_DAS_DeviceInfoWnd(m_pCamera, this);
    if (!m_pTimeSetWnd)
        m_pTimeSetWnd = new TQ_DAS_TimeSetWnd(m_pCamera, this);
    if (!m_pUserSetWnd)
        m_pUserSetWnd = new TQ_DAS_UserSetWnd(m_pCamera, this);
    if (!m_pWiFiSetWnd)
        m_pWiFiSetWnd = new TQ_DAS_WiFiSetWnd(m_pCamera, this);
    if (!m_pSDCardSetWnd)
        m_pSDCardSetWnd = new TQ_DAS_SDCardSetWnd(m_pCamera, this);
    if (!m_pOtherSetWnd)
        m_pOtherSetWnd = new TQ_DAS_OtherSetWnd(m_pCamera, this);
    connect(m_pUserSetWnd, &TQ_DAS_UserSetWnd::sig_setUseInfoSucced, this,
            &TQ_DeviceAdvanceSetDlg::slot_setUseInfoSucced);
    connect(m_pOtherSetWnd, &TQ_DAS_OtherSetWnd::sig_quitSetDialog, this, &TQ_DeviceAdvanceSetDlg::slot_quitSetDialog);

    // The order of these calls must follow the Page enum, because pages are chosen by number:
    // WiFiPage is 3, so the Wi-Fi page has to be the fourth one added.
    m_pStackedWidget->addWidget(m_pDeviceInfoWnd);
    m_pStackedWidget->addWidget(m_pTimeSetWnd);
    m_pStackedWidget->addWidget(m_pUserSetWnd);
    m_pStackedWidget->addWidget(m_pWiFiSetWnd);
    m_pStackedWidget->addWidget(m_pSDCardSetWnd);
    m_pStackedWidget->addWidget(m_pOtherSetWnd);
    // The layout installs itself on widget_right, and adding the stack to it moves the stack from
    // the dialog to that widget.
    auto *layout = new QHBoxLayout(ui->widget_right);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pStackedWidget);
    m_pStackedWidget->setCurrentIndex(DeviceInfoPage);
}

void TQ_DeviceAdvanceSetDlg::slotShowPage(int index)
{
    // Index 5 (OtherPage) is the last one let through; 6 is PageCount and is refused with the
    // shown page left as it is.
    if (index < 0 || index >= PageCount || !m_pStackedWidget)
        return;
    m_pStackedWidget->setCurrentIndex(index);
    markCurrentButton();
}

// The style sheet marks the shown page's button by its "current" property.
void TQ_DeviceAdvanceSetDlg::markCurrentButton()
{
    // Listed in Page order. A value added to the enum without a button here would leave a null
    // pointer at the end, which the loop below would use.
    QPushButton *const buttons[PageCount] = {ui->pushButton_deviceInfo, ui->pushButton_TimeSet,
                                             ui->pushButton_UserSet,    ui->pushButton_wifiSet,
                                             ui->pushButton_SDSet,      ui->pushButton_OtherSet};
    for (int i = 0; i < PageCount; ++i) {
        QPushButton *button = buttons[i];
        button->setProperty("current", i == m_pStackedWidget->currentIndex());
        // Qt matches property selectors when a widget is polished, so the changed property shows
        // only after this unpolish and polish.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

void TQ_DeviceAdvanceSetDlg::requestAndShow(int op, int page)
{
    // Without a camera the page doesn't turn either; slotShowPage called directly still works.
    if (!m_pCamera)
        return;
    m_pCamera->doAction(op, nullptr);
    slotShowPage(page);
}

void TQ_DeviceAdvanceSetDlg::slotBtnDeviceStatusClicked()
{
    requestAndShow(TQ_Action::GetDeviceStatus, DeviceInfoPage);
}

void TQ_DeviceAdvanceSetDlg::slotBtnTimeSetClicked()
{
    requestAndShow(TQ_Action::GetTime, TimePage);
}

void TQ_DeviceAdvanceSetDlg::slotBtnUserSetClicked()
{
    requestAndShow(TQ_Action::GetUsers, UserPage);
}

void TQ_DeviceAdvanceSetDlg::slotBtnWiFiSetClicked()
{
    requestAndShow(TQ_Action::GetWiFi, WiFiPage);
}

void TQ_DeviceAdvanceSetDlg::slotBtnSDCardSetClicked()
{
    requestAndShow(TQ_Action::GetSDCard, SDCardPage);
}

void TQ_DeviceAdvanceSetDlg::slotBtnOtherSetClicked()
{
    requestAndShow(TQ_Action::GetCameraParams, OtherPage);
}

void TQ_DeviceAdvanceSetDlg::slot_setUseInfoSucced()
{
    // Closes two seconds after the success. With this as the context object, the call is dropped
    // if the dialog is destroyed before then.
    QTimer::singleShot(2000, this, &TQ_DeviceAdvanceSetDlg::slot_relayClose);
}

void TQ_DeviceAdvanceSetDlg::slot_relayClose()
{
    close();
}

void TQ_DeviceAdvanceSetDlg::slot_quitSetDialog()
{
    close();
}

void TQ_DeviceAdvanceSetDlg::retranslateTheUI()
{
    setWindowTitle(tr("Advanced Settings"));
    ui->pushButton_deviceInfo->setText(tr("Device Info"));
    ui->pushButton_TimeSet->setText(tr("Time Set"));
    ui->pushButton_UserSet->setText(tr("User Set"));
    ui->pushButton_wifiSet->setText(tr("WiFi Set"));
    ui->pushButton_SDSet->setText(tr("SD/TF Set"));
    ui->pushButton_OtherSet->setText(tr("Other Set"));
}

void TQ_DeviceAdvanceSetDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    // Nothing is skipped by naming CCustomizedDlg: TQ_PlainEventDlg has no changeEvent of its own.
    CCustomizedDlg::changeEvent(event);
}
