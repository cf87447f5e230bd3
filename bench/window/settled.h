#pragma once

#include "window/form1.h"
#include "window/message/messagearea.h"
#include "window/spelling/dictionaries.h"
#include "window/spelling/slotspelling.h"
#include "window/spelling/spellchecker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>

#include <algorithm>

namespace settled {

// Form1 opens its dictionary after its first paint and then checks its slots while idle: the
// keys are timed once every word is checked, as they are typed after the first seconds.
inline void spellingChecked(Form1 &form)
{
    const SpellChecker *checker = form.findChild<SpellChecker *>();
    if (!checker || Dictionaries().languages().isEmpty())
        return;
    QElapsedTimer waited;
    waited.start();
    const auto checking = [&form] {
        const QList<MessageArea *> areas = form.findChildren<MessageArea *>();
        return std::any_of(areas.begin(), areas.end(),
                           [](const MessageArea *area) { return area->spelling() && !area->spelling()->isIdle(); });
    };
    while ((!checker->isOpen() || checking()) && waited.elapsed() < 30'000)
        QCoreApplication::processEvents();
}

} // namespace settled
