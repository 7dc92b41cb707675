#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace vantorel {
class TProgramConfig;
}

namespace vantorel::ide {

class TReleaseCheck;

// What the main window does about new releases: the user's own check, the quiet one at start, and the release
// dialog with the offer to start the downloaded release.
class TReleaseUpdates : public QObject {
  Q_OBJECT

public:
  TReleaseUpdates(QWidget &mainWindow, TProgramConfig &config);

  // The user asked: every outcome is told, a server that cannot be reached included.
  void CheckForUpdates();
  // At start: only a new release is shown; the progress goes to Information, a failure is not mentioned.
  void CheckAtStart();
  bool IsChecking() const;
  // The release dialog, over the main window; returns at once.
  void ShowNewVersionInfo();

signals:
  // A line for the program's messages.
  void Information(const QString &line);

private:
  void Check(bool quiet);
  void ReleaseDownloaded(const QString &path);

  QWidget &FMainWindow;
  TProgramConfig &FConfig;
  TReleaseCheck *FCheck;
};

} // namespace vantorel::ide
