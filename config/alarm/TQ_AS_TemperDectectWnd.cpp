/*
 * Moves two on flags and four limits between the public members and the form. After the members
 * are written, updateTheUI() shows them; getUIInput() reads the form back. Its caller must look at
 * m_limitsValid before using the limits, because a refused entry leaves the old ones in place. The
 * text fields are read through readLimit(), which decides what counts as a limit.
 */
#include "TQ_AS_TemperDectectWnd.h"

#include "ui_TQ_AS_TemperDectectWnd.h"

#include "app/TQ_AppManager.h"
#include "ui/framework/TQ_WidgetHelpers.h"

#include <QDir>

#include <cstdint>
#include <limits>

namespace {

// The limit in the line edit, when it is a whole number the 16-bit field holds.
bool readLimit(const QLineEdit *edit, int *out)
{
    // Blanks around the number are dropped, so " 25 " gives 25, while an empty text, "25.5" and
    // "40000" are refused. The caller's variable is written on success alone.
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok, 10);
    if (!ok || value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return false;
    *out = value;
    return true;
}

} // namespace

TQ_AS_TemperDectectWnd::TQ_AS_TemperDectectWnd(TQ_Camera *camera, QWidget *parent)
    : QWidget(parent), ui(new Ui::TQ_AS_TemperDectectWnd), m_pCamera(camera)
{
    ui->setupUi(this);
    // setChecked() does not send clicked, so the two slots can set each other's button without
    // calling each other in turn.
    connect(ui->radioButton_p2p_humidity_open, &QRadioButton::clicked, this,
            &TQ_AS_TemperDectectWnd::slot_radioBtnHumdityOpenChecked);
    connect(ui->radioButton_p2p_humidity_close, &QRadioButton::clicked, this,
            &TQ_AS_TemperDectectWnd::slot_radioBtnHumdityCloseChecked);
    updateTheUI();
    loadStyleSheet(this, TQ_AppManager::getSkinStyleDir() + QDir::separator() + "alarmset_temperaturedetect.css", true);
}

TQ_AS_TemperDectectWnd::~TQ_AS_TemperDectectWnd()
{
    delete ui;
}

QString TQ_AS_TemperDectectWnd::invalidLimitText()
{
    // The range in this text repeats the one readLimit() checks, so the two must change together.
    return tr("The temperature and humidity limits must be whole numbers from -32768 to 32767.");
}

void TQ_AS_TemperDectectWnd::updateTheUI()
{
    // Both buttons of a pair are set because Qt does not let the checked button of an exclusive
    // group be unchecked directly. Going from on to off, the first call may do nothing, and
    // checking the other button makes the switch.
    ui->radioButton_p2p_temperature_open->setChecked(m_tempOn != 0);
    ui->radioButton_p2p_temperature_close->setChecked(m_tempOn == 0);
    ui->radioButton_p2p_humidity_open->setChecked(m_humidityOn != 0);
    ui->radioButton_p2p_humidity_close->setChecked(m_humidityOn == 0);
    ui->lineEdit_p2p_temperature_lessthan->setText(QString::number(m_tempLow));
    ui->lineEdit_p2p_temperature_above->setText(QString::number(m_tempHigh));
    ui->lineEdit_p2p_humidity_lessthan->setText(QString::number(m_humidityLow));
    ui->lineEdit_p2p_humidity_above->setText(QString::number(m_humidityHigh));
}

void TQ_AS_TemperDectectWnd::getUIInput()
{
    // The on flags are taken over before the limits are looked at, so they change even when the
    // limits are refused.
    m_tempOn = ui->radioButton_p2p_temperature_open->isChecked() ? 1 : 0;
    m_humidityOn = ui->radioButton_p2p_humidity_open->isChecked() ? 1 : 0;
    // A limit the camera cannot take is refused whole rather than cut to its
    // low bits or sent as 0.
    int limits[4] = {};
    // The limits are read into a local array first, so one bad entry leaves all four members
    // alone: with 10, 40, 20 and "abc" nothing is stored. Reading stops at the first failure, and
    // the zeros left in the array are then not used.
    m_limitsValid = readLimit(ui->lineEdit_p2p_temperature_lessthan, &limits[0]) &&
                    readLimit(ui->lineEdit_p2p_temperature_above, &limits[1]) &&
                    readLimit(ui->lineEdit_p2p_humidity_lessthan, &limits[2]) &&
                    readLimit(ui->lineEdit_p2p_humidity_above, &limits[3]);
    if (!m_limitsValid)
        return;
    m_tempLow = limits[0];
    m_tempHigh = limits[1];
    m_humidityLow = limits[2];
    m_humidityHigh = limits[3];
}

void TQ_AS_TemperDectectWnd::slot_showTip(QString text)
{
    TQ_AppManager::getInstance()->showTips(text);
}

void TQ_AS_TemperDectectWnd::slot_radioBtnHumdityOpenChecked(bool checked)
{
    ui->radioButton_p2p_humidity_close->setChecked(!checked);
}

void TQ_AS_TemperDectectWnd::slot_radioBtnHumdityCloseChecked(bool checked)
{
    ui->radioButton_p2p_humidity_open->setChecked(!checked);
}
