/*
 * Shows the snapshot files of one folder as a checkable thumbnail table for a chosen day, with
 * enlarging and deleting. Loading a folder scans it into m_all, choosing a day copies the matching
 * entries to m_dayPictures, and the table is rebuilt from that second list. The folder must
 * therefore be loaded before a day is picked, and after a deletion both steps run again.
 */
#include "CPictureViewer.h"

#include "TQ_FileTable.h"
#include "TQ_PlaybackFiles.h"
#include "TQ_ShowBigImageDlg.h"
#include "ui_CPictureViewer.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QHeaderView>

namespace {
const QSize kIconSize(128, 72);
}

CPictureViewer::CPictureViewer(QWidget *parent) : QWidget(parent), ui(new Ui::CPictureViewer), m_thumbnails(kIconSize)
{
    ui->setupUi(this);
    TQ_FileTable::setUp(ui->tableWidget);
    ui->tableWidget->setIconSize(kIconSize);
    // Rows are 72 + 6 = 78 pixels high, leaving a little room around the thumbnail.
    ui->tableWidget->verticalHeader()->setDefaultSectionSize(kIconSize.height() + 6);

    m_actionFinder = new QAction(this);
    m_actionFinder->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    m_actionShowBig = new QAction(this);
    m_actionDelete = new QAction(this);
    m_actionDelete->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    connect(m_actionFinder, &QAction::triggered, this, &CPictureViewer::slot_actionDoNothing);
    connect(m_actionShowBig, &QAction::triggered, this, &CPictureViewer::slot_showBigImageDlg);
    connect(m_actionDelete, &QAction::triggered, this, &CPictureViewer::slot_actionDoNothing);
    ui->tableWidget->addActions({m_actionFinder, m_actionShowBig, m_actionDelete});

    ui->pushButton_clear->hide();
    ui->comboBox_showMode->hide();

    connect(ui->checkBox_selectAll, &QCheckBox::clicked, this, &CPictureViewer::slot_checkBoxSelectAllClicked);
    connect(ui->pushButton_delete, &QPushButton::pressed, this, &CPictureViewer::slot_btnDeleteClicked);
    connect(ui->pushButton_clear, &QPushButton::pressed, this, &CPictureViewer::slot_btnClearClicked);
    connect(ui->tableWidget, &QTableWidget::itemClicked, this, &CPictureViewer::slot_tableItemClicked);
    connect(ui->tableWidget, &QTableWidget::itemDoubleClicked, this, &CPictureViewer::slot_tableItemDoubleClicked);
    slot_updateLanguage();
}

CPictureViewer::~CPictureViewer()
{
    delete ui;
}

QTableWidget *CPictureViewer::table() const
{
    return ui->tableWidget;
}

void CPictureViewer::slot_loadImages(QString folder, QString day)
{
    slot_loadImagesByPath(folder);
    slot_updateTable(day);
}

// Empties the old lists first, so a missing folder or an empty path leaves nothing shown; m_folder
// then keeps its earlier value.
void CPictureViewer::slot_loadImagesByPath(QString folder)
{
    slot_clearTable();
    m_thumbnails.dropMissing();
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    m_folder = folder;
    m_all = TQ_PlaybackFiles::scanFolder(folder, TQ_PlaybackFiles::Kind::Snapshot);
    m_dayPictures = m_all;
}

void CPictureViewer::slot_updateTable(QString day)
{
    m_day = day;
    m_dayPictures.clear();
    // The part before the first underscore must equal the day in full: for day D1, D1_7.jpg
    // matches and D10_7.jpg does not. A name with no underscore is compared whole, extension
    // included.
    for (const QFileInfo &f : qAsConst(m_all))
        if (f.fileName().split(QLatin1Char('_')).first() == day)
            m_dayPictures.append(f);
    refreshTable(m_selectAll);
}

void CPictureViewer::refreshTable(bool checked)
{
    TQ_FileTable::fill(ui->tableWidget, m_dayPictures, checked,
                       [this](const QFileInfo &f) { return m_thumbnails.icon(f); });
}

void CPictureViewer::slot_clearTable()
{
    m_all.clear();
    m_dayPictures.clear();
    ui->tableWidget->setRowCount(0);
}

void CPictureViewer::slot_updateLanguage()
{
    // Puts back the texts from the form, so the ones set below must follow it.
    ui->retranslateUi(this);
    ui->checkBox_selectAll->setText(tr("Select All"));
    ui->pushButton_clear->setText(tr("Clear All"));
    ui->pushButton_delete->setText(tr("Delete"));
    ui->tableWidget->setHorizontalHeaderLabels({tr("Picture")});
    m_actionFinder->setText(tr("Show Finder"));
    m_actionShowBig->setText(tr("&Show Big..."));
    m_actionDelete->setText(tr("&Delete"));
}

void CPictureViewer::slot_tableItemClicked(QTableWidgetItem *item)
{
    if (!item)
        return;
    // Remembered for the Show Big action, which carries no row of its own.
    m_currentRow = item->row();
    TQ_FileTable::toggle(item);
}

void CPictureViewer::slot_tableItemDoubleClicked(QTableWidgetItem *item)
{
    if (!item)
        return;
    m_currentRow = item->row();
    slot_showBigImageDlg();
}

void CPictureViewer::slot_showBigImageDlg()
{
    TQ_ShowBigImageDlg dialog(m_currentRow, m_dayPictures);
    dialog.exec();
}

// The state is kept in m_selectAll so that a later day change fills the table the same way.
void CPictureViewer::slot_checkBoxSelectAllClicked(bool on)
{
    m_selectAll = on;
    refreshTable(on);
}

void CPictureViewer::slot_btnDeleteClicked()
{
    const QStringList paths = TQ_FileTable::askForDeletion(ui->tableWidget);
    if (paths.isEmpty())
        return;
    for (const QString &path : paths)
        TQ_PlaybackFiles::removeOwnFile(m_folder, path, TQ_PlaybackFiles::Kind::Snapshot);
    const QString folder = m_folder;
    const QString day = m_day;
    // Scans the disk again instead of removing rows, so a file that could not be deleted shows up
    // again.
    slot_loadImagesByPath(folder);
    slot_updateTable(day);
}

void CPictureViewer::slot_btnClearClicked()
{
    // Only the view is emptied; files and lists stay, so the next refreshTable() brings the rows
    // back.
    ui->tableWidget->setRowCount(0);
}

int CPictureViewer::getSelectCount()
{
    return TQ_FileTable::checkedCount(ui->tableWidget);
}

void CPictureViewer::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed, so an open view switches
    // language without being rebuilt.
    if (event->type() == QEvent::LanguageChange)
        slot_updateLanguage();
    QWidget::changeEvent(event);
}
