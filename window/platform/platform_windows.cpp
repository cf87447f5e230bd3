#include "window/platform/platform.h"

#include "window/platform/captioncolour.h"

#include <QColor>
#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace platform {

QColor titleBarTextColour()
{
    const COLORREF colour = GetSysColor(COLOR_CAPTIONTEXT);
    return captionBackground(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
}

void keepOutOfTaskBar(QWidget &window)
{
    // Windows gives an owned window no task-bar button; the owner is never shown.
    QWindow *handle = window.windowHandle();
    if (handle->transientParent())
        return;
    auto *owner = new QWindow;
    // A plain top-level window makes Qt probe the graphics card (Direct3D 9) as it is created,
    // which under Wine loads Mesa, 80 MiB of it; a tool window is spared the probe, and this
    // one is never shown.
    owner->setFlags(Qt::Tool);
    owner->create();
    // Windows destroys owned windows with their owner, so the owner goes only with the
    // window's own handle, whose native window is gone by then.
    QObject::connect(handle, &QObject::destroyed, owner, [owner] { delete owner; });
    handle->setTransientParent(owner);
}

// Qt picks its Windows plugin itself, and Windows has no start-up sequence to hand on.
Start lookBeforeQt()
{
    return {};
}

void windowMade(QWidget &, const Start &)
{
}

void firstFrameShown(QWidget &, const Start &)
{
}

void windowClosed()
{
    // An owned window never counts as the application's last one.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace platform
