// The playback page: on the left a camera tree, the media or record type and
// a calendar for local files and for SD-card records; on the right the
// snapshot list, the local recording list or the SD-card panel.
#pragma once

#include "ui/framework/CCustomizedWidget.h"

#include <QLocale>

namespace Ui {
class TQ_PlayBackWnd;
}
class CDeviceTree;
class CPictureViewer;
class QCalendarWidget;
class TQLocalRecordListWgt;
class TQSDCardRecordPlayer;
class TQ_Camera;

class TQ_PlayBackWnd : public CCustomizedWidget {
    Q_OBJECT
public:
    explicit TQ_PlayBackWnd(QWidget *parent = nullptr);
    ~TQ_PlayBackWnd() override;

    Ui::TQ_PlayBackWnd *form() const { return ui; }
    // How often the trees were rebuilt (the main window's tests count them).
    int updateCount() const { return m_updateCount; }
    CDeviceTree *localTree() const { return m_localTree; }
    CDeviceTree *sdTree() const { return m_sdTree; }
    CPictureViewer *pictureViewer() const;
    TQLocalRecordListWgt *recordList() const;
    TQSDCardRecordPlayer *sdPlayer() const;
    QString day() const { return m_day; }
    QString pictureFolder() const { return m_pictureFolder; }
    int mediaType() const { return m_mediaType; }
    int sdRecordType() const { return m_sdRecordType; }

    // The calendars' language for an interface language; false for a value
    // the table does not know.
    static bool calendarLanguage(int languageType, QLocale::Language *language);

signals:
    void sig_searchLocalPicture(QString folder, QString day);
    void sig_searchLocalPicture(QString day);

public slots:
    void slot_showTip(QString text);
    void retranslateTheUI();
    void slot_updateDeviceList();
    void slot_initCalendar();
    void slot_initCalendarToPreMonth();
    void slot_leftPressed_device(TQ_Camera *camera, void *pUser);
    void slot_leftPressed_device_sd(TQ_Camera *camera, void *pUser);
    void slot_btnLocalRecordClicked();
    void slot_btnSDCardRecordClicked();
    void slot_btnYunRecordClicked();
    void slot_btnLoginClicked() {}
    void slot_btnYunRecordSearchClicked() {}
    void slot_tabClicked(int index);
    void slot_localRecordCalenderWidgetClicked(const QDate &date);
    void slot_sdRecordCalenderWidgetClicked(const QDate &date);
    void slot_radioBtnVideoClicked(bool on);
    void slot_radioBtnPictureClicked(bool on);
    void slot_radioBtnSDRecordPlanClicked(bool on);
    void slot_radioBtnSDRecordAlarmClicked(bool on);
    void slot_reloadRecordFiles();

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    CDeviceTree *makeTree(QWidget *container);
    void connectRegistry();
    void fillTree(CDeviceTree *tree, QCalendarWidget *calendar, bool p2pOnly);
    void showPictures(bool on);
    void showLocalPage();

    Ui::TQ_PlayBackWnd *ui;
    CDeviceTree *m_localTree = nullptr;
    CDeviceTree *m_sdTree = nullptr;
    QString m_day;
    QString m_pictureFolder;
    int m_mediaType = 1;
    int m_sdRecordType = 3;
    int m_updateCount = 0;
};
