#pragma once

// What the session code hears and does, for a developer, off by default:
// QT_LOGGING_RULES=velmora.session.debug=true turns it on.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(sessionLog)
