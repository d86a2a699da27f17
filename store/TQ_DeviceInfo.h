// One enrolled device: the columns of one row of tab_device up to reserve3.
#pragma once

#include <QMetaType>
#include <QString>

class TQ_DeviceInfo {
public:
    TQ_DeviceInfo();
    TQ_DeviceInfo(const TQ_DeviceInfo &other) = default;
    TQ_DeviceInfo &operator=(const TQ_DeviceInfo &other) = default;
    ~TQ_DeviceInfo() = default;

    // Folder name of the device under the record directory; also kept in reserve3.
    QString getDeviceDirName();
    // Whether other describes this device; other's isp2p decides how they compare.
    bool isSameDevice(const TQ_DeviceInfo &other) const;

    // Password a new record starts with: the store's setting sDefaultDevicePassword,
    // which the store hands over when it opens and when the setting changes.
    static QString defaultPassword();
    static void setDefaultPassword(const QString &password);

    int ID;
    QString name;
    QString did; // peer-to-peer identifier, or the address of a device reached by address
    int port;
    QString user;
    QString pwd;
    int dev_type; // 0 camera, 1 network video recorder
    int isp2p;
    int isbrand;
    QString mac_address;
    QString product_model;
    QString sys_firmver;
    QString p2p_firmver;
    QString p2p_buildtime;
    int video_reso;
    int ispush;
    QString pulish_token;
    int dev_group_id;
    int dev_max_chan_num;
    int reserve1;     // channel byte of stream requests
    int reserve2;     // device class code 1 to 5
    QString reserve3; // last folder name

    // did and port of the row this record was last read from or written to.
    // SQLite hands a deleted device's ID to the next new one, so an update by
    // ID writes only a row that still holds them. Empty: the record's own did.
    QString storedDid;
    int storedPort;
};

Q_DECLARE_METATYPE(TQ_DeviceInfo)
