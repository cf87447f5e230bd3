#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>
#include <QStringList>

class QAccessibleInterface;
class QWidget;

namespace accessibility {

// Qt 6.4 has no announcement call, and Orca 43 speaks no change of a focused edit's name or
// description (Qt sends the object where the new string belongs: Orca logs "bad content sent
// to speak()"), nor a label's new text, an Alert event or a tooltip. It does speak an object
// of the notification role that becomes showing, saying "notification" and then its name, after
// the key echo, even when the object is never on screen. Lines said while one handler runs are
// spoken as one, since Orca speaks only the last of several shown within about 80 ms.
// Qt turns its AT-SPI bridge on a moment after it learns that a screen reader runs, which can
// be after the window took the focus at its start: Orca would hear nothing of the window until
// the focus moved. The announcer tells it where the focus is once the bridge is on.
class Announcer : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    explicit Announcer(QWidget *window);
    ~Announcer() override;

    void say(const QString &line);
    // Before whatever else the running handler has said.
    void sayFirst(const QString &line);
    // What was spoken last.
    QString line() const { return line_; }

signals:
    void spoken(const QString &line);

private:
    void speak();
    void accessibilityActiveChanged(bool active) override;

    QAccessibleInterface *interface_ = nullptr;
    QStringList pending_;
    QString line_;
    // What the platform said of a screen reader at the start, then what it has announced.
    bool listening_ = QAccessible::isActive();
};

} // namespace accessibility
