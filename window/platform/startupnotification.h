#pragma once

// The desktop's start-up sequence on X11, ended by the program itself. Qt's X11 plugin ends
// it with the id unquoted, and GNOME's ids hold the application's name ("gnome-shell/Velmora
// SMS/954-0-host_TIME1881876"): mutter read "gnome-shell/Velmora", matched nothing, and kept
// the busy pointer, and the window out of Alt+Tab, for 15 s.

#include <QByteArray>

class QWidget;

namespace startupnotification {

// Before Qt starts: the id the desktop gave the program, taken out of the environment so that
// Qt's X11 plugin does not end the sequence itself, nor any child inherit it.
QByteArray take();

// Before the window is mapped: names the sequence on it, so that the window manager knows
// which launch it answers.
void name(QWidget &window, const QByteArray &id);

// Once the window's first frame is out.
void complete(QWidget &window, const QByteArray &id);

// The message that ends the sequence, as the startup-notification protocol quotes it.
QByteArray removeMessage(const QByteArray &id);

} // namespace startupnotification
