// Maps the integer handles of the C interface to objects. Lookups hand out
// shared ownership, so destroying a handle while another thread still works
// on it frees the object only when that work is done.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

namespace media::detail {

// One counter for every table, so a handle of one kind is never valid as
// another kind at the same time.
int nextHandleValue();

template <typename T> class HandleTable {
public:
    int add(std::shared_ptr<T> object)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        int h;
        do {
            h = nextHandleValue();
        } while (objects_.count(h) != 0);
        objects_.emplace(h, std::move(object));
        return h;
    }

    std::shared_ptr<T> find(int handle) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }

    std::shared_ptr<T> take(int handle)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = objects_.find(handle);
        if (it == objects_.end())
            return nullptr;
        auto object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<int, std::shared_ptr<T>> objects_;
};

// The process's one table of T. Never destroyed: a stream, recorder or player
// thread may still use its handle while the process ends and the static
// objects go, and a table torn down under it corrupts the heap.
template <typename T> HandleTable<T> &processTable()
{
    static auto *table = new HandleTable<T>;
    return *table;
}

} // namespace media::detail
