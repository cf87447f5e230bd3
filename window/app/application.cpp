#include "window/app/application.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
    QString text;
};

std::mutex heldMutex;
std::vector<HeldMessage> held;

// What a platform plugin that loaded and could not connect was missing, in the program's words.
QString noServer(const QString &plugin, const QString &said)
{
    if (plugin == u"xcb") {
        const QString display = qEnvironmentVariable("DISPLAY");
        return display.isEmpty() ? QStringLiteral("nessuno schermo a cui collegarsi (DISPLAY non impostato)")
                                 : QStringLiteral("nessuno schermo a cui collegarsi su DISPLAY=") + display;
    }
    if (plugin == u"wayland") {
        const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
        return display.isEmpty()
            ? QStringLiteral("nessun compositore Wayland a cui collegarsi (WAYLAND_DISPLAY non impostato)")
            : QStringLiteral("nessun compositore Wayland a cui collegarsi su WAYLAND_DISPLAY=") + display;
    }
    return said.isEmpty() ? QString() : QStringLiteral("nessuno schermo a cui collegarsi (%1)").arg(said);
}

// Qt's own line for a plugin it found and could not start names the plugin between quotes.
QString failedPlugin(const HeldMessage &message)
{
    static const QString failed = QStringLiteral("Could not load the Qt platform plugin \"");
    if (message.category != "qt.qpa.plugin" || !message.text.startsWith(failed))
        return {};
    return message.text.mid(failed.size()).section(u'"', 0, 0);
}

// Each platform plugin that Qt tried and could not start, in the order tried: why, in the
// program's words. The messages that told it are taken out of the held ones.
QStringList takeNoServers()
{
    QStringList reasons;
    std::vector<bool> told(held.size(), false);
    std::vector<std::size_t> saying;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const HeldMessage &message = held[i];
        const QString plugin = failedPlugin(message);
        if (!plugin.isEmpty()) {
            const QString reason = noServer(plugin, saying.empty() ? QString() : held[saying.front()].text);
            reasons.append(reason.isEmpty() ? message.text : reason);
            told[i] = true;
            for (const std::size_t j : saying)
                told[j] = true;
            saying.clear();
            continue;
        }
        // A plugin that loaded and then could not connect says so in its own category, or, as
        // Wayland's does through qErrnoWarning, in none.
        if (message.type != QtDebugMsg && message.category != "qt.qpa.plugin" &&
            (message.category.isNull() || message.category.startsWith("qt.qpa.")))
            saying.push_back(i);
    }
    std::vector<HeldMessage> kept;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (!told[i])
            kept.push_back(std::move(held[i]));
    }
    held.swap(kept);
    return reasons;
}

QString whyNoApplication(const QString &fatal)
{
    const QStringList reasons = takeNoServers();
    if (!reasons.isEmpty())
        return reasons.join(QStringLiteral("; "));
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        if (it->category == "qt.qpa.plugin")
            return it->text;
    }
    return fatal.section(u'\n', 0, 0);
}

void holdBack(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::lock_guard lock(heldMutex);
    if (type == QtFatalMsg) {
        const QByteArray line = "velmora-sms: " + whyNoApplication(text).toLocal8Bit() + '\n';
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
        // The half-made application cannot be taken down in order.
        std::_Exit(1);
    }
    held.push_back({type, context.category, context.file, context.function, context.line, text});
}

void passOn(const HeldMessage &message)
{
    // A message that came with no category goes on with none, not with an empty one.
    const QMessageLogger logger(message.file.constData(), message.line, message.function.constData(),
                                message.category.isNull() ? nullptr : message.category.constData());
    const QByteArray text = message.text.toUtf8();
    switch (message.type) {
    case QtDebugMsg:
        logger.debug("%s", text.constData());
        break;
    case QtInfoMsg:
        logger.info("%s", text.constData());
        break;
    case QtWarningMsg:
        logger.warning("%s", text.constData());
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        logger.critical("%s", text.constData());
        break;
    }
}

// Qt applies any number it reads as a scale factor, and a window at a factor that is not
// positive, or too large for its backing store, crashed at its first paint.
bool sensibleFactors(const QByteArray &value)
{
    for (const QByteArray &entry : value.split(';')) {
        // Per screen, an entry may name its screen.
        const QByteArray number = entry.mid(entry.indexOf('=') + 1);
        bool ok = false;
        const double factor = number.toDouble(&ok);
        if (ok && !(factor >= 1.0 / 16 && factor <= 16))
            return false;
    }
    return true;
}

void dropSenselessScaleFactors()
{
    for (const char *name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}) {
        const QByteArray value = qgetenv(name);
        if (sensibleFactors(value))
            continue;
        const QByteArray line =
            QByteArray("velmora-sms: ") + name + '=' + value + " ignorato: un fattore di scala va da 1/16 a 16\n";
        std::fputs(line.constData(), stderr);
        qunsetenv(name);
    }
}

QtMessageHandler afterOpening = nullptr;
std::atomic<bool> sessionEnding = false;

// Qt's warnings just before it exits because the display's connection is gone.
bool displayGone(const QString &text)
{
    return text.startsWith(u"The Wayland connection broke") ||
        text.startsWith(u"The Wayland connection experienced a fatal error") ||
        text.startsWith(u"The X11 connection broke");
}

// Qt's Wayland plugin's two warnings that it loaded no client buffer integration, which is
// what platform::lookBeforeQt asks for where the compositor draws the frames.
void afterStart(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && context.category && qstrcmp(context.category, "qt.qpa.wayland") == 0 &&
        (text.startsWith(u"Failed to load client buffer integration") ||
         text.startsWith(u"Available client buffer integrations")))
        return;
    if (sessionEnding && displayGone(text))
        std::_Exit(0);
    afterOpening(type, context, text);
}

QString platformTitle(const QString &plugin)
{
    if (plugin == u"xcb")
        return QStringLiteral("X11");
    if (plugin == u"wayland")
        return QStringLiteral("Wayland");
    return plugin;
}

} // namespace

std::unique_ptr<QApplication> openApplication(int &argc, char **argv)
{
    dropSenselessScaleFactors();
    const QtMessageHandler previous = qInstallMessageHandler(holdBack);
    auto application = std::make_unique<QApplication>(argc, argv);
    afterOpening = previous;
    qInstallMessageHandler(afterStart);

    std::vector<HeldMessage> messages;
    QStringList noServers;
    {
        const std::lock_guard lock(heldMutex);
        noServers = takeNoServers();
        messages.swap(held);
    }
    // Qt went on to the next platform in its list.
    if (!noServers.isEmpty()) {
        const QByteArray line = "velmora-sms: " + noServers.join(QStringLiteral("; ")).toLocal8Bit() + "; si apre su " +
            platformTitle(QGuiApplication::platformName()).toLocal8Bit() + '\n';
        std::fputs(line.constData(), stderr);
    }
    for (const HeldMessage &message : messages)
        passOn(message);
    return application;
}

void endWithSession()
{
    sessionEnding = true;
}
