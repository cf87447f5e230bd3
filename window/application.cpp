#include "application.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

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

QString whyNoApplication(const QString &fatal)
{
    // A platform plugin that loaded and then could not connect logs in its own category.
    for (const HeldMessage &message : held) {
        if (!message.category.startsWith("qt.qpa.") || message.category == "qt.qpa.plugin")
            continue;
        if (message.category == "qt.qpa.xcb") {
            const QString display = qEnvironmentVariable("DISPLAY");
            return display.isEmpty() ? QStringLiteral("nessuno schermo a cui collegarsi (DISPLAY non impostato)")
                                     : QStringLiteral("nessuno schermo a cui collegarsi su DISPLAY=") + display;
        }
        return QStringLiteral("nessuno schermo a cui collegarsi (%1)").arg(message.text);
    }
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
    const QMessageLogger logger(message.file.constData(), message.line, message.function.constData(),
                                message.category.constData());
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
        const QByteArray line = QByteArray("velmora-sms: ") + name + '=' + value +
                                " ignorato: un fattore di scala va da 1/16 a 16\n";
        std::fputs(line.constData(), stderr);
        qunsetenv(name);
    }
}

} // namespace

std::unique_ptr<QApplication> openApplication(int &argc, char **argv)
{
    dropSenselessScaleFactors();
    const QtMessageHandler previous = qInstallMessageHandler(holdBack);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);

    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldMutex);
        messages.swap(held);
    }
    for (const HeldMessage &message : messages)
        passOn(message);
    return application;
}
