#pragma once

#include "logic/types.h"

class QTextDocument;

// A slot's text as the logic reads it: every line break, between paragraphs or a line
// separator (Shift+Enter), as CR LF, and every other character as the document holds it.
velmora::SlotText slotTextOf(const QTextDocument &document);
