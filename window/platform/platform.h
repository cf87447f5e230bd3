#pragma once

// What the window systems do differently, kept out of Form1. Each function does its part
// where the window system has one and nothing elsewhere.

#include <QByteArray>

class QColor;
class QWidget;

namespace platform {

// The captions' background: the system's title-bar text colour where black text reads on
// it, and white, the classic scheme's, where it would not or the window system has none.
QColor titleBarTextColour();

// Asks that the top-level window get no task-bar button. Runs on every show, before the
// window is mapped, where the window manager still reads the request.
void keepOutOfTaskBar(QWidget &window);

// What the program opens on, settled before Qt starts.
struct Start {
    // Qt's platform plugin, where the program chose one for the user, or null.
    const char *plugin = nullptr;
    // Whether the window is to be activated once with the desktop's token after its first frame.
    bool activate = false;
    // On X11, the desktop's start-up id, which the program ends itself.
    QByteArray startupId;
};

// Before QApplication, on a Wayland session that the user has not sent elsewhere: where the
// compositor draws the windows' frames, Qt is to hand it shared-memory buffers without loading
// EGL at all; where it draws none and its own Xwayland is there, the program goes through
// Xwayland, so that the desktop frames the window as its own. On native Wayland the
// desktop's start-up id becomes the activation token that Qt reads.
Start lookBeforeQt();

// Before the window is first mapped.
void windowMade(QWidget &window, const Start &start);

// Once the window's first frame is out: completes the desktop's start-up sequence, which Qt
// does not do itself on Wayland and does wrongly on X11.
void firstFrameShown(QWidget &window, const Start &start);

// Runs once the window has accepted its close.
void windowClosed();

} // namespace platform
