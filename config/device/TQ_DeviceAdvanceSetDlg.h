// The advanced settings dialog of one camera: six buttons on the left, each
// asking the camera for its page's record and bringing the page forward.
#pragma once

#include "TQ_PlainEventDlg.h"

class QStackedWidget;
class TQ_Camera;
class TQ_DAS_DeviceInfoWnd;
class TQ_DAS_SDCardSetWnd;
class TQ_DAS_OtherSetWnd;
class TQ_DAS_TimeSetWnd;
class TQ_DAS_UserSetWnd;
class TQ_DAS_WiFiSetWnd;

namespace Ui {
class TQ_DeviceAdvanceSetDlg;
}

class TQ_DeviceAdvanceSetDlg : public TQ_PlainEventDlg {
    Q_OBJECT

public:
    // The values are stack positions from 0 to 5. PageCount must stay last, since it serves as the
    // array size and the upper bound for page numbers.
    enum Page { DeviceInfoPage, TimePage, UserPage, WiFiPage, SDCardPage, OtherPage, PageCount };

    TQ_DeviceAdvanceSetDlg(TQ_Camera *camera, QWidget *parent);
    ~TQ_DeviceAdvanceSetDlg() override;

    // Set once the constructor has run. The stack and the pages below still belong to the dialog,
    // so these pointers end with it.
    QStackedWidget *stack() const { return m_pStackedWidget; }
    TQ_DAS_DeviceInfoWnd *deviceInfoPage() const { return m_pDeviceInfoWnd; }
    TQ_DAS_TimeSetWnd *timePage() const { return m_pTimeSetWnd; }
    TQ_DAS_UserSetWnd *userPage() const { return m_pUserSetWnd; }
    TQ_DAS_WiFiSetWnd *wifiPage() const { return m_pWiFiSetWnd; }
    TQ_DAS_SDCardSetWnd *cardPage() const { return m_pSDCardSetWnd; }
    TQ_DAS_OtherSetWnd *otherPage() const { return m_pOtherSetWnd; }

public slots:
    // Turns the page without asking the camera for anything, unlike the button slots below.
    void slotShowPage(int index);
    void slotBtnDeviceStatusClicked();
    void slotBtnTimeSetClicked();
    void slotBtnUserSetClicked();
    void slotBtnWiFiSetClicked();
    void slotBtnSDCardSetClicked();
    void slotBtnOtherSetClicked();
    void slot_setUseInfoSucced();
    void slot_relayClose();
    void slot_quitSetDialog();
    void retranslateTheUI();

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildPages();
    // op is a TQ_Action value and page a Page value; both are plain ints, so the compiler won't
    // notice if they are swapped.
    void requestAndShow(int op, int page);
    void markCurrentButton();

    Ui::TQ_DeviceAdvanceSetDlg *ui;
    // Not owned, and may be null.
    TQ_Camera *m_pCamera;
    // Left to Qt's parent and child cleanup, while the pages below are deleted by the destructor.
    QStackedWidget *m_pStackedWidget = nullptr;
    TQ_DAS_DeviceInfoWnd *m_pDeviceInfoWnd = nullptr;
    TQ_DAS_TimeSetWnd *m_pTimeSetWnd = nullptr;
    TQ_DAS_UserSetWnd *m_pUserSetWnd = nullptr;
    TQ_DAS_WiFiSetWnd *m_pWiFiSetWnd = nullptr;
    TQ_DAS_SDCardSetWnd *m_pSDCardSetWnd = nullptr;
    TQ_DAS_OtherSetWnd *m_pOtherSetWnd = nullptr;
};
