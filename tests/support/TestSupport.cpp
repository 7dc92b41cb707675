/*
 * Holds the helpers that tests share: file reading and writing that throw on failure, and scoped
 * changes to the environment and working folder that their destructors undo. It also has an
 * event-processing wait, a program runner and scripted answers to modal dialogs.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace vantorel::test {

QString FixturesDir() { return QStringLiteral(VANTOREL_FIXTURES_DIR "/"); }

QString DistDir() { return QStringLiteral(VANTOREL_DIST_DIR "/"); }

TScopedEnvironment::TScopedEnvironment(const char *name, const std::optional<QByteArray> &value)
    : FName(name), FPrevious(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
  Set(value);
}

TScopedEnvironment::~TScopedEnvironment() { Set(FPrevious); }

void TScopedEnvironment::Set(const std::optional<QByteArray> &value) {
  if (value)
    qputenv(FName, *value);
  else
    qunsetenv(FName);
}

bool GiveToAnotherUser(const QString &path) {
  const passwd *nobody = ::getpwnam("nobody");
  // Only an effective root with a "nobody" account tries it; lchown changes a link itself, not its
  // target.
  return ::geteuid() == 0 && nobody &&
         ::lchown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

QString RuntimeFolderIn(const QString &temporaryFolder) {
  const passwd *user = ::getpwuid(::geteuid());
  // When the user cannot be looked up, the name part is empty.
  return temporaryFolder + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user ? user->pw_name : "");
}

QByteArray ReadAll(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll();
}

bool ProfileStorageOnDiskHolds(const QString &folder, const QByteArray &bytes) {
  QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    // Only files under both a Profiles and a Local Storage folder are read; one that cannot be
    // opened is skipped.
    if (file.fileName().contains(QLatin1String("/Profiles/")) &&
        file.fileName().contains(QLatin1String("/Local Storage/")) && file.open(QIODevice::ReadOnly) &&
        file.readAll().contains(bytes))
      return true;
  }
  return false;
}

void WriteAll(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray Utf16LeWithBom(const QString &text) {
  QByteArray bytes("\xFF\xFE");
  for (const QChar c : text) {
    // Low byte first for each UTF-16 unit: "A" gives 41 00.
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  return bytes;
}

TWorkingFolder::TWorkingFolder(const QString &folder)
    : FPrevious(QDir::currentPath()), FEntered(QDir::setCurrent(folder)) {}

TWorkingFolder::~TWorkingFolder() { QDir::setCurrent(FPrevious); }

bool WaitUntil(const std::function<bool()> &condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  // The condition is checked before any waiting, so a timeout of 0 still tests it once.
  while (!condition()) {
    const qint64 left = timeoutMs - timer.elapsed();
    if (left <= 0)
      return false;
    // Woken by any event, and at least every 100 ms for conditions that no event announces (files, processes).
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(std::min<qint64>(left, 100)));
  }
  return true;
}

TProgramRun RunProgram(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  const bool ended = process.waitForFinished(60000);
  if (!ended)
    process.kill();
  const bool normal = ended && process.exitStatus() == QProcess::NormalExit;
  // A crash, or a run killed after 60 s, gives -1; the output read so far is still returned.
  return {normal ? process.exitCode() : -1, QString::fromUtf8(process.readAll())};
}

void AnswerNextDialog(std::function<void(QDialog &dialog)> Answer) {
  // The zero timer fires when the event loop next runs, that is inside the modal dialog's own
  // loop; with no modal dialog the test records a failure.
  QTimer::singleShot(0, [Answer = std::move(Answer)] {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "no dialog is waiting for an answer";
      return;
    }
    Answer(*dialog);
  });
}

} // namespace vantorel::test
