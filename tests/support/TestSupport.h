#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantorel::test {

// Folder of the test fixtures (tests/fixtures/), ending in "/".
QString FixturesDir();

// The installation folder the build laid out, ending in "/".
QString DistDir();

QByteArray ReadAll(const QString &path);
void WriteAll(const QString &path, const QByteArray &bytes);

// Runs a program to its end (at most a minute); standard output and error together.
struct TProgramRun {
  int ExitCode; // -1 when it crashed or did not end
  QString Output;
};
TProgramRun RunProgram(const QString &program, const QStringList &arguments);

} // namespace vantorel::test
