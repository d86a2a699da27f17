// Qt is not built with ThreadSanitizer, so the sanitizer does not see how Qt
// orders threads: every field a QMutex guards, and every argument a queued
// call carries to another thread, would look raced. The ThreadSanitizer test
// programs link our calls of the Qt functions wrapped below through these
// wrappers (--wrap; tests/CMakeLists.txt reads the list from this file), and
// the wrappers tell the sanitizer what Qt does:
// - a QMutex lock and unlock are a mutex's;
// - a functor connected to a signal, or queued with invokeMethod, is called
//   after it was handed to Qt, and destroyed after its calls, on whichever
//   thread;
// - a signal emitted happens before any queued signal is handed over (the
//   receivers of a signal are Qt's secret, so this edge is a broad one);
// - copying a picture, text or byte array into a field reads the source and
//   writes the field (Qt does it out of sight, so a field shared between
//   threads would never look raced).
// Locks, queues and values used by Qt alone stay unseen.
#include <QByteArray>
#include <QEvent>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include <sanitizer/tsan_interface.h>

extern "C" {
// The sanitizer's own entry points for a plain read or write of a range.
void __tsan_read_range(void *addr, unsigned long size);
void __tsan_write_range(void *addr, unsigned long size);

void __real__ZN6QMutex4lockEv(QMutex *m);
bool __real__ZN6QMutex7tryLockEi(QMutex *m, int timeout);
void __real__ZN6QMutex6unlockEv(QMutex *m);
void __real__ZN6QMutexD1Ev(QMutex *m);
void __real__ZN15QRecursiveMutexD1Ev(QRecursiveMutex *m);
void __real__ZN11QMetaObject8activateEP7QObjectPKS_iPPv(QObject *sender, const QMetaObject *mo, int index, void **argv);
bool __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type, void *ret);
QMetaObject::Connection
__real__ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject(
    const QObject *sender, void **signal, const QObject *receiver, void **slotPointer, QtPrivate::QSlotObjectBase *slot,
    Qt::ConnectionType type, const int *types, const QMetaObject *senderMeta);
QImage *__real__ZN6QImageaSERKS_(QImage *self, const QImage *other);
void __real__ZN6QImageC1ERKS_(QImage *self, const QImage *other);
bool __real__ZN6QImage4loadERK7QStringPKc(QImage *self, const QString *path, const char *format);
QString *__real__ZN7QStringaSERKS_(QString *self, const QString *other);
QByteArray *__real__ZN10QByteArrayaSERKS_(QByteArray *self, const QByteArray *other);
}

namespace {

// The sanitizer learns of a mutex at its first lock, as recursive or not.
unsigned kindOf(QMutex *m)
{
    return m->isRecursive() ? __tsan_mutex_write_reentrant : 0u;
}

char g_signals; // stands for every queued signal in flight

bool beforeEvent(void **data)
{
    if (static_cast<QEvent *>(data[1])->type() == QEvent::MetaCall)
        __tsan_acquire(&g_signals);
    return false; // Qt goes on to deliver it
}

// Stands in for a functor handed to Qt: Qt counts its references out of
// sight, so the calls and the destruction say what they follow.
class WatchedSlot : public QtPrivate::QSlotObjectBase {
public:
    explicit WatchedSlot(QtPrivate::QSlotObjectBase *inner) : QSlotObjectBase(&impl), m_inner(inner) {}

private:
    static void impl(int which, QSlotObjectBase *base, QObject *receiver, void **args, bool *ret)
    {
        auto *self = static_cast<WatchedSlot *>(base);
        switch (which) {
        case Destroy:
            __tsan_acquire(self);
            self->m_inner->destroyIfLastRef();
            delete self;
            break;
        case Call:
            __tsan_acquire(self);
            self->m_inner->call(receiver, args);
            __tsan_release(self);
            break;
        case Compare:
            *ret = self->m_inner->compare(args);
            break;
        default:
            break;
        }
    }

    QtPrivate::QSlotObjectBase *m_inner;
};

[[maybe_unused]] const bool g_hooked = QInternal::registerCallback(QInternal::EventNotifyCallback, beforeEvent);

} // namespace

extern "C" {

void __wrap__ZN6QMutex4lockEv(QMutex *m)
{
    const unsigned kind = kindOf(m);
    __tsan_mutex_pre_lock(m, kind);
    __real__ZN6QMutex4lockEv(m);
    __tsan_mutex_post_lock(m, kind, 0);
}

bool __wrap__ZN6QMutex7tryLockEi(QMutex *m, int timeout)
{
    const unsigned flags = kindOf(m) | __tsan_mutex_try_lock;
    __tsan_mutex_pre_lock(m, flags);
    const bool locked = __real__ZN6QMutex7tryLockEi(m, timeout);
    __tsan_mutex_post_lock(m, locked ? flags : flags | __tsan_mutex_try_lock_failed, 0);
    return locked;
}

void __wrap__ZN6QMutex6unlockEv(QMutex *m)
{
    __tsan_mutex_pre_unlock(m, 0);
    __real__ZN6QMutex6unlockEv(m);
    __tsan_mutex_post_unlock(m, 0);
}

void __wrap__ZN6QMutexD1Ev(QMutex *m)
{
    __tsan_mutex_destroy(m, 0);
    __real__ZN6QMutexD1Ev(m);
}

void __wrap__ZN15QRecursiveMutexD1Ev(QRecursiveMutex *m)
{
    __tsan_mutex_destroy(m, 0);
    __real__ZN15QRecursiveMutexD1Ev(m);
}

void __wrap__ZN11QMetaObject8activateEP7QObjectPKS_iPPv(QObject *sender, const QMetaObject *mo, int index, void **argv)
{
    __tsan_release(&g_signals);
    __real__ZN11QMetaObject8activateEP7QObjectPKS_iPPv(sender, mo, index, argv);
}

bool __wrap__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type, void *ret)
{
    auto *watched = new WatchedSlot(slot);
    __tsan_release(watched);
    return __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
        object, watched, type, ret);
}

QMetaObject::Connection
__wrap__ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject(
    const QObject *sender, void **signal, const QObject *receiver, void **slotPointer, QtPrivate::QSlotObjectBase *slot,
    Qt::ConnectionType type, const int *types, const QMetaObject *senderMeta)
{
    auto *watched = slot ? new WatchedSlot(slot) : nullptr;
    if (watched)
        __tsan_release(watched);
    return __real__ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject(
        sender, signal, receiver, slotPointer, watched, type, types, senderMeta);
}

QImage *__wrap__ZN6QImageaSERKS_(QImage *self, const QImage *other)
{
    __tsan_read_range(const_cast<QImage *>(other), sizeof(QImage));
    __tsan_write_range(self, sizeof(QImage));
    return __real__ZN6QImageaSERKS_(self, other);
}

void __wrap__ZN6QImageC1ERKS_(QImage *self, const QImage *other)
{
    __tsan_read_range(const_cast<QImage *>(other), sizeof(QImage));
    __real__ZN6QImageC1ERKS_(self, other);
}

bool __wrap__ZN6QImage4loadERK7QStringPKc(QImage *self, const QString *path, const char *format)
{
    __tsan_write_range(self, sizeof(QImage));
    return __real__ZN6QImage4loadERK7QStringPKc(self, path, format);
}

QString *__wrap__ZN7QStringaSERKS_(QString *self, const QString *other)
{
    __tsan_read_range(const_cast<QString *>(other), sizeof(QString));
    __tsan_write_range(self, sizeof(QString));
    return __real__ZN7QStringaSERKS_(self, other);
}

QByteArray *__wrap__ZN10QByteArrayaSERKS_(QByteArray *self, const QByteArray *other)
{
    __tsan_read_range(const_cast<QByteArray *>(other), sizeof(QByteArray));
    __tsan_write_range(self, sizeof(QByteArray));
    return __real__ZN10QByteArrayaSERKS_(self, other);
}

} // extern "C"
