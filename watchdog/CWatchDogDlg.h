// The watchdog's main dialog: a list of up to ten programs that it starts
// again whenever they are not running.
#pragma once

#include "platform/process.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QVector>
#include <memory>
#include <optional>
#include <string>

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

    // The folder of this program: where its list lives by default.
    static QString OwnProgramFolder();

    // Configuration file and autostart entry. Saving writes the file only
    // when the dialog changed something, and never over a file changed on
    // disk since it was loaded; either refusal and a failed save are shown.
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

    // What the file keeps of the dialog.
    struct ListState {
        int interval = 8;
        bool followOS = false;
        QVector<QPair<QString, QString>> rows; // name, path
        bool operator==(const ListState &other) const
        {
            return interval == other.interval && followOS == other.followOS && rows == other.rows;
        }
    };
    ListState CurrentState() const;
    // Whether "wd_conf.ini" can hold the row as it is: loaded back, it would
    // give the same name and path.
    static bool CanKeepRow(const QString &name, const QString &path);
    // Shows a warning without holding up the passes: it opens once the
    // event loop runs and blocks only input to this dialog.
    void WarnLater(const QString &text);
    // Shows a warning and waits for it: for what is found as the dialog goes.
    void WarnNow(const QString &text);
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
    std::optional<std::string> m_configRead;                // the file's bytes as loaded; none: there was no file
    ListState m_loadedState;                                // as shown after loading: saving compares with it
    QHash<QString, platform::ProcessId> m_startedProcesses; // by path: what this dialog started last
    bool m_destroyed = false;
};
