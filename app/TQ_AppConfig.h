// A set of application options with built-in defaults, kept in "config.txt"
// (group "AppConfig").
#pragma once

#include <QObject>
#include <QString>

class TQ_AppConfig : public QObject {
    Q_OBJECT
public:
    explicit TQ_AppConfig(QObject *parent = nullptr);

    void setDefaults();
    void readConfig();
    void writeConfig();
    // AppPath followed directly by "config.txt".
    QString configFilePath() const;

    QString AppPath;
    int DeskWidth;
    int DeskHeight;
    QString AppTitle;
    QString NVRType;
    QString IPCType;
    QString AppStyle;
    int VideoDelayTime;
    bool UseVideoOffLineCheck;
    int VideoOffLineCheckInterval;
    int RtspType;
    bool AutoRun;
    bool AutoPoll;
    int PollType;
    int PollInterval;
    int PollSleep;
    QString RtspAddr16;
    QString VideoType;
    QString LastConfig;
};
