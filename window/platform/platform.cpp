#include "window/platform/platform.h"

#include <QGuiApplication>
#include <QWidget>

namespace platform {

void firstFrameShown(QWidget &window, const Start &start)
{
    if (start.activate && QGuiApplication::platformName() == u"wayland")
        window.activateWindow();
}

} // namespace platform
