#pragma once

// What the previews' memory benchmark and its baseline share: the memory of this program's processes, the page they
// both show, and the rounds of opening and closing pages.
#include "ProcessMemory.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace vantorel::bench {

using TMemory = TProcessMemory;

// This process and everything it started.
TMemory AllProcesses();
// This process alone.
TMemory ProgramProcess();

// Runs the event loop's work, objects freed later included (as a program's own loop frees them), until the
// condition holds; false when timeoutMs passed first.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs);

// A page of a usual size: a stylesheet, a script, and its title set once the page object has answered.
extern const QByteArray PageStyle;
extern const QByteArray PageScript;
QByteArray PageHtml(const QByteArray &head);
// Whether a page with this title has run its script to the end.
bool Shown(const QString &title);

// What is measured: pages added one by one, then all closed.
class TSubject {
public:
  virtual ~TSubject() = default;
  virtual void Add(int index) = 0;
  virtual bool AllShown() const = 0;
  virtual void CloseAll() = 0;
};

// One page, then rounds of pages opened and all closed, printed; 1 when a page never showed.
int Measure(TSubject &subject, int pages, int cycles);

// "--projects N" and "--cycles C" of the command line.
void ReadOptions(int argc, char **argv, int &pages, int &cycles);

} // namespace vantorel::bench
