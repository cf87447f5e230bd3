#pragma once

// What the window systems do differently, kept out of Form1. Each function does its part
// where the window system has one and nothing elsewhere.

class QColor;
class QWidget;

namespace platform {

// The system's title-bar text colour, white where the window system has none.
QColor titleBarTextColour();

// Asks that the top-level window get no task-bar button. Runs on every show, before the
// window is mapped, where the window manager still reads the request.
void keepOutOfTaskBar(QWidget &window);

// Before the first window is made: on Wayland, where the compositor draws the windows'
// frames, has Qt hand it shared-memory buffers without loading EGL at all.
void drawWithoutEglWhereFramed();

// Runs once the window has accepted its close.
void windowClosed();

} // namespace platform
