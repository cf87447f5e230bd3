#include "window/controls/keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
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

bool editingKey(QObject &edit, const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = pressed(key);
    if (key.key() == Qt::Key_Y && modifiers == Qt::ControlModifier) {
        if (auto *area = qobject_cast<QPlainTextEdit *>(&edit))
            area->redo();
        else if (auto *line = qobject_cast<QLineEdit *>(&edit))
            line->redo();
        return true;
    }
#if !defined(Q_OS_MACOS)
    // Option+letter is how a Mac keyboard types its extra characters.
    const bool altAlone = (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
    if (altAlone && !key.text().isEmpty() && key.text().front().isPrint())
        return true;
#endif
    return false;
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
        return editingKey(*watched, key);
    }
};

} // namespace

namespace keys {

void takeDesktopKeys(QWidget *control)
{
    control->installEventFilter(new DesktopKeys(control));
}

} // namespace keys
