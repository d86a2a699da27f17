/*
 * Keeps a mutex-guarded table that maps integer identifiers to cameras and counts the callbacks
 * inside each one. A Pass raises the count while its entry is open and lowers it when destroyed.
 * close() first bars new passes, then waits for the count to reach zero and erases the entry.
 */
#include "TQ_CameraGate.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unordered_map>

namespace tq_gate {
namespace {

struct Entry {
    TQ_Camera *camera = nullptr;
    int inside = 0;
    bool open = true;
};

std::mutex g_mutex;
std::condition_variable g_left;
std::unordered_map<std::uintptr_t, Entry> g_entries;
std::uintptr_t g_next = 1;

std::uintptr_t idOf(void *token)
{
    return reinterpret_cast<std::uintptr_t>(token);
}

} // namespace

void *open(TQ_Camera *camera)
{
    std::lock_guard<std::mutex> g(g_mutex);
    // Identifiers start at 1 and are not reused, so a null token or one from a closed gate matches
    // no entry.
    const std::uintptr_t id = g_next++;
    g_entries[id].camera = camera;
    return reinterpret_cast<void *>(id);
}

void close(void *token)
{
    std::unique_lock<std::mutex> l(g_mutex);
    auto it = g_entries.find(idOf(token));
    if (it == g_entries.end())
        return;
    it->second.open = false;
    const bool ownsEvents = QCoreApplication::instance() != nullptr;
    while (it->second.inside > 0) {
        // The mutex is not recursive, and a call delivered here may itself create or destroy a
        // Pass.
        l.unlock();
        if (ownsEvents)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        l.lock();
        g_left.wait_for(l, std::chrono::milliseconds(5));
        // Looked up again because an open() during the unlocked stretch may rehash the map and
        // invalidate the iterator.
        it = g_entries.find(idOf(token));
    }
    g_entries.erase(it);
}

Pass::Pass(void *token)
{
    std::lock_guard<std::mutex> g(g_mutex);
    auto it = g_entries.find(idOf(token));
    if (it == g_entries.end() || !it->second.open)
        return;
    ++it->second.inside;
    m_token = token;
    m_camera = it->second.camera;
}

Pass::~Pass()
{
    if (!m_token)
        return;
    std::lock_guard<std::mutex> g(g_mutex);
    auto it = g_entries.find(idOf(m_token));
    if (it != g_entries.end())
        --it->second.inside;
    g_left.notify_all();
}

} // namespace tq_gate
