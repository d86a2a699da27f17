// What every camera settings page shares: the camera's replies (this
// camera's only, and only when whole), the refusal of sets while the camera
// is offline, the checks a set request passes before it is built, and the
// two ways a page refreshes its widgets.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTimer;
class TQ_Camera;

class TQ_SettingsPageLink : public QObject {
    Q_OBJECT

public:
    // After300ms: a single-shot timer per request (restarted by the next);
    // Queued: at once, through the event loop.
    enum class Refresh { After300ms, Queued };

    // The link is a child of the page; a null camera sends and receives nothing.
    TQ_SettingsPageLink(TQ_Camera *camera, QObject *page, Refresh refresh);

    TQ_Camera *camera() const { return m_camera; }

    // For a set request: true when the camera is there and online. An
    // offline camera shows "Camera is offline"; a null camera shows nothing.
    bool mayChange() const;
    // For a set request built from a device record: true once the camera has
    // received that record; otherwise a tip says so and nothing may be sent.
    bool hasDeviceRecord(int replyType) const;
    // True when the text fits a fixed record field of fieldBytes (one byte
    // kept for the terminating zero) in UTF-8; otherwise a tip names the limit.
    bool fitsField(const QString &text, int fieldBytes) const;

    // The result byte of a set reply (0 success); -1 when the reply has none.
    static int setResult(const QByteArray &reply);
    // Whether a reply holds its whole record (or a set reply its result byte).
    static bool isComplete(int type, const QByteArray &data);

    // Asks for a refresh in the page's style; refresh() follows.
    void requestRefresh();

    static QString offlineText();

signals:
    // A whole reply of this link's camera, on the GUI thread.
    void reply(QString did, int type, QByteArray data, void *camera);
    void refresh();

private:
    void onCameraMessage(QString did, int type, QByteArray data, void *camera);

    TQ_Camera *m_camera;
    Refresh m_refresh;
    QTimer *m_timer = nullptr;
};
