#pragma once

#include <QString>

#include <optional>

class QMimeData;

// What a paste or a drop into a text box may insert: the plain text alone, read once, and
// only when there is some. Qt 6.4 reads the first of the offered formats without asking
// whether there is one, and an X clipboard offers none once its owner has quit or while it
// hangs: the paste crashed. A text that cannot be read would replace the selection with
// nothing.
std::optional<QString> pastedText(const QMimeData *source);
