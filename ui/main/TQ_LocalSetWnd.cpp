/*
 * Shows the settings page and keeps three copies of each setting in step: the store behind
 * TQ_DBManager, the member variables and the widgets. loadDataFromDB() fills the members,
 * slot_updateUI() copies them to the widgets, the slots write user input back to the members, and
 * saveDataToDB() writes the whole set to the store. Some slots save at once, others change memory
 * and wait for the next save from any place. Many slots first ask checkAppLocked() and leave the
 * members untouched when it returns true. The widgets must be filled before the signals are
 * connected, or the filling itself would count as user input.
 */
#include "TQ_LocalSetWnd.h"
#include "TQ_UiLog.h"

#include "MainWidget.h"
#include "app/TQ_AppManager.h"
#include "app/TQ_LoginPassword.h"
#include "app/core/TQ_CommonFunc.h"
#include "app/core/TQ_DeviceSdk.h"
#include "live/TQ_WatchVideoWnd.h"
#include "ui/framework/TQ_PasswordButton.h"
#include "ui/framework/TQ_WidgetHelpers.h"
#include "ui_TQ_LocalSetWnd.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QScrollBar>

namespace {

// Keys of the settings in the store. Loading and saving share them, so renaming one cuts the page
// off from the value already stored under the old key.
const QString kAutoRunning = QStringLiteral("bAutoRunning");
const QString kAutoConnectTime = QStringLiteral("nAutoConnectTime");
const QString kAutoPlay = QStringLiteral("bAutoPlay");
const QString kNeedLogin = QStringLiteral("bNeedLogin");
const QString kLoginName = QStringLiteral("sLoginName");
const QString kLoginPassword = QStringLiteral("sLoginPassword");
const QString kLanguageType = QStringLiteral("nLanguageType");
const QString kRecordDir = QStringLiteral("PlanRecord_RecordDir");
const QString kRecordTimeLength = QStringLiteral("nPlanRecord_RecordFileTimeLength");
const QString kRewriteWhenLessDisk = QStringLiteral("bPlanRecord_RecordRewriteWhenLessDisk");
const QString kRewriteWhenLessDiskValue = QStringLiteral("nPlanRecord_RecordRewriteWhenLessDiskValue");
const QString kStopWhenLessDisk = QStringLiteral("bPlanRecord_RecordStopWhenLessDisk");
const QString kStopWhenLessDiskValue = QStringLiteral("nPlanRecord_RecordStopWhenLessDiskValue");

// Empty, non-numeric and out-of-range text all give 0, so a key with no stored value loads as 0 or
// false. "15" gives 15, while "15s" gives 0, not 15.
int toNumber(const QString &text)
{
    return text.toInt(nullptr, 10);
}

// Counterpart of the toNumber(...) != 0 test in loadDataFromDB(): on is stored as "1" and read
// back as true, off as "0" and read back as false.
QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Pairs an untranslated display name with the number that is stored and passed to setLanguage().
struct LanguageRow {
    const char *name;
    int type;
};
// The row order is the order in the combo box and differs from the type numbers: row 0 is English
// with type 1, row 1 is Chinese with type 0. QT_TRANSLATE_NOOP only marks the names for
// translation; tr() in initLanguageList() looks them up, so the context must stay the class name.
const LanguageRow kLanguageRows[] = {{QT_TRANSLATE_NOOP("TQ_LocalSetWnd", "English"), 1},
                                     {QT_TRANSLATE_NOOP("TQ_LocalSetWnd", "Chinese"), 0},
                                     {QT_TRANSLATE_NOOP("TQ_LocalSetWnd", "French"), 2},
                                     {QT_TRANSLATE_NOOP("TQ_LocalSetWnd", "German"), 3}};

} // namespace

// The order matters. setupUi() creates the widgets that all later steps use, and initConnections()
// comes after both fill steps: adding the first item to an empty combo box selects it and emits a
// change, which would otherwise overwrite loaded values, for example the record length with 5, and
// save them.
TQ_LocalSetWnd::TQ_LocalSetWnd(QWidget *parent) : CCustomizedWidget(parent), ui(new Ui::TQ_LocalSetWnd)
{
    ui->setupUi(this);
    initUI();
    initUIState();
    initConnections();
    loadStyleSheet();
    ui->stackedWidget_left->hide();
}

TQ_LocalSetWnd::~TQ_LocalSetWnd()
{
    // Frees the struct of widget pointers; the widgets themselves are children of this page and
    // are deleted by Qt.
    delete ui;
}

// Fills the combo boxes and loads the settings, but does not select the loaded values yet;
// slot_updateUI() does that once all items exist.
void TQ_LocalSetWnd::initUI()
{
    // Start value for the toggle in slot_showPwd(): initUIState() calls it once, which masks the
    // field and turns this to true.
    m_bPasswordHidden = false;
    m_autoConnectTimeItems = QStringList{QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"),
                                         QStringLiteral("30"), QStringLiteral("100")};
    ui->comboBox_autoConnectTime->addItems(m_autoConnectTimeItems);
    // Runs before the language names are built because it passes the stored language to
    // setLanguage(), and the tr() calls below should come after that.
    loadDataFromDB();
    initLanguageList();
    ui->comboBox_language->addItems(m_languageNames);
    m_recordTimeItems = QStringList{QStringLiteral("5"), QStringLiteral("15"), QStringLiteral("30"),
                                    QStringLiteral("45"), QStringLiteral("60")};
    ui->comboBox_recordFileTimeLength->addItems(m_recordTimeItems);
    m_videoDisplayModeNames = QStringList{tr("GPU Display"), tr("No GPU Display")};
    ui->comboBox_videoShowMode->addItems(m_videoDisplayModeNames);
    // Ten choices, "0" to "9", shared by the rewrite and the stop limit.
    m_diskSpaceItems.clear();
    for (int i = 0; i <= 9; ++i)
        m_diskSpaceItems.append(QString::number(i));
    ui->comboBox_rewriteRecord->addItems(m_diskSpaceItems);
    ui->comboBox_stopRecord->addItems(m_diskSpaceItems);
    ui->label_autoconnectPer->hide();
    ui->label_autoConnectTime->hide();
    ui->comboBox_autoConnectTime->hide();
    setPasswordButtonSelected(false);
}

// Brings the widgets to their first state while no signal is connected, so selecting the loaded
// values here triggers no save.
void TQ_LocalSetWnd::initUIState()
{
    ui->pushButton_choosePath->setText(QString());
    ui->lineEdit_password->setPlaceholderText(tr("Please input password"));
    slot_updateUI();
    slot_showPwd();
    ui->checkBox_autoRunning->hide();
}

// Check boxes and radio buttons use clicked, which Qt emits for user actions but not for
// setChecked(), so slot_updateUI() does not call their slots. The combo box signals also fire on
// changes made by code, though not when the value stays the same. A refresh that selects a
// different item therefore runs the slot as if the user had chosen it.
void TQ_LocalSetWnd::initConnections()
{
    connect(ui->comboBox_autoConnectTime, &QComboBox::currentTextChanged, this,
            &TQ_LocalSetWnd::slot_comboxAutoConnectTimeValueChange);
    connect(ui->checkBox_autoRunning, &QCheckBox::clicked, this, &TQ_LocalSetWnd::slot_checkboxAutoRunningChecked);
    connect(ui->checkBox_autoPlay, &QCheckBox::clicked, this, &TQ_LocalSetWnd::slot_checkboxAutoPlayChecked);
    connect(ui->checkBox_needLogin, &QCheckBox::clicked, this, &TQ_LocalSetWnd::slot_checkboxNeedLoginChecked);
    connect(ui->pushButton_saveBaseSetting, &QPushButton::pressed, this,
            &TQ_LocalSetWnd::slot_btnBaseSettingSaveClicked);
    connect(ui->pushButton_showPassword, &QPushButton::pressed, this, &TQ_LocalSetWnd::slot_showPwd);
    connect(ui->pushButton_saveRecordPath, &QPushButton::pressed, this,
            &TQ_LocalSetWnd::slot_btnRecordSettingSaveClicked);
    connect(ui->pushButton_baseSetting, &QPushButton::pressed, this, &TQ_LocalSetWnd::slot_btnBaseSettingClicked);
    connect(ui->pushButton_recordSetting, &QPushButton::pressed, this, &TQ_LocalSetWnd::slot_btnRecordSettingClicked);
    connect(ui->pushButton_about, &QPushButton::pressed, this, &TQ_LocalSetWnd::slot_btnAboutClicked);
    connect(ui->pushButton_choosePath, &QPushButton::pressed, this, &TQ_LocalSetWnd::slot_btnRecordPathChooseClicked);
    connect(ui->pushButton_lanugageSetting, &QPushButton::pressed, this,
            &TQ_LocalSetWnd::slot_btnLanguageSettingClicked);
    connect(ui->comboBox_language, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TQ_LocalSetWnd::slot_comboxLanguageIndexChanged);
    connect(ui->comboBox_videoShowMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TQ_LocalSetWnd::slot_comboxVideoDisplayModeIndexChanged);
    connect(ui->comboBox_recordFileTimeLength, &QComboBox::currentTextChanged, this,
            &TQ_LocalSetWnd::slot_comboxRecordTimeValueChange);
    connect(ui->comboBox_rewriteRecord, &QComboBox::currentTextChanged, this,
            &TQ_LocalSetWnd::slot_comboxRewriteRecordValueChange);
    connect(ui->comboBox_stopRecord, &QComboBox::currentTextChanged, this,
            &TQ_LocalSetWnd::slot_comboxStopRecordValueChange);
    connect(ui->radioButton_rewriteRecord, &QRadioButton::clicked, this,
            &TQ_LocalSetWnd::slot_checkboxRewriteRecordClicked);
    connect(ui->radioButton_stopRecord, &QRadioButton::clicked, this, &TQ_LocalSetWnd::slot_checkboxStopRecordClicked);
}

// Rebuilds two parallel lists: index i in m_languageNames and m_languageTypes means the same
// language. Both are cleared first because this runs again on each retranslation, and appending to
// old entries would break the match with the combo box rows.
void TQ_LocalSetWnd::initLanguageList()
{
    m_languageNames.clear();
    m_languageTypes.clear();
    for (const LanguageRow &row : kLanguageRows) {
        m_languageNames.append(tr(row.name));
        m_languageTypes.append(row.type);
    }
}

// The leading :: selects the free helper function. Without it the name would resolve to this
// method, which takes no arguments.
void TQ_LocalSetWnd::loadStyleSheet()
{
    ::loadStyleSheet(
        this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + QStringLiteral("local_configuration.css"), true);
}

// Reads the settings into the members without touching the widgets. With no database manager it
// returns early, so the members keep their values and setLanguage() is not called.
void TQ_LocalSetWnd::loadDataFromDB()
{
    TQ_DBManager *db = TQ_AppManager::getDBManager();
    if (!db)
        return;
    m_bAutoRunning = toNumber(db->getSettingValue(kAutoRunning)) != 0;
    m_nAutoConnectTime = toNumber(db->getSettingValue(kAutoConnectTime));
    m_bAutoPlay = toNumber(db->getSettingValue(kAutoPlay)) != 0;
    m_bNeedLogin = toNumber(db->getSettingValue(kNeedLogin)) != 0;
    m_sLoginName = db->getSettingValue(kLoginName);
    m_sLoginPassword = db->getSettingValue(kLoginPassword);
    // A missing value gives 0, which is Chinese in kLanguageRows and not the first row.
    m_nLanguageType = toNumber(db->getSettingValue(kLanguageType));
    m_sRecordDir = db->getSettingValue(kRecordDir);
    m_nRecordTimeLength = toNumber(db->getSettingValue(kRecordTimeLength));
    m_bRewriteWhenLessDisk = toNumber(db->getSettingValue(kRewriteWhenLessDisk));
    m_nRewriteWhenLessDiskValue = toNumber(db->getSettingValue(kRewriteWhenLessDiskValue));
    m_bStopWhenLessDisk = toNumber(db->getSettingValue(kStopWhenLessDisk));
    m_nStopWhenLessDiskValue = toNumber(db->getSettingValue(kStopWhenLessDiskValue));
    qCDebug(lcUi) << "TQ_LocalSetWnd::loadDataFromDB()"
                  << "开机自动运行" << m_bAutoRunning;
    qCDebug(lcUi) << "TQ_LocalSetWnd::loadDataFromDB()"
                  << "录像文件时长" << m_nRecordTimeLength;
    TQ_AppManager::getInstance()->setLanguage(m_nLanguageType);
}

// Writes all settings, not just the one that changed, so a save started by one combo box also
// stores check box changes still waiting in the members. Returns true when every value is in
// place. The writes are separate: after a failure the loop goes on, and the values stored before
// and after it stay stored.
bool TQ_LocalSetWnd::saveDataToDB()
{
    // The radio buttons decide here, whatever the members held, so the two flags are always stored
    // as opposites: rewrite checked gives 1 and 0, anything else 0 and 1.
    if (ui->radioButton_rewriteRecord->isChecked()) {
        m_bRewriteWhenLessDisk = 1;
        m_bStopWhenLessDisk = 0;
    } else {
        m_bRewriteWhenLessDisk = 0;
        m_bStopWhenLessDisk = 1;
    }
    TQ_DBManager *db = TQ_AppManager::getDBManager();
    if (!db)
        return false;
    // Unless a new password waits to be stored, the store's own value is kept: a
    // good login may have replaced an old plain password by its hash meanwhile.
    if (!m_bNewPasswordPending)
        m_sLoginPassword = db->getSettingValue(kLoginPassword);
    const QList<QPair<QString, QString>> values = {
        {kAutoRunning, flagText(m_bAutoRunning)},
        {kAutoConnectTime, QString::number(m_nAutoConnectTime)},
        {kAutoPlay, flagText(m_bAutoPlay)},
        {kNeedLogin, flagText(m_bNeedLogin)},
        {kLoginName, m_sLoginName},
        {kLoginPassword, m_sLoginPassword},
        {kLanguageType, QString::number(m_nLanguageType)},
        {kRecordDir, m_sRecordDir},
        {kRecordTimeLength, QString::number(m_nRecordTimeLength)},
        {kRewriteWhenLessDisk, QString::number(m_bRewriteWhenLessDisk)},
        {kRewriteWhenLessDiskValue, QString::number(m_nRewriteWhenLessDiskValue)},
        {kStopWhenLessDisk, QString::number(m_bStopWhenLessDisk)},
        {kStopWhenLessDiskValue, QString::number(m_nStopWhenLessDiskValue)},
    };
    bool allStored = true;
    for (const auto &entry : values) {
        bool stored;
        // An empty member cannot clear a filled setting: if the store still holds text under that
        // key, the entry counts as failed.
        if (entry.second.isEmpty()) {
            // The store takes no empty value; an empty text that is empty there too is already in place.
            stored = db->getSettingValue(entry.first).isEmpty();
        } else {
            stored = db->UpdateSysSettingValue(entry.first, entry.second);
        }
        // The pending mark is dropped only once the password entry succeeds. After a failure it
        // stays, so the next save tries the new hash again instead of reading the old value back
        // over it.
        if (!stored) {
            allStored = false;
            qCWarning(lcUi) << "TQ_LocalSetWnd::saveDataToDB()"
                            << "保存失败" << entry.first;
        } else if (entry.first == kLoginPassword)
            m_bNewPasswordPending = false;
        if (entry.first == kRecordTimeLength)
            qCDebug(lcUi) << "TQ_LocalSetWnd::saveDataToDB()" << entry.first << entry.second;
    }
    return allStored;
}

// Used by the two Save buttons. The combo box slots and the directory chooser call saveDataToDB()
// directly and show no message.
void TQ_LocalSetWnd::saveAndTell()
{
    TQ_AppManager *app = TQ_AppManager::getInstance();
    if (saveDataToDB())
        app->showTips(tr("Save the information successfully!"));
    else
        app->showTips(tr("Failed to save the information!"));
}

// Copies the members to the widgets and does not read the store again. It runs when the page is
// shown, when the mouse enters it, on the section buttons and after a Save, so widget input that
// has not reached a member is replaced by the member's value.
void TQ_LocalSetWnd::slot_updateUI()
{
    ui->checkBox_autoPlay->setChecked(m_bAutoPlay);
    ui->checkBox_autoRunning->setChecked(m_bAutoRunning);
    ui->checkBox_needLogin->setChecked(m_bNeedLogin);
    ui->comboBox_autoConnectTime->setCurrentText(QString::number(m_nAutoConnectTime));
    // The stored password is never shown; the field only takes a new one.
    ui->lineEdit_password->setText(QString());
    ui->lineEdit_recordPath->setText(m_sRecordDir);
    ui->comboBox_recordFileTimeLength->setCurrentText(QString::number(m_nRecordTimeLength));
    ui->comboBox_rewriteRecord->setCurrentText(QString::number(m_nRewriteWhenLessDiskValue));
    ui->comboBox_stopRecord->setCurrentText(QString::number(m_nStopWhenLessDiskValue));
    // The rewrite flag alone decides; with both flags 0, as on an empty store, stop is selected.
    // The wanted button is checked first because a checked button in an exclusive group ignores
    // setChecked(false).
    if (m_bRewriteWhenLessDisk != 0) {
        ui->radioButton_rewriteRecord->setChecked(true);
        ui->radioButton_stopRecord->setChecked(false);
    } else {
        ui->radioButton_stopRecord->setChecked(true);
        ui->radioButton_rewriteRecord->setChecked(false);
    }
    // Turns the stored type into a row: type 0 gives row 1, Chinese. An unknown type gives -1 from
    // indexOf() and falls back to row 0, English.
    const int languageIndex = m_languageTypes.indexOf(m_nLanguageType);
    ui->comboBox_language->setCurrentIndex(languageIndex < 0 ? 0 : languageIndex);
    m_sP2PSdkVersion = getKVP2PSdkVersion();
    m_sIPSdkVersion = getRQSdkVersion();
    ui->label_sdkVersionOfP2P->setText(m_sP2PSdkVersion);
    ui->label_sdkVersionOfIP->setText(m_sIPSdkVersion);
    // Row 1 is "No GPU Display", so allowing RGB corresponds to showing without the GPU. This
    // value comes from the application manager, not from the settings loaded above.
    ui->comboBox_videoShowMode->setCurrentIndex(TQ_AppManager::getInstance()->isAllowRGB() ? 1 : 0);
}

// Changes memory only; the value reaches the store with the next save.
void TQ_LocalSetWnd::slot_comboxAutoConnectTimeValueChange(const QString &text)
{
    m_nAutoConnectTime = toNumber(text);
}

// When checkAppLocked() returns true, the box keeps the user's tick but the member does not
// follow, and the next slot_updateUI() sets the box back. The other check box slots work the same
// way.
void TQ_LocalSetWnd::slot_checkboxAutoRunningChecked(bool checked)
{
    if (checkAppLocked())
        return;
    m_bAutoRunning = checked;
}

void TQ_LocalSetWnd::slot_checkboxAutoPlayChecked(bool checked)
{
    if (checkAppLocked())
        return;
    m_bAutoPlay = checked;
}

void TQ_LocalSetWnd::slot_checkboxNeedLoginChecked(bool checked)
{
    if (checkAppLocked())
        return;
    m_bNeedLogin = checked;
}

// Takes over the typed password before a save and returns false, after showing a message, when the
// save must not go on. The text itself is never kept: only its hash goes into m_sLoginPassword,
// marked as pending so that saveDataToDB() does not replace it with the stored value.
bool TQ_LocalSetWnd::getUIInput()
{
    const QString typed = ui->lineEdit_password->text();
    if (typed.isEmpty()) {
        // Left empty: the stored password stays, if there is one.
        if (!m_sLoginPassword.isEmpty())
            return true;
        TQ_AppManager::getInstance()->showTips(tr("Input password cannot be empty!"));
        return false;
    }
    const QString hashed = login_password::hash(typed);
    // An empty hash means hashing failed; the old password and the pending mark stay as they were.
    if (hashed.isEmpty()) {
        TQ_AppManager::getInstance()->showTips(tr("Failed to save the information!"));
        return false;
    }
    m_sLoginPassword = hashed;
    m_bNewPasswordPending = true;
    return true;
}

void TQ_LocalSetWnd::slot_btnBaseSettingSaveClicked()
{
    if (checkAppLocked())
        return;
    // Must come before saving, since it sets the password that saveDataToDB() writes. The refresh
    // afterwards also empties the password field.
    if (!getUIInput())
        return;
    saveAndTell();
    slot_updateUI();
}

// Toggles between masked and readable text. With m_bPasswordHidden true, a call switches to
// Normal, sets the flag to false and deselects the button; the next call reverses all three.
void TQ_LocalSetWnd::slot_showPwd()
{
    if (checkAppLocked())
        return;
    ui->lineEdit_password->setEchoMode(m_bPasswordHidden ? QLineEdit::Normal : QLineEdit::Password);
    m_bPasswordHidden = !m_bPasswordHidden;
    setPasswordButtonSelected(m_bPasswordHidden);
}

void TQ_LocalSetWnd::slot_btnRecordSettingSaveClicked()
{
    if (checkAppLocked())
        return;
    // The path may have been typed by hand, so it is taken from the field. An empty one is refused
    // before m_sRecordDir changes.
    const QString path = ui->lineEdit_recordPath->text();
    if (path.isEmpty()) {
        TQ_AppManager::getInstance()->showTips(tr("Record path can't be empty!"));
        return;
    }
    m_sRecordDir = path;
    saveAndTell();
    slot_updateUI();
}

// Scrolls past the first groupCount group boxes by adding up their current heights. With heights
// 200 and 150, a count of 2 gives 350, while 0 gives the top. Counts above 4 are cut to the array
// size, and the scroll bar limits an offset beyond its range. The array must follow the order of
// the groups on the page.
void TQ_LocalSetWnd::scrollToGroupsAbove(int groupCount)
{
    QWidget *groups[] = {ui->groupBox_baseSetting, ui->groupBox_recordSetting, ui->groupBox_languageSetting,
                         ui->groupBox_otherSetting};
    int offset = 0;
    for (int i = 0; i < groupCount && i < 4; ++i)
        offset += groups[i]->height();
    ui->scrollArea->verticalScrollBar()->setValue(offset);
}

void TQ_LocalSetWnd::slot_btnBaseSettingClicked()
{
    if (checkAppLocked())
        return;
    slot_updateUI();
    scrollToGroupsAbove(0);
}

void TQ_LocalSetWnd::slot_btnRecordSettingClicked()
{
    if (checkAppLocked())
        return;
    slot_updateUI();
    scrollToGroupsAbove(1);
}

void TQ_LocalSetWnd::slot_btnLanguageSettingClicked()
{
    if (checkAppLocked())
        return;
    slot_updateUI();
    scrollToGroupsAbove(2);
}

void TQ_LocalSetWnd::slot_btnAboutClicked()
{
    if (checkAppLocked())
        return;
    slot_updateUI();
    // Skips all four groups to reach what lies below them.
    scrollToGroupsAbove(4);
}

void TQ_LocalSetWnd::slot_btnRecordPathChooseClicked()
{
    if (checkAppLocked())
        return;
    // The directory is not changed while a camera is recording.
    if (TQ_AppManager::isAnyCameraRecording()) {
        TQ_AppManager::showInformationBox(tr("Turn off the recording before changing the path!"));
        return;
    }
    const QString caption = tr("Open Directory");
    const QString start = QStringLiteral("/Data");
    // A chooser set in m_chooseDirectory replaces the system dialog and gets the same parent,
    // caption and start directory.
    const QString dir = m_chooseDirectory
                            ? m_chooseDirectory(this, caption, start)
                            : QFileDialog::getExistingDirectory(
                                  this, caption, start, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // An empty result means the dialog was cancelled, so the former directory stays and is shown
    // and saved again.
    if (!dir.isEmpty())
        m_sRecordDir = dir;
    ui->lineEdit_recordPath->setText(m_sRecordDir);
    saveDataToDB();
}

void TQ_LocalSetWnd::slot_btnRecordTimeClicked()
{
    if (checkAppLocked())
        return;
    // qobject_cast gives null when there is no main widget or it is of another class, so both
    // cases end here without opening the dialog.
    auto *main = qobject_cast<MainWidget *>(TQ_AppManager::getMainWidget());
    if (main && main->getWatchVideoWnd())
        showLocalPlanRecordDlg();
}

void TQ_LocalSetWnd::slot_comboxLanguageIndexChanged(int index)
{
    if (checkAppLocked())
        return;
    qCDebug(lcUi) << "TQ_LocalSetWnd::slot_comboxLanguageIndexChanged()"
                  << "索引" << index;
    // Qt reports -1 when a combo box has no selection; the check keeps that and any row beyond the
    // list away from at().
    if (index < 0 || index >= m_languageNames.size())
        return;
    m_nLanguageType = m_languageTypes.at(index);
    qCDebug(lcUi) << "TQ_LocalSetWnd::slot_comboxLanguageIndexChanged()"
                  << "索引" << index << "语言" << m_languageNames.at(index) << "编号" << m_nLanguageType;
    // The member is set first, because saveDataToDB() stores m_nLanguageType. Choosing row 2,
    // French, passes 2 to setLanguage() and stores "2".
    TQ_AppManager::getInstance()->setLanguage(m_nLanguageType);
    saveDataToDB();
}

void TQ_LocalSetWnd::slot_comboxVideoDisplayModeIndexChanged(int index)
{
    if (checkAppLocked())
        return;
    // The row number serves as the flag: 0 for GPU display, 1 for display without it. Nothing is
    // saved here, as saveDataToDB() has no entry for this setting.
    TQ_AppManager::getInstance()->setAllowRGB(index);
}

// Saves at once, without the Save button; the two disk limit slots below do the same.
void TQ_LocalSetWnd::slot_comboxRecordTimeValueChange(const QString &text)
{
    if (checkAppLocked())
        return;
    m_nRecordTimeLength = toNumber(text);
    saveDataToDB();
}

void TQ_LocalSetWnd::slot_comboxRewriteRecordValueChange(const QString &text)
{
    if (checkAppLocked())
        return;
    m_nRewriteWhenLessDiskValue = toNumber(text);
    saveDataToDB();
}

void TQ_LocalSetWnd::slot_comboxStopRecordValueChange(const QString &text)
{
    if (checkAppLocked())
        return;
    m_nStopWhenLessDiskValue = toNumber(text);
    saveDataToDB();
}

// Keeps the choice in memory only. saveDataToDB() derives both flags again from the radio buttons,
// so what is stored does not depend on this value.
void TQ_LocalSetWnd::slot_checkboxRewriteRecordClicked(bool checked)
{
    if (checkAppLocked())
        return;
    m_bRewriteWhenLessDisk = checked ? 1 : 0;
}

void TQ_LocalSetWnd::slot_checkboxStopRecordClicked(bool checked)
{
    if (checkAppLocked())
        return;
    m_bStopWhenLessDisk = checked ? 1 : 0;
}

void TQ_LocalSetWnd::slot_btnShowPasswordClicked()
{
    if (checkAppLocked())
        return;
    ui->lineEdit_password->setPlaceholderText(tr("Please input password"));
}

void TQ_LocalSetWnd::slot_openFileDialog()
{
    QFileDialog dialog;
    dialog.exec();
}

void TQ_LocalSetWnd::slot_fileDialogCurrentChanged(const QString &) {}

void TQ_LocalSetWnd::slot_fileDialogFileSelected() {}

void TQ_LocalSetWnd::setPasswordButtonSelected(bool selected)
{
    ::setPasswordButtonSelected(ui->pushButton_showPassword, selected);
}

// Renames the combo box items in place. Clearing and refilling the language box would select row
// 0, and the connected slot would then switch to English and save it. The placeholder is set again
// because it was assigned in code, not by the form.
void TQ_LocalSetWnd::retranslateTheUI()
{
    ui->retranslateUi(this);
    ui->lineEdit_password->setPlaceholderText(tr("Please input password"));
    initLanguageList();
    for (int i = 0; i < ui->comboBox_language->count() && i < m_languageNames.size(); ++i)
        ui->comboBox_language->setItemText(i, m_languageNames.at(i));
    m_videoDisplayModeNames = QStringList{tr("GPU Display"), tr("No GPU Display")};
    for (int i = 0; i < ui->comboBox_videoShowMode->count() && i < m_videoDisplayModeNames.size(); ++i)
        ui->comboBox_videoShowMode->setItemText(i, m_videoDisplayModeNames.at(i));
}

// Qt sends LanguageChange when a translator is installed or removed, so the texts follow the
// language without a direct call from the language slot.
void TQ_LocalSetWnd::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateTheUI();
    QWidget::changeEvent(event);
}

void TQ_LocalSetWnd::enterEvent(QEvent *event)
{
    slot_updateUI();
    QWidget::enterEvent(event);
}

void TQ_LocalSetWnd::showEvent(QShowEvent *event)
{
    slot_updateUI();
    QWidget::showEvent(event);
}

// This and the handlers below call QWidget directly and so bypass any handling of these events in
// CCustomizedWidget. Calling the direct base class instead could change how the page reacts to the
// mouse.
void TQ_LocalSetWnd::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
}

void TQ_LocalSetWnd::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

void TQ_LocalSetWnd::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
}

void TQ_LocalSetWnd::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
}

void TQ_LocalSetWnd::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
}

void TQ_LocalSetWnd::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
}

void TQ_LocalSetWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void TQ_LocalSetWnd::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
}

void TQ_LocalSetWnd::timerEvent(QTimerEvent *event)
{
    QObject::timerEvent(event);
}
