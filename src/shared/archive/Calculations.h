#pragma once

#include <QString>
#include <tl/expected.hpp>

namespace vantorel {

// Letter-shift routines from which the compiler and the runtime build the app archive's password.

// Moves every ASCII letter of text back in the alphabet by the index of the key letter at the same position
// (the key repeats), keeping its case; other characters pass through but still use up a key position. The key
// must be letters "A" to "Z", at least one unless the text is empty; a bad key leaves the text unchanged and gives
// the error text.
tl::expected<void, QString> CalculateWidth(QString &text, const QString &key);

// A copy of text after CalculateWidth with key.
tl::expected<QString, QString> GetCalculatedWidth(const QString &text, const QString &key);

// The floored remainder of a divided by c, in 0 ... c - 1. c must be greater than 0.
int FloorMod(int a, int c);

} // namespace vantorel
