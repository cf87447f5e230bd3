#pragma once

// What a screen reader gets from the window beyond Qt's own accessible interfaces is each
// for what Orca 43 does with what Qt 6.4 sends it; this is how an object's class is given one.

class QAccessibleInterface;
class QObject;

namespace accessibility {

using InterfaceMaker = QAccessibleInterface *(*)(QObject *object);
// From now on an object whose class is named `className`, or derives from one so named, gets
// its interface from `make` (the class nearest the object's own that is keyed wins). Qt asks
// with each class name of the object, the most derived first, and its own interfaces answer
// to its own classes' names alone, so that a keyed class of the program's comes before them.
// To be keyed before anything asks for such an object's interface, which Qt then keeps.
void keyInterface(const char *className, InterfaceMaker make);
// Qt gives a plain top-level widget the role of a client area, which AT-SPI calls a filler; a
// screen reader names a window by a window's role, and a window of this class is a dialog.
void keyDialog(const char *className);

} // namespace accessibility
