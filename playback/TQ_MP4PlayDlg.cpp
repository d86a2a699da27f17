/*
 * Pairs a player panel with a table of files and keeps one index that says which file is current.
 * The table gets one row per file in list order, so a row number is also an index into m_files.
 * The panel's previous and next signals step that index, a click sets it, and a double click sets
 * it and plays the row's file. Stepping and double clicking stop the panel before they start the
 * next file. A new list leaves the index as it was, so a caller that swaps lists sets it with
 * setCurrentFileIndex.
 */
#include "TQ_MP4PlayDlg.h"

#include "TQ_MP4PlayerWnd.h"
#include "app/TQ_AppManager.h"
#include "ui_TQ_MP4PlayDlg.h"

#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QImageReader>
#include <QTableWidgetItem>

TQ_MP4PlayDlg::TQ_MP4PlayDlg(QWidget *parent) : QDialog(parent), ui(new Ui::TQ_MP4PlayDlg)
{
    ui->setupUi(this);
    m_currentIndex = 0;
    initTableView();
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    connect(ui->widget_player, &TQ_MP4PlayerWnd::sig_btnPreClicked, this, &TQ_MP4PlayDlg::slot_btnPreClicked);
    connect(ui->widget_player, &TQ_MP4PlayerWnd::sig_btnNextClicked, this, &TQ_MP4PlayDlg::slot_btnNextClicked);
    setWindowTitle(tr("Local Record Player"));
}

TQ_MP4PlayDlg::~TQ_MP4PlayDlg()
{
    delete ui;
}

TQ_MP4PlayerWnd *TQ_MP4PlayDlg::playerWnd() const
{
    return ui->widget_player;
}

// Meant to run once, from the constructor: a second call would connect the click signals again and
// run both click slots twice.
void TQ_MP4PlayDlg::initTableView()
{
    QTableWidget *table = ui->tableWidget;
    table->setColumnCount(1);
    table->setHorizontalHeaderLabels({tr("Video")});
    table->horizontalHeader()->setDefaultSectionSize(90);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->verticalHeader()->setVisible(false);
    connect(table, &QTableWidget::itemClicked, this, &TQ_MP4PlayDlg::slot_tableItemClicked);
    connect(table, &QTableWidget::itemDoubleClicked, this, &TQ_MP4PlayDlg::slot_tableItemDoubleClicked);
}

void TQ_MP4PlayDlg::setFileList(const QList<QFileInfo> &files)
{
    // The comparison spares only the assignment. The table is rebuilt even for an equal list, so
    // pictures and companions changed on disk are read again.
    if (files != m_files)
        m_files = files;
    updateTableWidget(false);
}

void TQ_MP4PlayDlg::updateTableWidget(bool)
{
    QTableWidget *table = ui->tableWidget;
    table->setRowCount(0);
    for (const QFileInfo &file : m_files) {
        const int row = table->rowCount();
        table->insertRow(row);
        auto *item = new QTableWidgetItem(file.completeBaseName());
        item->setData(Qt::UserRole, file.absoluteFilePath());
        // Without the edit flag a double click cannot open a cell editor, and is left to start
        // playback.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        const QFileInfo companion(file.dir(), file.completeBaseName() + QStringLiteral("@2x.") + file.suffix());
        // A recording does not read as an image: no picture, size 0 x 0.
        QImageReader reader(file.absoluteFilePath());
        const QImage image = reader.canRead() ? reader.read() : QImage();
        const QStringList lines{
            tr("Directory") + QStringLiteral(": ") + QDir::toNativeSeparators(file.absolutePath()),
            QStringLiteral("File: ") + file.fileName(),
            QStringLiteral("File@2x: ") +
                (companion.exists() ? companion.fileName() : QStringLiteral("<%1>").arg(tr("None"))),
            QStringLiteral("Size: %1x%2").arg(image.width()).arg(image.height()),
        };
        item->setToolTip(lines.join(QLatin1Char('\n')));
        if (!image.isNull())
            item->setData(Qt::DecorationRole, image);
        // The table owns the item from here on; setRowCount(0) deletes it at the next rebuild.
        table->setItem(row, 0, item);
    }
}

void TQ_MP4PlayDlg::playFile(const char *path)
{
    ui->widget_player->playFile(path);
}

void TQ_MP4PlayDlg::playFileInfo(const QFileInfo &file)
{
    const QString path = file.absoluteFilePath();
    if (path.isEmpty())
        return;
    // The temporary UTF-8 buffer lives until playFile returns, no longer.
    ui->widget_player->playFile(path.toUtf8().constData());
}

void TQ_MP4PlayDlg::slot_btnPreClicked()
{
    // Tested before stopPlay, so the picture keeps running when there is nothing before it.
    if (m_currentIndex == 0) {
        TQ_AppManager::showInformationBox(tr("Current is the first file!"));
        return;
    }
    ui->widget_player->stopPlay();
    --m_currentIndex;
    if (m_currentIndex >= 0 && m_currentIndex < m_files.size())
        playFileInfo(m_files.at(m_currentIndex));
}

void TQ_MP4PlayDlg::slot_btnNextClicked()
{
    // With three files and index 2, 2 + 1 >= 3 ends here. An empty list ends here too, as 0 + 1 >=
    // 0.
    if (m_currentIndex + 1 >= m_files.size()) {
        TQ_AppManager::showInformationBox(tr("Current is the last file!"));
        return;
    }
    ui->widget_player->stopPlay();
    ++m_currentIndex;
    if (m_currentIndex >= 0)
        playFileInfo(m_files.at(m_currentIndex));
}

void TQ_MP4PlayDlg::slot_tableItemClicked(QTableWidgetItem *item)
{
    // A single click leaves playback alone; it moves only the point from which previous and next
    // step.
    if (item)
        m_currentIndex = item->row();
}

void TQ_MP4PlayDlg::slot_tableItemDoubleClicked(QTableWidgetItem *item)
{
    if (!item)
        return;
    m_currentIndex = item->row();
    const QString path = item->data(Qt::UserRole).toString();
    ui->widget_player->stopPlay();
    ui->widget_player->playFile(path.toUtf8().constData());
}

void TQ_MP4PlayDlg::slot_updateLanguage()
{
    setWindowTitle(tr("Dialog"));
    // The header text was set in code, so it has to be set again in the new language.
    ui->tableWidget->setHorizontalHeaderLabels({tr("Video")});
    setWindowTitle(tr("Local Record Player"));
}

void TQ_MP4PlayDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        slot_updateLanguage();
    QDialog::changeEvent(event);
}
