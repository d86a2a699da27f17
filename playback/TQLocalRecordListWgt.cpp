/*
 * Lists the recordings of one folder and narrows them to one day. Data moves one way: scanFolder
 * reads the folder into m_all, filterByDay copies the matching files to m_dayFiles, and fillTable
 * shows those in the table. Loading a folder and choosing a day are separate steps, and
 * slot_loadFiles runs both in that order. Deleting starts from the table's ticks and then repeats
 * both steps. The camera serves to find out which file is being written, so that the scan and the
 * deletion can be told about it.
 */
#include "TQLocalRecordListWgt.h"

#include "TQ_FileTable.h"
#include "TQ_MP4PlayDlg.h"
#include "TQ_PlaybackFiles.h"
#include "device/TQ_Camera.h"
#include "ui_TQLocalRecordListWgt.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QRegularExpression>

TQLocalRecordListWgt::TQLocalRecordListWgt(QWidget *parent) : QWidget(parent), ui(new Ui::TQLocalRecordListWgt)
{
    ui->setupUi(this);
    TQ_FileTable::setUp(ui->tableWidget);
    connect(ui->tableWidget, &QTableWidget::itemClicked, this, &TQLocalRecordListWgt::slot_tableItemClicked);
    connect(ui->tableWidget, &QTableWidget::itemDoubleClicked, this,
            &TQLocalRecordListWgt::slot_tableItemDoubleClicked);

    m_actionFinder = new QAction(this);
    m_actionFinder->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    m_actionPlay = new QAction(this);
    m_actionDelete = new QAction(this);
    m_actionDelete->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    for (QAction *a : {m_actionFinder, m_actionPlay, m_actionDelete})
        connect(a, &QAction::triggered, this, &TQLocalRecordListWgt::slot_actionDoNothing);
    // An action's shortcut works through the widget the action is added to, here the table.
    ui->tableWidget->addActions({m_actionFinder, m_actionPlay, m_actionDelete});

    // This sets the texts of the three actions as well, so it must follow their creation.
    slot_updateLanguage();
    ui->pushButton_clear->hide();
    connect(ui->pushButton_delete, &QPushButton::pressed, this, &TQLocalRecordListWgt::slot_btnDeleteClicked);
    connect(ui->checkBox_selectAll, &QCheckBox::clicked, this, &TQLocalRecordListWgt::slot_checkBoxSelectAllClicked);
}

TQLocalRecordListWgt::~TQLocalRecordListWgt()
{
    delete ui;
}

QTableWidget *TQLocalRecordListWgt::table() const
{
    return ui->tableWidget;
}

void TQLocalRecordListWgt::slot_loadFiles(TQ_Camera *camera, QString directory, QString day)
{
    m_camera = camera;
    slot_loadFiles(directory, day);
}

void TQLocalRecordListWgt::slot_loadFiles(QString directory, QString day)
{
    slot_loadFilesByPath(directory);
    slot_updateTable(day);
}

void TQLocalRecordListWgt::slot_loadFilesByPath(QString directory)
{
    // The old list goes first, so an empty or missing folder leaves an empty table; m_folder then
    // keeps its last value. After a good scan the table stays empty until slot_updateTable fills
    // it.
    slot_clearTable();
    if (directory.isEmpty() || !QDir(directory).exists())
        return;
    m_folder = directory;
    scanFolder();
}

QString TQLocalRecordListWgt::fileBeingWritten() const
{
    // Without a camera, or while its recording status is not 1, no file counts as being written.
    if (!m_camera || m_camera->getStatus(TQ_Camera::KindRecording) != 1)
        return QString();
    return m_camera->getRecordFilePath();
}

void TQLocalRecordListWgt::scanFolder()
{
    m_all = TQ_PlaybackFiles::scanFolder(m_folder, TQ_PlaybackFiles::Kind::Recording, fileBeingWritten());
    m_dayFiles = m_all;
}

void TQLocalRecordListWgt::slot_updateTable(QString day)
{
    m_day = day;
    filterByDay();
}

void TQLocalRecordListWgt::filterByDay()
{
    static const QRegularExpression underscore(QStringLiteral("[__]"));
    m_dayFiles.clear();
    for (const QFileInfo &f : qAsConst(m_all)) {
        // The second part of the name has to contain the day: a_20240105_b.mp4 matches 20240105.
        // Names without an underscore are skipped, and an empty day matches the remaining ones.
        const QStringList fields = f.fileName().split(underscore);
        if (fields.size() < 2)
            continue;
        if (fields.at(1).contains(m_day, Qt::CaseSensitive))
            m_dayFiles.append(f);
    }
    fillTable(m_selectAll);
}

void TQLocalRecordListWgt::fillTable(bool checked)
{
    TQ_FileTable::fill(ui->tableWidget, m_dayFiles, checked);
}

void TQLocalRecordListWgt::slot_clearTable()
{
    m_all.clear();
    m_dayFiles.clear();
    ui->tableWidget->setRowCount(0);
}

void TQLocalRecordListWgt::slot_updateLanguage()
{
    ui->retranslateUi(this);
    ui->checkBox_selectAll->setText(tr("Select All"));
    ui->pushButton_clear->setText(tr("Clear All"));
    ui->pushButton_delete->setText(tr("Delete"));
    ui->tableWidget->setHorizontalHeaderLabels({tr("Video")});
    m_actionFinder->setText(QStringLiteral("& %1").arg(tr("Show Finder")));
    m_actionPlay->setText(QStringLiteral("& %1").arg(tr("Play")));
    m_actionDelete->setText(QStringLiteral("& %1").arg(tr("Delete")));
}

void TQLocalRecordListWgt::slot_tableItemClicked(QTableWidgetItem *item)
{
    if (!item)
        return;
    m_currentRow = item->row();
    TQ_FileTable::toggle(item);
}

void TQLocalRecordListWgt::slot_tableItemDoubleClicked(QTableWidgetItem *item)
{
    if (!item)
        return;
    m_currentRow = item->row();
    const QString path = item->data(Qt::UserRole).toString();
    TQ_MP4PlayDlg dialog;
    // The row serves as index into the list handed over next, so the table must show m_dayFiles in
    // the same order.
    dialog.setCurrentFileIndex(m_currentRow);
    dialog.setFileList(m_dayFiles);
    dialog.playFile(path.toUtf8().constData());
    if (m_playerHook)
        m_playerHook(&dialog);
    // Blocks until the player closes. The dialog lives on the stack, so the hook must not keep its
    // pointer beyond this call.
    dialog.exec();
}

void TQLocalRecordListWgt::slot_btnDeleteClicked()
{
    const QStringList paths = TQ_FileTable::askForDeletion(ui->tableWidget);
    if (paths.isEmpty())
        return;
    // The file being written is never taken, even if it was listed before recording began.
    const QString kept = fileBeingWritten();
    for (const QString &path : paths)
        TQ_PlaybackFiles::removeOwnFile(m_folder, path, TQ_PlaybackFiles::Kind::Recording, kept);
    const QString folder = m_folder;
    const QString day = m_day;
    // Reading the folder again shows what is really left, including ticked files that were not
    // removed.
    slot_loadFilesByPath(folder);
    slot_updateTable(day);
}

void TQLocalRecordListWgt::slot_checkBoxSelectAllClicked(bool bChecked)
{
    // The choice is remembered because filterByDay applies it to the rows of the next day too.
    // Refilling the table replaces single ticks the user had set.
    m_selectAll = bChecked;
    fillTable(bChecked);
}

int TQLocalRecordListWgt::getSelectCount()
{
    return TQ_FileTable::checkedCount(ui->tableWidget);
}

void TQLocalRecordListWgt::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        slot_updateLanguage();
    QWidget::changeEvent(event);
}
