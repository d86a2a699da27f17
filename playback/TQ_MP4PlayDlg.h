// The "Local Record Player" dialog: the player panel on the left and, on the
// right, the recordings the list showed, to step to the previous or next one
// or double-click another.
#pragma once

#include <QDialog>
#include <QFileInfo>
#include <QList>

namespace Ui {
class TQ_MP4PlayDlg;
}
class QTableWidgetItem;
class TQ_MP4PlayerWnd;

class TQ_MP4PlayDlg : public QDialog {
    Q_OBJECT
public:
    explicit TQ_MP4PlayDlg(QWidget *parent = nullptr);
    ~TQ_MP4PlayDlg() override;

    void setCurrentFileIndex(int index) { m_currentIndex = index; }
    int currentFileIndex() const { return m_currentIndex; }
    void setFileList(const QList<QFileInfo> &files);
    void playFile(const char *path);
    void playFileInfo(const QFileInfo &file);

    TQ_MP4PlayerWnd *playerWnd() const;
    Ui::TQ_MP4PlayDlg *form() const { return ui; }

public slots:
    void slot_btnPreClicked();
    void slot_btnNextClicked();
    void slot_tableItemClicked(QTableWidgetItem *item);
    void slot_tableItemDoubleClicked(QTableWidgetItem *item);
    void updateTableWidget(bool bSelect = false);
    void initTableView();
    void slot_updateLanguage();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::TQ_MP4PlayDlg *ui;
    QList<QFileInfo> m_files;
    int m_currentIndex = 0;
};
