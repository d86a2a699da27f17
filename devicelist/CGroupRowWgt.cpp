/*
 * A row is a stack of two pages, one showing the group's name and one holding an edit field with a
 * save button. The id decides whether the name is a translated fixed text or the stored group
 * name, and updateUIText is the one place that writes it. Renaming runs from setEditable and
 * setEditMode to the save slot, which asks the registry and then returns to the name page. The row
 * also keeps its own open or closed flag and pushes it to the tree item.
 */
#include "CGroupRowWgt.h"

#include "app/TQ_AppManager.h"
#include "app/core/TQ_CommonFunc.h"
#include "device/TQ_DeviceManger.h"
#include "store/TQ_DBSchema.h"
#include "store/TQ_GroupInfo.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

CGroupRowWgt::CGroupRowWgt(TQ_GroupInfo *group, QTreeWidgetItem *item, QWidget *parent)
    : QWidget(parent), m_pGroup(group), m_pItem(item)
{
    setObjectName(QStringLiteral("CGroupRowWgt"));
    initUI();
    setMouseTracking(true);
    // The flag starts as true, so this first toggle makes a new row closed. The item is collapsed
    // with it if it is already in a tree.
    toggleExpanded();
    if (m_pGroup) {
        m_groupName = m_pGroup->group_name;
        m_groupId = m_pGroup->group_id;
    }
    updateUIText();
    setFixedHeight(40);
    m_pStack->setCurrentWidget(m_pTextBgWgt1);
    applyStyleSheet();
    // The count text is still kept up to date, but it stays out of sight until someone shows the
    // label.
    m_countLabel->hide();
}

void CGroupRowWgt::initUI()
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_pTextBgWgt1 = new QWidget(this);
    m_pTextBgWgt1->setObjectName(QStringLiteral("m_pTextBgWgt1"));
    auto *nameLayout = new QHBoxLayout(m_pTextBgWgt1);
    m_text = new QLabel(m_pTextBgWgt1);
    m_text->setObjectName(QStringLiteral("m_text"));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_countLabel = new QLabel(m_pTextBgWgt1);
    m_countLabel->setObjectName(QStringLiteral("m_countLabel"));
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_countLabel->setMaximumWidth(60);
    nameLayout->addWidget(m_text);
    nameLayout->addWidget(m_countLabel);

    m_pTextBgWgt2 = new QWidget(this);
    m_pTextBgWgt2->setObjectName(QStringLiteral("m_pTextBgWgt2"));
    auto *editLayout = new QHBoxLayout(m_pTextBgWgt2);
    m_pTextEdit = new QLineEdit(m_pTextBgWgt2);
    m_pTextEdit->setObjectName(QStringLiteral("m_pTextEdit"));
    m_pBtnSave = new QPushButton(m_pTextBgWgt2);
    m_pBtnSave->setObjectName(QStringLiteral("m_pBtnSave"));
    m_pBtnSave->setMaximumWidth(30);
    setSaveButtonIcon(false);
    connect(m_pBtnSave, &QPushButton::pressed, this, &CGroupRowWgt::slot_btnSaveClicked);
    editLayout->addWidget(m_pTextEdit);
    editLayout->addWidget(m_pBtnSave);

    m_pStack = new QStackedWidget(this);
    m_pStack->addWidget(m_pTextBgWgt1);
    m_pStack->addWidget(m_pTextBgWgt2);
    layout->addWidget(m_pStack);
}

void CGroupRowWgt::applyStyleSheet()
{
    ::loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + QStringLiteral("group_row_item.css"),
                     true);
}

void CGroupRowWgt::setSaveButtonIcon(bool pressed)
{
    const QString name = pressed ? QStringLiteral("icon_checked_pressed.png") : QStringLiteral("icon_ok.png");
    QString path = TQ_AppManager::getSkinImageDir() + QDir::separator() + name;
    QImage probe;
    // Loading the picture tests whether the skin has a readable PNG of that name. If not, the
    // picture built into the program's resources is used.
    if (!probe.load(path, "PNG"))
        path = QStringLiteral(":/html/images/") + name;
    // QDir::separator() is a backslash on Windows, and a style sheet reads a backslash as an
    // escape, so the path is converted before it goes into the url.
    m_pBtnSave->setStyleSheet(QStringLiteral("border-image: url(%1); ").arg(convertPathToSlashes(path)));
}

void CGroupRowWgt::toggleExpanded()
{
    m_bExpanded = !m_bExpanded;
    // An item outside a tree has no view to expand it, so in that case only the flag changes.
    if (m_pItem && m_pItem->treeWidget())
        m_pItem->setExpanded(m_bExpanded);
}

void CGroupRowWgt::setChildCount(int count)
{
    m_childCount = count;
    updateUIText();
}

// Call this after any change of id, name or count. A count of 0 or less leaves the label empty; a
// count of 3 gives "(0/3)", since nothing in the class changes m_secondCount from 0. The four
// fixed ids ignore m_groupName, so their texts follow the language.
void CGroupRowWgt::updateUIText()
{
    m_countLabel->setText(m_childCount <= 0 ? QString()
                                            : QStringLiteral("(%1/%2)").arg(m_secondCount).arg(m_childCount));
    switch (m_groupId) {
    case GROUP_ID_P2P_DEVICE:
        m_text->setText(tr("P2P Device"));
        break;
    case GROUP_ID_IP_DEVICE:
        m_text->setText(tr("IP Device"));
        break;
    case GROUP_ID_DEFAULT_P2P:
        m_text->setText(tr("Default P2P Group"));
        break;
    case GROUP_ID_DEFAULT_IP:
        m_text->setText(tr("Default IP Group"));
        break;
    default:
        m_text->setText(m_groupName);
        break;
    }
}

void CGroupRowWgt::setGroupName(const QString &name)
{
    m_groupName = name;
    updateUIText();
}

// Does nothing unless setEditable(true) was called before, and that includes leaving the edit
// page. Fixed groups are kept on the name page whatever is asked.
void CGroupRowWgt::setEditMode(bool edit)
{
    if (!m_bEditable)
        return;
    if (isFixedGroup(m_groupId)) {
        m_pStack->setCurrentWidget(m_pTextBgWgt1);
        return;
    }
    m_pStack->setCurrentWidget(edit ? m_pTextBgWgt2 : m_pTextBgWgt1);
    updateUIText();
}

bool CGroupRowWgt::isEditMode() const
{
    return m_pStack->currentWidget() == m_pTextBgWgt2;
}

// An empty name leaves the edit page open. Otherwise the signal goes out first, while the row
// still has its old name, and then the registry is asked.
void CGroupRowWgt::slot_btnSaveClicked()
{
    const QString name = m_pTextEdit->text();
    if (name.isEmpty()) {
        TQ_AppManager::getInstance()->showTips(tr("Please input valid group name!"));
        return;
    }
    emit signalGroupInfoEditFinished(this);
    if (!m_pGroup)
        return;
    if (TQ_DeviceManger::getInstance()->renameGroup(m_groupId, name) <= 0) {
        TQ_AppManager::getInstance()->showTips(tr("Editing group infomation failed!"));
    } else {
        // The registry announced the rename; pages that show the group follow it.
        m_groupName = name;
        TQ_AppManager::getInstance()->showTips(tr("Successfully edit group infomation!"));
    }
    // After a failed rename m_groupName is still the old name, so the group record keeps it. Both
    // outcomes return to the name page.
    m_pGroup->group_name = m_groupName;
    updateUIText();
    setEditMode(false);
}

void CGroupRowWgt::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        updateUIText();
    QWidget::changeEvent(event);
}

void CGroupRowWgt::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit sig_leftPressed(m_pGroup, this);
        // The toggle sits between the two signals: a listener to sig_leftPressed sees the old open
        // state, one to signalLButtonClicked sees the new one.
        toggleExpanded();
        emit signalLButtonClicked(this);
    } else if (event->button() == Qt::RightButton) {
        emit sig_rightPressed(m_pGroup, this);
        emit signalRButtonClicked(this);
    }
    QWidget::mousePressEvent(event);
}

void CGroupRowWgt::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_leftReleased(m_pGroup, this);
    else
        emit sig_rightReleased(m_pGroup, this);
    QWidget::mouseReleaseEvent(event);
}

void CGroupRowWgt::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_leftDoubleClicked(m_pGroup, this);
    else if (event->button() == Qt::RightButton)
        emit sig_rightDoubleClicked(m_pGroup, this);
    // The base class calls mousePressEvent for a double click, so a left double click toggles the
    // row's flag twice in all and leaves it as it was.
    QWidget::mouseDoubleClickEvent(event);
}
