#pragma once

#include <QByteArray>
#include <QString>

namespace vantorel::test {

// Folder of the test fixtures (tests/fixtures/), ending in "/".
QString FixturesDir();

// The installation folder the build laid out, ending in "/".
QString DistDir();

QByteArray ReadAll(const QString &path);
void WriteAll(const QString &path, const QByteArray &bytes);

} // namespace vantorel::test
