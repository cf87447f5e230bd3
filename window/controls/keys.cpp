#include "window/controls/keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace {

Qt::KeyboardModifiers pressed(const QKeyEvent &key)
{
    return key.modifiers() & ~Qt::KeypadModifier;
}

bool buttonKey(QPushButton &button, const QKeyEvent &key)
{
    if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) || pressed(key) != Qt::NoModifier)
        return false;
    // A held key would run the command again at every repeat.
    if (!key.isAutoRepeat())
        button.click();
    return true;
}

bool editingKey(QPlainTextEdit &area, const QKeyEvent &key)
{
    if (keys::isRedo(key)) {
        area.redo();
        return true;
    }
    return keys::typesNothing(key);
}

class DesktopKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        if (auto *button = qobject_cast<QPushButton *>(watched))
            return buttonKey(*button, key);
        if (auto *area = qobject_cast<QPlainTextEdit *>(watched))
            return editingKey(*area, key);
        return false;
    }
};

} // namespace

namespace keys {

void takeDesktopKeys(QWidget *control)
{
    control->installEventFilter(new DesktopKeys(control));
}

bool isRedo(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Y && pressed(key) == Qt::ControlModifier;
}

bool typesNothing(const QKeyEvent &key)
{
#if defined(Q_OS_MACOS)
    // Option+letter is how a Mac keyboard types its extra characters.
    (void)key;
    return false;
#else
    const Qt::KeyboardModifiers modifiers = pressed(key);
    const bool altAlone = (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
    return altAlone && !key.text().isEmpty() && key.text().front().isPrint();
#endif
}

} // namespace keys
