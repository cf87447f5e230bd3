#include "sessionend.h"

#include <QApplication>
#include <QEvent>
#include <QSessionManager>
#include <QWidget>

#include <utility>

SessionEnd::SessionEnd(QWidget *window, std::function<bool()> agrees)
    : QObject(window)
    , window_(window)
    , agrees_(std::move(agrees))
{
    // Direct, so that the answer is in before the session manager hears back.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &SessionEnd::commitData, Qt::DirectConnection);
}

bool SessionEnd::takeAgreedClose()
{
    return std::exchange(agreedClose_, false);
}

void SessionEnd::commitData(QSessionManager &manager)
{
    qApp->removeEventFilter(this);
    if (!window_->isVisible())
        return;
    if (manager.allowsInteraction() && !agrees_()) {
        manager.cancel();
        return;
    }
    qApp->installEventFilter(this);
}

// Watches the application's events only between an agreed logout and its end.
bool SessionEnd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::Quit)
        agreedClose_ = true;
    return QObject::eventFilter(watched, event);
}
