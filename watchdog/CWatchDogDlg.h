// The watchdog's main dialog: a list of up to ten programs that it starts
// again whenever they are not running.
#pragma once

#include "platform/process.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QTimer>
#include <memory>

class QCheckBox;
class QComboBox;
class QTreeWidget;

namespace Ui {
class CWatchDogDlg;
}

class CWatchDogDlg : public QDialog {
    Q_OBJECT

public:
    // programFolder: where "wd_conf.ini" lives and what the autostart entry
    // starts; empty means the folder of this program.
    explicit CWatchDogDlg(const QString &programFolder = QString(), QWidget *parent = nullptr);
    ~CWatchDogDlg() override;

    // One pass over the list; returns how many programs it started.
    int CheckProcesses();
    // True when a live process of our own user runs from exactly this file,
    // or runs this "#!" script through its interpreter.
    static bool IsProcessRunning(const QString &path);

    // Configuration file and autostart entry.
    void LoadConfig();
    void SaveConfig();
    static bool GetStartupFolder(QString &folder);
    bool HasStartupShortcut() const;
    int SetAutoStart(bool on);
    static int CreateShortcut(const QString &target, const QString &folder, const QString &fileName);

    static constexpr int kMaxProcessNum = 10;

public slots:
    void OnBnClickedStartAll();
    void OnBnClickedAddProcess();
    void OnBnClickedDelProcess();
    void OnBnClickedAutoStart(bool checked);
    void OnIntervalTextChanged(const QString &text);

protected:
    // Chooses the program that "Add Process" adds; empty when cancelled.
    virtual QString AskForProgramFile();

    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void OnInitDialog();
    void OnTimer(int id);
    void OnDestroy();
    void StartMonitoring();
    void AppendRow(const QString &name, const QString &path);
    void SetStatus(int row, const QString &status);
    QString ConfigFilePath() const;
    // Whether "wd_conf.ini" can hold the row as it is: loaded back, it would
    // give the same name and path.
    static bool CanKeepRow(const QString &name, const QString &path);
    // Shows a warning without holding up the passes: it opens once the
    // event loop runs and blocks only input to this dialog.
    void WarnLater(const QString &text);
    static void DisableControl(QWidget *control);

    std::unique_ptr<Ui::CWatchDogDlg> ui;
    QTreeWidget *m_listCtrl;
    QComboBox *m_comboInterval;
    QCheckBox *m_checkAutoStart;
    QIcon m_hIcon;
    QTimer m_timer1;
    QTimer m_timer2;

    const QString m_givenFolder;
    QString m_szProgramFolder;       // without a trailing '/'
    QString m_strProgramFolderSlash; // with it
    QString m_strStartupFolder;      // the autostart folder, or empty
    int m_nInterval = 0;
    int m_bStartFollowOS = 0;
    int m_nProcessNum = 0;
    bool m_configRefused = false;                           // the file was not (wholly) loaded: it is not overwritten
    QHash<QString, platform::ProcessId> m_startedProcesses; // by path: what this dialog started last
    bool m_destroyed = false;
};
