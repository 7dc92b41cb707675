#pragma once

#include "Median.h"
#include "runtime/host/AppArchiveFiles.h"
#include "runtime/bridge/BrowserExternalModule.h"
#include "runtime/host/BrowserModule.h"
#include "shared/archive/AppArchiveReader.h"
#include "shared/project/AppSettings.h"

#include <QFile>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

namespace vantorel::bench {

// Loads and prepares the browser-host module of the build; call before the application object exists.
// False (with the reason printed) when the engine cannot run here.
bool PrepareBrowserModule();
// The start of a browser benchmark, before its application object: output a line at a time (a run's progress shows
// when it goes to a file), the offscreen platform unless one is named, and PrepareBrowserModule.
bool PrepareBrowserBench();
// The module PrepareBrowserModule prepared.
const TBrowserModule &BrowserModule();

// Now, in ms since the epoch: the clock of a page's performance.timeOrigin + performance.now(), so that the host's
// moments of a call line up with the page's (to the engine's coarsening of the page's clock, 0.1 ms).
double EpochMs();

// When the host took one of the page's messages and when it was done with it (EpochMs).
struct TCallTime {
  double TakenMs = 0;
  double DoneMs = 0;
};

// Processes events until the condition holds; false when timeoutMs passed first.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs);

// A compiled app's browser: the module's form over an app archive written by our own writer, with the bridge
// answering the page. A page reports by posting {results: {...}}.
class TAppBrowser {
public:
  // members: name below the app folder -> bytes.
  explicit TAppBrowser(const QMap<QString, QByteArray> &members);
  // The IDE preview's way: no archive, the files of a folder (ends in "/").
  explicit TAppBrowser(const QString &appDirPath);
  ~TAppBrowser();

  const IAppFiles &Files() const { return *FFiles; }

  // Opens the address and waits for the page's results; empty when none came in time.
  QJsonObject Run(const QString &address, int timeoutMs);
  // When the host took and answered each of the page's messages during the last Run, in order.
  const std::vector<TCallTime> &CallTimes() const { return FCallTimes; }

private:
  void CreateForm(const IAppFiles *files, const QString &appDirPath);
  // Hands a message of the page to the bridge, timing it.
  void Handle(const QString &json);

  QTemporaryDir FDir;
  QFile FArchive; // holds the mapping the reader reads
  TAppArchiveReader FReader;
  std::unique_ptr<TAppArchiveFiles> FFiles;
  std::unique_ptr<QWidget> FHost;
  IBrowserForm *FForm = nullptr;
  TBrowserExternalModule *FBridge = nullptr;
  TAppSettings FSettings; // the compiled app's "vkr.ini"
  QJsonObject FResults;
  std::vector<TCallTime> FCallTimes;
};

} // namespace vantorel::bench
