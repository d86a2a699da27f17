// One snapshot at full size, with steps to the previous and next picture of
// the list it was opened from. It never changes a file.
#pragma once

#include <QDialog>
#include <QFileInfo>
#include <QList>

namespace Ui {
class TQ_ShowBigImageDlg;
}

class TQ_ShowBigImageDlg : public QDialog {
    Q_OBJECT
public:
    TQ_ShowBigImageDlg(int index, const QList<QFileInfo> &files, QWidget *parent = nullptr);
    ~TQ_ShowBigImageDlg() override;

    int currentIndex() const { return m_index; }
    Ui::TQ_ShowBigImageDlg *form() const { return ui; }

public slots:
    bool loadFile(const QString &path);
    void slot_btnPreClicked();
    void slot_btnNextClicked();
    void slot_btnSaveClicked() {}
    void slot_btnDeleteClicked() {}

private:
    void showCurrent();

    Ui::TQ_ShowBigImageDlg *ui;
    QList<QFileInfo> m_files;
    int m_index;
};
