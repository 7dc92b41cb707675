#pragma once

#include <QStringList>

class QWidget;

namespace vantorel::test {

// What a user sees of a form: in the form and in every panel of it (a plain widget, or one with a layout), each
// shown control lies inside the panel, clear of its neighbours, and at least as large as its content needs (a label
// its whole text). Each fault as a sentence naming the controls; empty when there is none.
QStringList LayoutFaults(const QWidget &form);

// Lays the shown form out at the given width and the least height its content needs there (never below its
// minimum), as a panel that size would.
void ResizeForWidth(QWidget &form, int width);

} // namespace vantorel::test
