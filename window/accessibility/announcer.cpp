/*
 * Gathers the lines said during one pass of the event loop and has a screen reader speak them as a
 * single notification. The announcer queues lines while an assistive technology is listening, and
 * a zero timer then joins them into the current line. Its accessible object hands out that line as
 * its name, so the two share no copy of the text. When accessibility is switched on, the announcer
 * also reports the active window and the focus.
 */
#include "window/accessibility/announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

class AnnouncementInterface : public QAccessibleObject {
public:
    AnnouncementInterface(accessibility::Announcer *announcer, QWidget *window)
        : QAccessibleObject(announcer)
        , announcer_(announcer)
        , window_(window)
    {
    }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(window_); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? announcer_->line() : QString(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    accessibility::Announcer *announcer_;
    QWidget *window_;
};

} // namespace

namespace accessibility {

Announcer::Announcer(QWidget *window)
    : QObject(window)
{
    // Registering hands the interface to Qt's accessibility cache, which deletes it, so the
    // destructor does not.
    interface_ = new AnnouncementInterface(this, window);
    QAccessible::registerAccessibleInterface(interface_);
    QAccessible::installActivationObserver(this);
}

Announcer::~Announcer()
{
    QAccessible::removeActivationObserver(this);
}

void Announcer::accessibilityActiveChanged(bool active)
{
    listening_ = active;
    if (!active)
        return;
    // The focus is looked up when the timer fires, and having this object as context drops the
    // call if the announcer dies first.
    QTimer::singleShot(0, this, [] {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return;
        QAccessible::State activated;
        activated.active = true;
        QAccessibleStateChangeEvent window(focus->window(), activated);
        QAccessible::updateAccessibility(&window);
        QAccessibleEvent focused(focus, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    });
}

void Announcer::say(const QString &line)
{
    if (!listening_ || line.isEmpty())
        return;
    // An empty queue means no timer is pending: "a" then "b" start one timer, and speak() joins
    // them as "a b".
    if (pending_.isEmpty())
        QTimer::singleShot(0, this, &Announcer::speak);
    pending_.append(line);
}

void Announcer::sayFirst(const QString &line)
{
    say(line);
    if (!pending_.isEmpty())
        pending_.move(pending_.size() - 1, 0);
}

void Announcer::speak()
{
    // Set before the events go out, since a client answering them reads the name through line().
    line_ = pending_.join(u' ');
    pending_.clear();
    // AT-SPI's client library keeps the name it read last until told that it changed.
    QAccessibleEvent renamed(interface_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(interface_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit spoken(line_);
}

} // namespace accessibility
