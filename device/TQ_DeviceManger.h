// The registry of device groups and cameras: loads every group and device
// from the store on first use, makes and connects one camera per device (as
// its QObject parent), and owns both until the program ends. Changes go to
// the store first and reach the lists only when the store took them; each
// change is then announced by a signal, so pages follow the registry without
// knowing of each other. GUI thread only.
#pragma once

#include "store/TQ_GroupInfo.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class TQ_Camera;
class TQ_DBManager;
class TQ_DeviceInfo;

class TQ_DeviceManger : public QObject {
    Q_OBJECT
public:
    // What the registry needs from the application: the store, the path of
    // "sysconfig.ini" and the default record directory.
    struct Environment {
        TQ_DBManager *db = nullptr;
        QString sysConfigFile;
        std::function<QString()> defaultRecordDir;
    };

    // The singleton over the client core's store and sysconfig.ini.
    static TQ_DeviceManger *getInstance();
    // Destroys the singleton (program end): every camera stops and disconnects.
    static void destroyInstance();
    static bool hasInstance();

    // A registry of its own (tests).
    explicit TQ_DeviceManger(const Environment &env);
    ~TQ_DeviceManger() override;

    QList<TQ_GroupInfo *> getGroupList() const { return m_groups; }
    int getGroupCount() const { return m_groups.size(); }
    TQ_GroupInfo *getGroupById(int id) const;
    QList<TQ_GroupInfo *> getGroupsByFatherId(int fatherId) const;
    QList<TQ_GroupInfo *> getTopGroups() const { return getGroupsByFatherId(0); }
    bool isExistGroup(const QString &name) const;
    TQ_GroupInfo *addGroup(const QString &name, int fatherId);
    // -2 the name is taken; -3 no such group; else 1 written, 0 not.
    int renameGroup(int id, const QString &name);
    int deleteGroup(TQ_GroupInfo *group);

    QList<TQ_Camera *> getDeviceList() const { return m_cameras; }
    int getDeviceCount() const { return m_cameras.size(); }
    bool isExistDevice(const QString &did) const;
    bool isExistDevice(const QString &address, int port) const;
    TQ_Camera *addDevice(const TQ_DeviceInfo &record);
    // -1 null; 0 the store refused; 1 done.
    int deleteDevice(TQ_Camera *camera);
    // The record of a held camera, changed by the caller; a change of group
    // goes through updateDeviceGroup.
    int updateDevice(const TQ_DeviceInfo *record);
    // Stores the camera's record; moves it between the lists when its group
    // is no longer previousGroupId.
    int updateDeviceGroup(TQ_Camera *camera, int previousGroupId);

    int firstRunFlag() const { return m_firstRun; }

signals:
    // Emitted once per change, after the store and the lists agree. The
    // pointers stay valid until the registry goes, removed ones included.
    void deviceAdded(TQ_Camera *camera);
    // The record changed (name, password, address, resolution...), not its group.
    void deviceChanged(TQ_Camera *camera);
    // A move out of a deleted group comes after the group has left the
    // lists: getGroupById(fromGroupId) is then null, which tells it from a
    // user's move.
    void deviceMoved(TQ_Camera *camera, int fromGroupId, int toGroupId);
    void deviceRemoved(TQ_Camera *camera);
    void groupAdded(TQ_GroupInfo *group);
    void groupRenamed(TQ_GroupInfo *group);
    // After the moves of the group's cameras to the default group.
    void groupRemoved(TQ_GroupInfo *group);

private:
    void loadIniFileInfo();
    void saveIniFileInfo();
    void loadDevices();
    TQ_Camera *findCamera(const TQ_DeviceInfo &record) const;

    Environment m_env;
    QList<TQ_GroupInfo *> m_groups;
    QList<TQ_Camera *> m_cameras;
    // Cameras deleted from the registry; pages may still hold them, so they
    // live until the registry goes.
    QList<TQ_Camera *> m_removed;
    QList<TQ_GroupInfo *> m_removedGroups;
    int m_firstRun = 0;
};
