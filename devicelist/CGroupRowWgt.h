// The row widget of a root group or group in the device tree: the group's
// name, open/close on a left press, presses reported to the tree, and a
// rename page that renames a user group through the registry.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidgetItem;
class TQ_GroupInfo;

class CGroupRowWgt : public QWidget {
    Q_OBJECT
public:
    CGroupRowWgt(TQ_GroupInfo *group, QTreeWidgetItem *item, QWidget *parent = nullptr);

    int groupId() const { return m_groupId; }
    TQ_GroupInfo *groupInfo() const { return m_pGroup; }
    QTreeWidgetItem *treeItem() const { return m_pItem; }
    QString groupName() const { return m_groupName; }
    // The name shown for a user group (after a rename announced by the registry).
    void setGroupName(const QString &name);

    void setEditable(bool editable) { m_bEditable = editable; }
    bool isEditable() const { return m_bEditable; }
    void setEditMode(bool edit);
    bool isEditMode() const;
    void setChildCount(int count);
    int childCount() const { return m_childCount; }
    bool isExpandedFlag() const { return m_bExpanded; }
    void updateUIText();

    // For tests and the owner: the widgets of the two pages.
    QLabel *nameLabel() const { return m_text; }
    QLabel *countLabel() const { return m_countLabel; }
    QLineEdit *nameEdit() const { return m_pTextEdit; }
    QPushButton *saveButton() const { return m_pBtnSave; }

signals:
    void signalRButtonClicked(CGroupRowWgt *row);
    void signalGroupInfoEditFinished(CGroupRowWgt *row);
    void signalLButtonClicked(CGroupRowWgt *row);
    void sig_leftPressed(TQ_GroupInfo *group, void *row);
    void sig_rightPressed(TQ_GroupInfo *group, void *row);
    void sig_leftReleased(TQ_GroupInfo *group, void *row);
    void sig_rightReleased(TQ_GroupInfo *group, void *row);
    void sig_leftDoubleClicked(TQ_GroupInfo *group, void *row);
    void sig_rightDoubleClicked(TQ_GroupInfo *group, void *row);

public slots:
    void slot_btnSaveClicked();

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void initUI();
    void toggleExpanded();
    void setSaveButtonIcon(bool pressed);
    void applyStyleSheet();

    TQ_GroupInfo *m_pGroup;
    QTreeWidgetItem *m_pItem;
    int m_groupId = 0;
    QString m_groupName;
    bool m_bExpanded = true;
    // Starts false: only the group menu's rename entry makes a row editable.
    bool m_bEditable = false;
    int m_childCount = 0;
    int m_secondCount = 0;

    QStackedWidget *m_pStack = nullptr;
    QWidget *m_pTextBgWgt1 = nullptr;
    QWidget *m_pTextBgWgt2 = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_countLabel = nullptr;
    QLineEdit *m_pTextEdit = nullptr;
    QPushButton *m_pBtnSave = nullptr;
};
