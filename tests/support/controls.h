#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// A control of a window, found by its object name, the name the window's own
// code gives it. A missing one means the test no longer fits the window, so
// the run ends there.
template <typename T> T* control(const QObject& window, const char* name)
{
    T* c = window.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control named %s", name);
    return c;
}
