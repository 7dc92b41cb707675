#pragma once

#include <QString>

namespace vantorel::ai {

// The text in US-ASCII, as prompts are sent to OpenAI: a letter with marks becomes its bare letter ("é" gives "e",
// "ﬁ" gives "fi"), every other character outside ASCII becomes one "?".
QString UsAsciiText(const QString &text);

} // namespace vantorel::ai
