// Turns on the debug lines of one logging category while it lives, for tests
// that read them. A category filter works with or without an application
// object, which filter rules do not. One at a time, made on the main thread.
#pragma once

#include <QLoggingCategory>

#include <cstring>

class DebugLinesOn {
public:
    explicit DebugLinesOn(const char *category)
    {
        state().category = category;
        state().previous = QLoggingCategory::installFilter(filter);
    }
    ~DebugLinesOn()
    {
        QLoggingCategory::installFilter(state().previous);
        state() = State();
    }
    DebugLinesOn(const DebugLinesOn &) = delete;
    DebugLinesOn &operator=(const DebugLinesOn &) = delete;

private:
    struct State {
        const char *category = nullptr;
        QLoggingCategory::CategoryFilter previous = nullptr;
    };
    static State &state()
    {
        static State s;
        return s;
    }
    static void filter(QLoggingCategory *cat)
    {
        if (state().previous)
            state().previous(cat);
        if (state().category && std::strcmp(cat->categoryName(), state().category) == 0)
            cat->setEnabled(QtDebugMsg, true);
    }
};
