// Every way of pasting into a slot or the maximum, under a real X server or a Wayland
// compositor with a seat, when the clipboard gives nothing: no program owns it (nothing
// copied since the server started), the program that copied has quit, or it hangs. xclip
// copies on X11, wl-copy on Wayland. A paste that gets nothing leaves the text, the
// selection and the undo history as they were.

#include "window/form1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <xcb/xcb.h>

#include <QDeadlineTimer>

#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

enum class Path { CtrlV, ShiftInsert, MiddleClick, MenuPaste };
enum class Clipboard { NoOwner, OwnerQuit, OwnerJustQuit, OwnerHangs };

} // namespace

Q_DECLARE_METATYPE(Path)
Q_DECLARE_METATYPE(Clipboard)

namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

QClipboard::Mode modeOf(Path path)
{
    return path == Path::MiddleClick ? QClipboard::Selection : QClipboard::Clipboard;
}

// A middle click pastes the primary selection, which a compositor may not have.
bool pathOpen(Path path)
{
    return modeOf(path) != QClipboard::Selection || QGuiApplication::clipboard()->supportsSelection();
}

bool onWayland()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

// Whether a selection has an owner. On X11 the server is asked on a connection of its own;
// a Wayland compositor tells only the client with the keyboard focus, so there the test's
// own clipboard is asked.
class SelectionWatcher {
public:
    SelectionWatcher()
        : connection_(onWayland() ? nullptr : xcb_connect(nullptr, nullptr))
    {
    }
    ~SelectionWatcher()
    {
        if (connection_)
            xcb_disconnect(connection_);
    }
    SelectionWatcher(const SelectionWatcher &) = delete;
    SelectionWatcher &operator=(const SelectionWatcher &) = delete;

    bool connected() const { return !connection_ || !xcb_connection_has_error(connection_); }

    bool owned(QClipboard::Mode mode) const
    {
        if (!connection_) {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
            return data && !data->formats().isEmpty();
        }
        const char *name = mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD";
        const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> atom(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr));
        const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeDeleter> owner(
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, atom->atom), nullptr));
        return owner && owner->owner != XCB_NONE;
    }

private:
    xcb_connection_t *connection_;
};

// xclip or wl-copy holding a text on one selection, in the foreground so that it can be stopped.
class Copier {
public:
    Copier(const SelectionWatcher &watcher, QClipboard::Mode mode)
        : watcher_(watcher)
        , mode_(mode)
    {
    }
    ~Copier()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    Copier(const Copier &) = delete;
    Copier &operator=(const Copier &) = delete;

    bool copy(const QByteArray &text)
    {
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
        const bool primary = mode_ == QClipboard::Selection;
        if (onWayland()) {
            QStringList arguments{QStringLiteral("--foreground")};
            if (primary)
                arguments.append(QStringLiteral("--primary"));
            process_.start(QStringLiteral("wl-copy"), arguments);
        } else {
            process_.start(QStringLiteral("xclip"),
                           {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                            QLatin1String(primary ? "primary" : "clipboard"), QStringLiteral("-i")});
        }
        if (!process_.waitForStarted())
            return false;
        process_.write(text);
        process_.waitForBytesWritten();
        process_.closeWriteChannel();
        // wl-copy takes the keyboard focus for a moment to set the selection; the window
        // hears of it once the focus is back. Reading the text here would have Qt keep it.
        if (onWayland())
            return QTest::qWaitFor([&] { return !changed.isEmpty() && watcher_.owned(mode_); }, 5000);
        return waitForOwner(true);
    }

    bool quit()
    {
        process_.kill();
        process_.waitForFinished();
        return waitForOwner(false);
    }

    // A program that owns the clipboard and answers nothing, as a hung one does.
    bool hang() { return ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP) == 0; }

private:
    bool waitForOwner(bool owned) const
    {
        // Qt hears of a Wayland selection as an event.
        return QTest::qWaitFor([&] { return watcher_.owned(mode_) == owned; }, 5000);
    }

    const SelectionWatcher &watcher_;
    QClipboard::Mode mode_;
    QProcess process_;
};

// Mime data that claims plain text and then gives none, as a drag whose source went away.
class UnreadableText : public QMimeData {
public:
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString &type) const override { return type == QLatin1String("text/plain"); }

protected:
    QVariant retrieveData(const QString &, QMetaType) const override { return {}; }
};

// The menu's paste entry: the slot's names it, the line edit's goes by its words alone.
QAction *pasteEntry(const QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        const QString words = action->text().section(u'\t', 0, 0).remove(u'&');
        if (action->objectName() == QLatin1String("edit-paste") || words == QLatin1String("Paste") ||
            words == QLatin1String("Incolla"))
            return action;
    }
    return nullptr;
}

} // namespace

class PasteDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pasteIntoSlot_data() { pasteTable(); }
    void pasteIntoSlot();
    void pasteIntoMaximum_data() { pasteTable(); }
    void pasteIntoMaximum();
    void dropIntoSlot_data();
    void dropIntoSlot();
    void pasteStillWorks_data();
    void pasteStillWorks();

private:
    static void pasteTable();
    // Leaves no owner on either selection, the test's own selections included (on Wayland,
    // as far as the compositor lets).
    void noOwner();
    // Puts the clipboard into the state asked for just before the paste, or after the menu
    // has been opened on a clipboard whose owner was still there.
    void paste(QWidget *target, Path path, Clipboard state);
    QMenu *openMenu(QWidget *target);

    QPlainTextEdit *slot() const { return form_->findChild<QPlainTextEdit *>(QStringLiteral("Buffer(0)")); }
    QLineEdit *maximum() const { return form_->findChild<QLineEdit *>(QStringLiteral("Text2")); }

    std::unique_ptr<SelectionWatcher> watcher_;
    std::unique_ptr<Form1> form_;
};

void PasteDisplayTest::initTestCase()
{
    const QString copier = onWayland() ? QStringLiteral("wl-copy") : QStringLiteral("xclip");
    QVERIFY2(onWayland() || QGuiApplication::platformName() == QLatin1String("xcb"),
             qPrintable(QGuiApplication::platformName()));
    QVERIFY2(!QStandardPaths::findExecutable(copier).isEmpty(), qPrintable(copier + QStringLiteral(" is needed")));
    // Weston has no primary selection; X11 always has one.
    QVERIFY(onWayland() || QGuiApplication::clipboard()->supportsSelection());
    watcher_ = std::make_unique<SelectionWatcher>();
    QVERIFY(watcher_->connected());
}

void PasteDisplayTest::init()
{
    form_ = std::make_unique<Form1>();
    form_->setQuestionRunner([](QMessageBox &box) { box.button(QMessageBox::Yes)->click(); });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void PasteDisplayTest::cleanup()
{
    form_.reset();
    // The menus left open.
    QTest::qWait(0);
}

void PasteDisplayTest::pasteTable()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<Clipboard>("state");
    const std::pair<const char *, Path> paths[]{{"Ctrl+V", Path::CtrlV},
                                                {"Shift+Insert", Path::ShiftInsert},
                                                {"middle click", Path::MiddleClick},
                                                {"Incolla", Path::MenuPaste}};
    const std::pair<const char *, Clipboard> states[]{{"no owner", Clipboard::NoOwner},
                                                      {"owner quit", Clipboard::OwnerQuit},
                                                      {"owner quit unnoticed", Clipboard::OwnerJustQuit}};
    for (const auto &[pathName, path] : paths) {
        if (!pathOpen(path))
            continue;
        for (const auto &[stateName, state] : states) {
            // Weston keeps what the owner offered once it quits, as a clipboard manager does.
            if (onWayland() && state != Clipboard::NoOwner)
                continue;
            QTest::addRow("%s, %s", pathName, stateName) << path << state;
        }
    }
    // The toolkit waits some seconds for an owner that does not answer: one path will do.
    QTest::newRow("Ctrl+V, owner hangs") << Path::CtrlV << Clipboard::OwnerHangs;
}

void PasteDisplayTest::noOwner()
{
    // A Wayland client may set the selection only with the serial of an input event of its
    // own, and the test's events come from the test, not the compositor: wl-copy clears it.
    // Weston then offers its own copy of the last text copied, if any, as a clipboard manager
    // does: it has an empty clipboard only until something is copied.
    if (onWayland()) {
        QCOMPARE(QProcess::execute(QStringLiteral("wl-copy"), {QStringLiteral("--clear")}), 0);
        return;
    }
    for (QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        if (mode == QClipboard::Selection && !QGuiApplication::clipboard()->supportsSelection())
            continue;
        QGuiApplication::clipboard()->clear(mode);
        QTRY_VERIFY(!watcher_->owned(mode));
    }
}

QMenu *PasteDisplayTest::openMenu(QWidget *target)
{
    auto *area = qobject_cast<QPlainTextEdit *>(target);
    QWidget *receiver = area ? area->viewport() : target;
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, receiver->mapToGlobal(at));
    QCoreApplication::sendEvent(receiver, &event);
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
        return nullptr;
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void PasteDisplayTest::paste(QWidget *target, Path path, Clipboard state)
{
    const QClipboard::Mode mode = modeOf(path);
    std::unique_ptr<Copier> copier;
    QMenu *menu = nullptr;
    if (state != Clipboard::NoOwner) {
        copier = std::make_unique<Copier>(*watcher_, mode);
        QVERIFY(copier->copy("incollato"));
        // The toolkit reads which formats the owner offers, as a menu or a paste would.
        QVERIFY(QGuiApplication::clipboard()->mimeData(mode)->hasText());
    }
    if (path == Path::MenuPaste) {
        menu = openMenu(target);
        QVERIFY(menu);
    }
    switch (state) {
    case Clipboard::NoOwner:
        QVERIFY2(!watcher_->owned(mode), "the clipboard holds something copied before");
        break;
    case Clipboard::OwnerQuit:
        QVERIFY(copier->quit());
        QTest::qWait(100);
        break;
    case Clipboard::OwnerJustQuit:
        QVERIFY(copier->quit());
        break;
    case Clipboard::OwnerHangs:
        QVERIFY(copier->hang());
        break;
    }

    auto *area = qobject_cast<QPlainTextEdit *>(target);
    switch (path) {
    case Path::CtrlV:
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        break;
    case Path::ShiftInsert:
        QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Path::MiddleClick:
        QTest::mouseClick(area ? area->viewport() : target, Qt::MiddleButton, {}, QPoint(5, 5));
        break;
    case Path::MenuPaste: {
        QAction *incolla = pasteEntry(menu);
        QVERIFY(incolla);
        QCOMPARE(incolla->isEnabled(), state != Clipboard::NoOwner);
        incolla->trigger();
        menu->close();
        break;
    }
    }
}

void PasteDisplayTest::pasteIntoSlot()
{
    QFETCH(Path, path);
    QFETCH(Clipboard, state);

    QPlainTextEdit *area = slot();
    area->setFocus();
    QTest::keyClicks(area, QStringLiteral(" e poi"));
    QTextCursor selection(area->document());
    selection.setPosition(2);
    selection.setPosition(6, QTextCursor::KeepAnchor);
    area->setTextCursor(selection);
    noOwner();
    const QString before = area->document()->toRawText();
    const int undoSteps = area->document()->availableUndoSteps();

    paste(area, path, state);

    QCOMPARE(area->document()->toRawText(), before);
    QCOMPARE(area->document()->availableUndoSteps(), undoSteps);
    // A middle click puts the caret where it clicks, whether or not it pastes.
    if (path != Path::MiddleClick) {
        QCOMPARE(area->textCursor().anchor(), 2);
        QCOMPARE(area->textCursor().position(), 6);
    }
}

void PasteDisplayTest::pasteIntoMaximum()
{
    QFETCH(Path, path);
    QFETCH(Clipboard, state);

    QLineEdit *field = maximum();
    field->setFocus();
    field->setText(QStringLiteral("1234"));
    field->setSelection(1, 2);
    noOwner();

    paste(field, path, state);

    QCOMPARE(field->text(), QStringLiteral("1234"));
    if (path != Path::MiddleClick)
        QCOMPARE(field->selectedText(), QStringLiteral("23"));
}

void PasteDisplayTest::dropIntoSlot_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("no formats") << 0;
    QTest::newRow("empty text") << 1;
    QTest::newRow("text that cannot be read") << 2;
}

void PasteDisplayTest::dropIntoSlot()
{
    QFETCH(int, kind);

    std::unique_ptr<QMimeData> data;
    if (kind == 2) {
        data = std::make_unique<UnreadableText>();
    } else {
        data = std::make_unique<QMimeData>();
        if (kind == 1)
            data->setText(QString());
    }
    QPlainTextEdit *area = slot();
    area->selectAll();
    const QString before = area->document()->toRawText();
    const int undoSteps = area->document()->availableUndoSteps();

    QWidget *viewport = area->viewport();
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    // A drop is delivered even where the move was refused: the drag source decides.
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);

    QCOMPARE(area->document()->toRawText(), before);
    QCOMPARE(area->document()->availableUndoSteps(), undoSteps);
}

void PasteDisplayTest::pasteStillWorks_data()
{
    QTest::addColumn<Path>("path");
    QTest::newRow("Ctrl+V") << Path::CtrlV;
    if (pathOpen(Path::MiddleClick))
        QTest::newRow("middle click") << Path::MiddleClick;
    QTest::newRow("Incolla") << Path::MenuPaste;
}

// The guard lets a clipboard that has something through, for slot and maximum alike.
void PasteDisplayTest::pasteStillWorks()
{
    QFETCH(Path, path);

    QPlainTextEdit *area = slot();
    QLineEdit *field = maximum();
    for (QWidget *target : std::initializer_list<QWidget *>{area, field}) {
        target->setFocus();
        if (area == target)
            area->selectAll();
        else
            field->selectAll();
        noOwner();
        Copier copier(*watcher_, modeOf(path));
        // Not the same text twice running, so that a copy that has not come yet shows: on
        // Wayland the window may still hear of Weston's copy of the last text first.
        const QString copied = area == target ? QStringLiteral("321") : QStringLiteral("4321");
        QVERIFY(copier.copy(copied.toLatin1()));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(modeOf(path)), copied);
        if (path == Path::MenuPaste) {
            QMenu *menu = openMenu(target);
            QVERIFY(menu);
            QAction *incolla = pasteEntry(menu);
            QVERIFY(incolla && incolla->isEnabled());
            incolla->trigger();
            menu->close();
        } else if (path == Path::CtrlV) {
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::mouseClick(area == target ? area->viewport() : target, Qt::MiddleButton, {}, QPoint(5, 5));
        }
        const QString now = area == target ? area->toPlainText() : field->text();
        QVERIFY2(now.contains(QStringLiteral("321")), qPrintable(now));
    }
}

QTEST_MAIN(PasteDisplayTest)

#include "paste_display_test.moc"
