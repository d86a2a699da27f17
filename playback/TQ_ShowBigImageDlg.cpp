/*
 * Shows one picture from a list of files and steps through that list. Both step slots check the
 * bounds, move the index and call showCurrent(), which loads the file and sets the title. The
 * dialog holds its own list, so the index keeps its meaning when the caller's list changes later.
 */
#include "TQ_ShowBigImageDlg.h"

#include "app/TQ_AppManager.h"
#include "ui_TQ_ShowBigImageDlg.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QMessageBox>

TQ_ShowBigImageDlg::TQ_ShowBigImageDlg(int index, const QList<QFileInfo> &files, QWidget *parent)
    : QDialog(parent), ui(new Ui::TQ_ShowBigImageDlg), m_files(files), m_index(index)
{
    ui->setupUi(this);
    // Needs the widgets made by setupUi(). An unreadable first picture brings up its message box
    // from inside the constructor.
    showCurrent();
    setWindowTitle(tr("Local Picture"));
    ui->pushButton_save->hide();
    ui->pushButton_delete->hide();
    connect(ui->pushButton_pre, &QPushButton::pressed, this, &TQ_ShowBigImageDlg::slot_btnPreClicked);
    connect(ui->pushButton_next, &QPushButton::pressed, this, &TQ_ShowBigImageDlg::slot_btnNextClicked);
}

TQ_ShowBigImageDlg::~TQ_ShowBigImageDlg()
{
    // Frees only the form structure; the widgets are children of the dialog and go with it.
    delete ui;
}

void TQ_ShowBigImageDlg::showCurrent()
{
    // An empty list or a bad starting index leaves the dialog without a picture.
    if (m_index < 0 || m_index >= m_files.size())
        return;
    const QFileInfo &file = m_files.at(m_index);
    loadFile(file.absoluteFilePath());
    ui->label_title->setText(file.baseName());
}

bool TQ_ShowBigImageDlg::loadFile(const QString &path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so the width and height in the tooltip are those
    // after rotation.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // On failure the image widget and tooltip stay as they were.
    if (image.isNull()) {
        QMessageBox::information(
            this, QGuiApplication::applicationDisplayName(),
            tr("%1 %2: %3").arg(tr("Cannot load"), QDir::toNativeSeparators(path), reader.errorString()),
            QMessageBox::Ok);
        return false;
    }
    ui->widget_image->setImage(image);
    // One pass of arg(), so a '%' in the path is never taken for a marker.
    ui->label_image->setToolTip(QStringLiteral("%1 \"%2\", %3x%4, %5: %6")
                                    .arg(tr("Opened"), QDir::toNativeSeparators(path), QString::number(image.width()),
                                         QString::number(image.height()), tr("Depth"), QString::number(image.depth())));
    return true;
}

void TQ_ShowBigImageDlg::slot_btnPreClicked()
{
    if (m_index <= 0) {
        TQ_AppManager::getInstance()->showTips(tr("Current file is the first picture!"));
        return;
    }
    --m_index;
    showCurrent();
}

void TQ_ShowBigImageDlg::slot_btnNextClicked()
{
    // With three files, index 2 stops here. An empty list compares against -1, so index 0 stops
    // too.
    if (m_index >= m_files.size() - 1) {
        TQ_AppManager::getInstance()->showTips(tr("Current file is the last picture!"));
        return;
    }
    ++m_index;
    showCurrent();
}
