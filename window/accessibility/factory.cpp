/*
 * Keeps a table from class names to functions that make accessible interfaces, and answers Qt's
 * requests from it through a single installed factory. Entries can be added at any time, and
 * keying a name again replaces its maker.
 */
#include "window/accessibility/factory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QObject>
#include <QString>
#include <QWidget>

namespace {

// Each class keyed and how its objects' interfaces are made. Never freed: Qt may ask until it
// is gone.
QHash<QString, accessibility::InterfaceMaker> &makers()
{
    static auto *keyed = new QHash<QString, accessibility::InterfaceMaker>;
    return *keyed;
}

QAccessibleInterface *factory(const QString &classname, QObject *object)
{
    const auto found = makers().constFind(classname);
    // Null tells Qt that this factory has nothing for the name.
    return found == makers().cend() ? nullptr : (*found)(object);
}

QAccessibleInterface *dialog(QObject *object)
{
    auto *window = qobject_cast<QWidget *>(object);
    // Tested when the interface is asked for: the same class embedded in another widget isn't made
    // a dialog here.
    return window && window->isWindow() ? new QAccessibleWidget(window, QAccessible::Dialog) : nullptr;
}

} // namespace

namespace accessibility {

void keyInterface(const char *className, InterfaceMaker make)
{
    // A local static is initialised once, so the factory is installed with the first class keyed
    // and not again.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    makers().insert(QString::fromLatin1(className), make);
}

void keyDialog(const char *className)
{
    keyInterface(className, dialog);
}

} // namespace accessibility
