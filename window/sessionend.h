#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QSessionManager;
class QWidget;

// A logout asks the close question while the session manager still lets the user call it
// off, and No calls it off: Qt would only close the window at the session's end, when
// nothing can be cancelled any more. Where the session allows no question, none is asked.
// The quit that then ends the session closes the window without asking again.
class SessionEnd : public QObject {
    Q_OBJECT

public:
    // `agrees` asks the question and says whether the user lets the session end.
    SessionEnd(QWidget *window, std::function<bool()> agrees);

    // Whether the close asked for now is the session's end, already agreed to.
    bool takeAgreedClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void commitData(QSessionManager &manager);

    QWidget *window_;
    std::function<bool()> agrees_;
    bool agreedClose_ = false;
};
