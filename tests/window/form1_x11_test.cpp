// The window hints as a real X server holds them, and the editing keys under the key scheme
// of X11 desktops, which redoes with Ctrl+Shift+Z alone. Xvfb runs no window manager, so the
// properties stay exactly as the program wrote them.

#include "window/form1.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<std::uint32_t> readProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

void sync(xcb_connection_t *connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// ICCCM WM_SIZE_HINTS flags and the Motif hints, as the window managers read them.
constexpr std::uint32_t PMinSize = 1u << 4;
constexpr std::uint32_t PMaxSize = 1u << 5;
constexpr std::uint32_t MwmHintsFunctions = 1u << 0;
constexpr std::uint32_t MwmHintsDecorations = 1u << 1;
constexpr std::uint32_t MwmFuncMinimize = 1u << 3;
constexpr std::uint32_t MwmFuncMaximize = 1u << 4;
constexpr std::uint32_t MwmFuncClose = 1u << 5;
constexpr std::uint32_t MwmDecorMinimize = 1u << 5;
constexpr std::uint32_t MwmDecorMaximize = 1u << 6;

} // namespace

class Form1X11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void skipTaskBarBeforeMapping();
    void skipTaskBarAgainAfterWithdrawal();
    void skipTaskBarOnceWhenShownAgain();
    void fixedSize();
    void noMinimiseOrMaximise();
    void redo_data();
    void redo();

private:
    // Shows the form and tells whether _NET_WM_STATE got its last write before the map.
    bool showWatched();

    xcb_connection_t *qt_ = nullptr;
    xcb_connection_t *watcher_ = nullptr;
    std::unique_ptr<Form1> form_;
    xcb_window_t window_ = 0;
    xcb_atom_t netWmState_ = XCB_ATOM_NONE;
    xcb_atom_t skipTaskBar_ = XCB_ATOM_NONE;
};

void Form1X11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    qt_ = x11->connection();
    netWmState_ = atom(qt_, "_NET_WM_STATE");
    skipTaskBar_ = atom(qt_, "_NET_WM_STATE_SKIP_TASKBAR");
}

void Form1X11Test::init()
{
    watcher_ = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(watcher_));
    form_ = std::make_unique<Form1>();
    form_->setQuestionRunner([](QMessageBox &box) { box.button(QMessageBox::No)->click(); });
    window_ = static_cast<xcb_window_t>(form_->winId());
}

void Form1X11Test::cleanup()
{
    form_.reset();
    xcb_disconnect(watcher_);
}

bool Form1X11Test::showWatched()
{
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(watcher_, window_, XCB_CW_EVENT_MASK, &mask);
    sync(watcher_);

    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get()))
        return false;
    xcb_flush(qt_);
    sync(qt_);
    sync(watcher_);

    bool mapped = false;
    bool stateAfterMap = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(watcher_)) {
        const auto type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY)
            mapped = true;
        else if (type == XCB_PROPERTY_NOTIFY && mapped &&
                 reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == netWmState_)
            stateAfterMap = true;
        std::free(event);
    }
    return mapped && !stateAfterMap;
}

void Form1X11Test::skipTaskBarBeforeMapping()
{
    QVERIFY2(showWatched(), "_NET_WM_STATE must be complete before the window is mapped");
    QVERIFY(readProperty(qt_, window_, netWmState_) == std::vector<std::uint32_t>{skipTaskBar_});
}

void Form1X11Test::skipTaskBarAgainAfterWithdrawal()
{
    QVERIFY(showWatched());
    form_->hide();
    QTRY_VERIFY(!form_->isVisible());
    // What a window manager does when the window is withdrawn.
    xcb_delete_property(watcher_, window_, netWmState_);
    sync(watcher_);

    QVERIFY2(showWatched(), "_NET_WM_STATE must be complete before the window is mapped again");
    QVERIFY(readProperty(qt_, window_, netWmState_) == std::vector<std::uint32_t>{skipTaskBar_});
}

// With no window manager to clear it, the hint outlasts the hide; showing again keeps it once.
void Form1X11Test::skipTaskBarOnceWhenShownAgain()
{
    QVERIFY(showWatched());
    form_->hide();
    QTRY_VERIFY(!form_->isVisible());

    QVERIFY(showWatched());
    QCOMPARE(readProperty(qt_, window_, netWmState_), std::vector<std::uint32_t>{skipTaskBar_});
}

void Form1X11Test::fixedSize()
{
    QVERIFY(showWatched());
    const std::vector<std::uint32_t> hints = readProperty(qt_, window_, XCB_ATOM_WM_NORMAL_HINTS);
    QCOMPARE(hints.size(), std::size_t(18));
    QVERIFY(hints[0] & PMinSize);
    QVERIFY(hints[0] & PMaxSize);
    const auto scale = form_->devicePixelRatio();
    QCOMPARE(hints[5], std::uint32_t(383 * scale));
    QCOMPARE(hints[6], std::uint32_t(255 * scale));
    QCOMPARE(hints[7], hints[5]);
    QCOMPARE(hints[8], hints[6]);
}

void Form1X11Test::noMinimiseOrMaximise()
{
    QVERIFY(showWatched());
    const std::vector<std::uint32_t> motif = readProperty(qt_, window_, atom(qt_, "_MOTIF_WM_HINTS"));
    QCOMPARE(motif.size(), std::size_t(5));
    QVERIFY(motif[0] & MwmHintsFunctions);
    QVERIFY(motif[0] & MwmHintsDecorations);
    QVERIFY(!(motif[1] & (MwmFuncMinimize | MwmFuncMaximize)));
    QVERIFY(motif[1] & MwmFuncClose);
    QVERIFY(!(motif[2] & (MwmDecorMinimize | MwmDecorMaximize)));
}

void Form1X11Test::redo_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("key");

    for (const char *target : {"Buffer(0)", "Text2"}) {
        QTest::addRow("Ctrl+Y in %s", target) << target << Qt::KeyboardModifiers(Qt::ControlModifier) << int(Qt::Key_Y);
        QTest::addRow("Ctrl+Shift+Z in %s", target)
            << target << (Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_Z);
    }
}

void Form1X11Test::redo()
{
    QFETCH(QString, target);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, key);

    QVERIFY(showWatched());
    auto *widget = form_->findChild<QWidget *>(target);
    auto *edit = qobject_cast<QLineEdit *>(widget);
    auto *area = qobject_cast<QPlainTextEdit *>(widget);
    const auto contents = [edit, area] { return edit ? edit->text() : area->toPlainText(); };
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_End, edit ? Qt::NoModifier : Qt::ControlModifier);
    const QString before = contents();

    QTest::keyClicks(widget, QStringLiteral("xy"));
    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(contents(), before);
    QTest::keyClick(widget, Qt::Key(key), modifiers);
    QCOMPARE(contents(), before + QStringLiteral("xy"));
}

QTEST_MAIN(Form1X11Test)

#include "form1_x11_test.moc"
