/*
 * Fills a row's labels once, in the constructor, from its own copy of the record; later changes to
 * the caller's record do not reach them.
 */
#include "CSDRecordItem.h"

#include "ui_CSDRecordItem.h"

#include <QFileInfo>

#include <cstring>

CSDRecordItem::CSDRecordItem(const REC_FILE_INFO *record, int index, int spare, QWidget *parent)
    : QWidget(parent), ui(new Ui::CSDRecordItem), m_record(), m_index(index), m_spare(spare)
{
    ui->setupUi(this);
    // With a null record the copy stays zeroed and the size reads "0.00 MB".
    if (record)
        std::memcpy(&m_record, record, sizeof(m_record));
    const std::string name = sdrec::fieldText(m_record.szFileName, sizeof(m_record.szFileName));
    ui->label_filename->setText(QFileInfo(QString::fromUtf8(name.data(), static_cast<int>(name.size()))).fileName());
    ui->label_filesize->setText(sizeText(m_record.nFileSize));
    ui->stackedWidget_right->hide();
    ui->checkBox_select->hide();
    // clicked does not fire on setChecked(), so ticking the box from code leaves m_checked as it
    // was.
    connect(ui->checkBox_select, &QCheckBox::clicked, this, &CSDRecordItem::slot_checkBoxChecked);
    connect(ui->pushButton_down, &QPushButton::pressed, this, &CSDRecordItem::slot_btnDownClicked);
}

CSDRecordItem::~CSDRecordItem()
{
    delete ui;
}

QString CSDRecordItem::sizeText(int kilobytes)
{
    // The factor is 1/1024: 1536 gives 1.5, shown as "1.50 MB".
    const float megabytes = static_cast<float>(kilobytes) * 0.0009765625f;
    return QString::asprintf("%0.2f", static_cast<double>(megabytes)) + QStringLiteral(" MB");
}
