// Every way of pasting into a slot or the maximum, under a real X server, when the
// clipboard gives nothing: no program owns it (nothing copied since the X server started),
// the program that copied has quit, or it hangs. xclip is the program that copies. A paste
// that gets nothing leaves the text, the selection and the undo history as they were.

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

// The owner of an X selection, asked of the server on a connection of its own.
class SelectionWatcher {
public:
    SelectionWatcher() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~SelectionWatcher() { xcb_disconnect(connection_); }
    SelectionWatcher(const SelectionWatcher &) = delete;
    SelectionWatcher &operator=(const SelectionWatcher &) = delete;

    bool connected() const { return !xcb_connection_has_error(connection_); }

    bool owned(QClipboard::Mode mode) const
    {
        const char *name = mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD";
        const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> atom(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr));
        const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeDeleter> owner(xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, atom->atom), nullptr));
        return owner && owner->owner != XCB_NONE;
    }

private:
    xcb_connection_t *connection_;
};

// xclip holding a text on one selection, in the foreground so that it can be stopped.
class Copier {
public:
    Copier(const SelectionWatcher &watcher, QClipboard::Mode mode) : watcher_(watcher), mode_(mode) {}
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
        const char *selection = mode_ == QClipboard::Selection ? "primary" : "clipboard";
        process_.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                                 QString::fromLatin1(selection), QStringLiteral("-i")});
        if (!process_.waitForStarted())
            return false;
        process_.write(text);
        process_.waitForBytesWritten();
        process_.closeWriteChannel();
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
        QDeadlineTimer deadline(5000);
        while (watcher_.owned(mode_) != owned) {
            if (deadline.hasExpired())
                return false;
            QTest::qSleep(10);
        }
        return true;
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

class PasteX11Test : public QObject {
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
    // Leaves no owner on either selection, the test's own selections included.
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

void PasteX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(), "xclip is needed");
    QVERIFY(QGuiApplication::clipboard()->supportsSelection());
    watcher_ = std::make_unique<SelectionWatcher>();
    QVERIFY(watcher_->connected());
}

void PasteX11Test::init()
{
    form_ = std::make_unique<Form1>();
    form_->setQuestionRunner([](QMessageBox &box) { box.button(QMessageBox::Yes)->click(); });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void PasteX11Test::cleanup()
{
    form_.reset();
    // The menus left open.
    QTest::qWait(0);
}

void PasteX11Test::pasteTable()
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
        for (const auto &[stateName, state] : states)
            QTest::addRow("%s, %s", pathName, stateName) << path << state;
    }
    // The toolkit waits some seconds for an owner that does not answer: one path will do.
    QTest::newRow("Ctrl+V, owner hangs") << Path::CtrlV << Clipboard::OwnerHangs;
}

void PasteX11Test::noOwner()
{
    for (QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        QGuiApplication::clipboard()->clear(mode);
        QTRY_VERIFY(!watcher_->owned(mode));
    }
}

QMenu *PasteX11Test::openMenu(QWidget *target)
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

void PasteX11Test::paste(QWidget *target, Path path, Clipboard state)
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

void PasteX11Test::pasteIntoSlot()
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

void PasteX11Test::pasteIntoMaximum()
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

void PasteX11Test::dropIntoSlot_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("no formats") << 0;
    QTest::newRow("empty text") << 1;
    QTest::newRow("text that cannot be read") << 2;
}

void PasteX11Test::dropIntoSlot()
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

void PasteX11Test::pasteStillWorks_data()
{
    QTest::addColumn<Path>("path");
    QTest::newRow("Ctrl+V") << Path::CtrlV;
    QTest::newRow("middle click") << Path::MiddleClick;
    QTest::newRow("Incolla") << Path::MenuPaste;
}

// The guard lets a clipboard that has something through, for slot and maximum alike.
void PasteX11Test::pasteStillWorks()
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
        QVERIFY(copier.copy("321"));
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

QTEST_MAIN(PasteX11Test)

#include "paste_x11_test.moc"
