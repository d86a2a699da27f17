// The page of the client's own settings: start-up, login password, recording,
// language, display mode, and the versions of the device libraries.
#pragma once

#include "ui/framework/CCustomizedWidget.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace Ui {
class TQ_LocalSetWnd;
}

class TQ_LocalSetWnd : public CCustomizedWidget {
    Q_OBJECT
public:
    explicit TQ_LocalSetWnd(QWidget *parent = nullptr);
    ~TQ_LocalSetWnd() override;

    // Writes all thirteen settings; true only when every one is stored.
    bool saveDataToDB();
    void loadDataFromDB();
    void initUI();
    void initUIState();
    void initConnections();
    void initLanguageList();
    void loadStyleSheet();

    Ui::TQ_LocalSetWnd *form() const { return ui; }

    // Asks for the record folder (parent, caption, start folder); an empty
    // answer is a cancel. Null means the platform's folder dialog.
    using DirectoryChooser = std::function<QString(QWidget *, const QString &, const QString &)>;
    void setDirectoryChooser(DirectoryChooser chooser) { m_chooseDirectory = std::move(chooser); }
    const QList<int> &languageTypes() const { return m_languageTypes; }

public slots:
    void retranslateTheUI();
    void slot_updateUI();
    void slot_comboxAutoConnectTimeValueChange(const QString &text);
    void slot_checkboxAutoRunningChecked(bool checked);
    void slot_checkboxAutoPlayChecked(bool checked);
    void slot_checkboxNeedLoginChecked(bool checked);
    void slot_btnBaseSettingSaveClicked();
    void slot_showPwd();
    void slot_btnRecordSettingSaveClicked();
    void slot_btnBaseSettingClicked();
    void slot_btnRecordSettingClicked();
    void slot_btnAboutClicked();
    void slot_btnRecordPathChooseClicked();
    void slot_btnRecordTimeClicked();
    void slot_btnLanguageSettingClicked();
    void slot_comboxLanguageIndexChanged(int index);
    void slot_comboxVideoDisplayModeIndexChanged(int index);
    void slot_comboxRecordTimeValueChange(const QString &text);
    void slot_comboxRewriteRecordValueChange(const QString &text);
    void slot_comboxStopRecordValueChange(const QString &text);
    void slot_checkboxRewriteRecordClicked(bool checked);
    void slot_checkboxStopRecordClicked(bool checked);
    void slot_btnShowPasswordClicked();
    bool getUIInput();
    void slot_openFileDialog();
    void slot_fileDialogCurrentChanged(const QString &path);
    void slot_fileDialogFileSelected();
    void setPasswordButtonSelected(bool selected);

protected:
    void changeEvent(QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void scrollToGroupsAbove(int groupCount);
    void saveAndTell();

    Ui::TQ_LocalSetWnd *ui;

    bool m_bAutoRunning = false;
    int m_nAutoConnectTime = 0;
    bool m_bAutoPlay = false;
    bool m_bNeedLogin = false;
    QString m_sLoginName;
    // The stored value: a hash, or an old plain text until the next good login.
    QString m_sLoginPassword;
    // A newly typed password's hash is in m_sLoginPassword and not stored yet.
    bool m_bNewPasswordPending = false;
    int m_nLanguageType = 0;
    QString m_sRecordDir;
    int m_nRecordTimeLength = 0;
    int m_bRewriteWhenLessDisk = 0;
    int m_nRewriteWhenLessDiskValue = 0;
    int m_bStopWhenLessDisk = 0;
    int m_nStopWhenLessDiskValue = 0;

    QString m_sP2PSdkVersion;
    QString m_sIPSdkVersion;
    QStringList m_languageNames;
    QList<int> m_languageTypes;
    QStringList m_autoConnectTimeItems;
    QStringList m_recordTimeItems;
    QStringList m_diskSpaceItems;
    QStringList m_videoDisplayModeNames;
    bool m_bPasswordHidden = false;
    DirectoryChooser m_chooseDirectory;
};
