/*
 * Holds the options in public members and copies them to and from an INI file through a QSettings
 * object that lives for one call. The constructor only fills in defaults; the file is not touched
 * until readConfig() or writeConfig() runs. Both find the file through AppPath, so the owner sets
 * AppPath before calling either.
 */
#include "TQ_AppConfig.h"

#include <QSettings>

TQ_AppConfig::TQ_AppConfig(QObject *parent) : QObject(parent)
{
    setDefaults();
}

void TQ_AppConfig::setDefaults()
{
    // An empty path makes configFilePath() a bare file name, which resolves against the working
    // directory.
    AppPath.clear();
    DeskWidth = 1024;
    DeskHeight = 768;
    AppTitle = QStringLiteral("视频监管平台");
    NVRType = QStringLiteral("深广;宝学;敏达;泰杰;汇迪;银江;海康;大华;宇视;皓维;银海");
    IPCType = QStringLiteral("泰杰;敏达;银江;海康;大华;宇视");
    AppStyle = QStringLiteral(":/image/silvery.css");
    VideoDelayTime = 300;
    UseVideoOffLineCheck = true;
    VideoOffLineCheckInterval = 30;
    RtspType = 1;
    AutoRun = false;
    AutoPoll = false;
    PollType = 1;
    PollInterval = 30;
    PollSleep = 0;
    // Fifteen separators enclose sixteen empty fields, so splitting this text at '|' gives 16
    // entries.
    RtspAddr16 = QString(15, QLatin1Char('|'));
    VideoType = QStringLiteral("16");
    LastConfig = QStringLiteral("1");
}

QString TQ_AppConfig::configFilePath() const
{
    // No separator is inserted, so AppPath has to end with one: "C:/app/" gives
    // "C:/app/config.txt", while "C:/app" gives "C:/appconfig.txt".
    return AppPath + QStringLiteral("config.txt");
}

void TQ_AppConfig::readConfig()
{
    QSettings set(configFilePath(), QSettings::IniFormat);
    set.beginGroup(QStringLiteral("AppConfig"));
    // No fallback is passed to value(): a key absent from the file reads as empty text, 0 or false
    // and replaces what the member held. AppPath, DeskWidth and DeskHeight have no key and keep
    // their values.
    AppTitle = set.value(QStringLiteral("AppTitle")).toString();
    NVRType = set.value(QStringLiteral("NVRType")).toString();
    IPCType = set.value(QStringLiteral("IPCType")).toString();
    AppStyle = set.value(QStringLiteral("AppStyle")).toString();
    VideoDelayTime = set.value(QStringLiteral("VideoDelayTime")).toInt();
    UseVideoOffLineCheck = set.value(QStringLiteral("UseVideoOffLineCheck")).toBool();
    VideoOffLineCheckInterval = set.value(QStringLiteral("VideoOffLineCheckInterval")).toInt();
    RtspType = set.value(QStringLiteral("RtspType")).toInt();
    AutoRun = set.value(QStringLiteral("AutoRun")).toBool();
    AutoPoll = set.value(QStringLiteral("AutoPoll")).toBool();
    PollType = set.value(QStringLiteral("PollType")).toInt();
    PollInterval = set.value(QStringLiteral("PollInterval")).toInt();
    PollSleep = set.value(QStringLiteral("PollSleep")).toInt();
    VideoType = set.value(QStringLiteral("VideoType")).toString();
    RtspAddr16 = set.value(QStringLiteral("RtspAddr16")).toString();
    LastConfig = set.value(QStringLiteral("LastConfig")).toString();
    set.endGroup();
}

void TQ_AppConfig::writeConfig()
{
    QSettings set(configFilePath(), QSettings::IniFormat);
    set.beginGroup(QStringLiteral("AppConfig"));
    // Keys and group must match those in readConfig(); a new option needs a line in both methods
    // and in setDefaults().
    set.setValue(QStringLiteral("AppTitle"), AppTitle);
    set.setValue(QStringLiteral("NVRType"), NVRType);
    set.setValue(QStringLiteral("IPCType"), IPCType);
    set.setValue(QStringLiteral("AppStyle"), AppStyle);
    set.setValue(QStringLiteral("VideoDelayTime"), VideoDelayTime);
    set.setValue(QStringLiteral("UseVideoOffLineCheck"), UseVideoOffLineCheck);
    set.setValue(QStringLiteral("VideoOffLineCheckInterval"), VideoOffLineCheckInterval);
    set.setValue(QStringLiteral("RtspType"), RtspType);
    set.setValue(QStringLiteral("AutoRun"), AutoRun);
    set.setValue(QStringLiteral("AutoPoll"), AutoPoll);
    set.setValue(QStringLiteral("PollType"), PollType);
    set.setValue(QStringLiteral("PollInterval"), PollInterval);
    set.setValue(QStringLiteral("PollSleep"), PollSleep);
    set.setValue(QStringLiteral("VideoType"), VideoType);
    set.setValue(QStringLiteral("RtspAddr16"), RtspAddr16);
    set.setValue(QStringLiteral("LastConfig"), LastConfig);
    set.endGroup();
    // Writes the pending values to disk now instead of leaving it to the destructor.
    set.sync();
}
