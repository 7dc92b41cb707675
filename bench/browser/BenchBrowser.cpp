/*
 * Prepares the browser-host module once per process and gives the benches their shared wait and
 * clock. One function-local module is loaded and prepared by PrepareBrowserModule and handed out
 * read-only by BrowserModule; TAppBrowser creates its form through it, so preparation has to come
 * first. TAppBrowser serves an app either from a zip archive it writes from the given members and
 * maps, or from a directory. A bridge handles each web message and logs its call times, and Run
 * navigates and waits for the page's report.
 */
#include "BenchBrowser.h"
#include "shared/archive/AppArchiveWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace vantorel::bench {

namespace {
// Function-local static: built on first use and shared by every caller in the process.
TBrowserModule &Module() {
  static TBrowserModule module;
  return module;
}
} // namespace

bool PrepareBrowserBench() {
  // Line-buffered, so each printed line shows at once even when stdout is a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  // Set only when empty, so a platform chosen from outside is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  return PrepareBrowserModule();
}

bool PrepareBrowserModule() {
  TWebEngineOptions options;
  // Static because a local QTemporaryDir removes its directory when destroyed, which would delete
  // the user data folder while the module still uses it.
  static QTemporaryDir userData;
  options.UserDataFolder = userData.path() + QLatin1Char('/');
  options.AdditionalBrowserArguments =
      QStringLiteral("--disable-logging --disable-web-security --disable-features=RendererCodeIntegrity "
                     "--enable-features=msSpeechRecognition --autoplay-policy=no-user-gesture-required");
  // Fails if either loading or preparing fails, and prints the module's error text.
  if (!Module().Load(QStringLiteral(VANTOREL_DIST_DIR "/Binaries/Win64/WebView2Loader.dll")) ||
      !Module().Prepare(options)) {
    std::fprintf(stderr, "The browser-host module cannot run: %s\n(as root, set QTWEBENGINE_DISABLE_SANDBOX=1)\n",
                 qPrintable(Module().ErrorText()));
    return false;
  }
  return true;
}

const TBrowserModule &BrowserModule() { return Module(); }

double EpochMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool WaitUntil(const std::function<bool()> &condition, int timeoutMs) {
  // The thread sleeps in its event loop as an app's does: a loop of processEvents() never waits and keeps
  // a core busy, which slows the engine's threads that post to this one and makes the figures wander.
  QElapsedTimer timer;
  timer.start();
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (condition() || timer.elapsed() >= timeoutMs)
      loop.quit();
  });
  // A condition that already holds returns without entering the loop; otherwise it is checked
  // every 10 ms, so the timeout can be passed by about one interval.
  if (!condition()) {
    check.start(10);
    loop.exec();
  }
  // Checked once more after the loop, so a timeout returns false only when the condition still
  // fails.
  return condition();
}

TAppBrowser::TAppBrowser(const QMap<QString, QByteArray> &members) {
  const QString archivePath = FDir.path() + QStringLiteral("/app.zip");
  auto writer = TAppArchiveWriter::Create(archivePath, QStringLiteral("bench"));
  for (auto member = members.begin(); member != members.end(); ++member)
    if (writer)
      (void)(*writer)->AddBytes(member.value(), QStringLiteral("app/") + member.key());
  // A missing writer or a failed Close ends the process through qFatal.
  if (!writer || !(*writer)->Close())
    qFatal("cannot write the app archive");
  // Mapped and streamed from the file, as a compiled app reads its archive.
  FArchive.setFileName(archivePath);
  // fromRawData does not copy, so the reader works on the mapped memory itself, which stays valid
  // only while FArchive is open and mapped.
  const uchar *mapped = FArchive.open(QIODevice::ReadOnly) ? FArchive.map(0, FArchive.size()) : nullptr;
  if (!mapped ||
      !FReader.Open(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(FArchive.size())),
                    QStringLiteral("bench"), TAppArchiveReader::TRegionFile{archivePath, 0}))
    qFatal("cannot open the app archive");
  FFiles = std::make_unique<TAppArchiveFiles>(FReader);
  CreateForm(FFiles.get(), QString());
}

// Without archive files, the form runs the app from the directory and IsRuntime stays false.
TAppBrowser::TAppBrowser(const QString &appDirPath) { CreateForm(nullptr, appDirPath); }

void TAppBrowser::CreateForm(const IAppFiles *files, const QString &appDirPath) {
  FHost = std::make_unique<QWidget>();
  FForm = Module().CreateBrowserForm(FHost.get());
  TBrowserFormProperties &properties = FForm->Properties();
  properties.ExeZip = files;
  properties.IsRuntime = files != nullptr;
  if (!appDirPath.isEmpty())
    properties.AppDirPath = appDirPath;
  properties.WithExternal = true;
  properties.AppDirName = QStringLiteral("app");
  properties.HandleRequests = true;
  FBridge = new TBrowserExternalModule(FHost.get());
  FBridge->ExeZip = files;
  // The settings reach the bridge only for an archive, whose member names start with the same
  // "app" prefix as AppDirName.
  if (files) {
    FSettings.DirName = properties.AppDirName;
    FBridge->ProjectINI = &FSettings;
  }
  FBridge->SetBrowserForm(FForm);
  // The app's own host hands every message straight to the bridge: the bench adds only a prefix test, no
  // parse, to pick out its page's report ({results: ...} as the page's JSON.stringify spells it).
  FForm->SetOnWebMessageReceived([this](const QString &json) {
    if (json.startsWith(QLatin1String("{\"results\":")))
      FResults = QJsonDocument::fromJson(json.toUtf8()).object().value(QLatin1String("results")).toObject();
    else
      Handle(json);
  });
  FHost->resize(800, 600);
  FHost->show();
}

TAppBrowser::~TAppBrowser() = default;

void TAppBrowser::Handle(const QString &json) {
  // Taken before and done after the bridge, so each pair spans the bridge's handling of one
  // message.
  const double taken = EpochMs();
  FBridge->BrowserWebMessageReceived(json);
  FCallTimes.push_back({taken, EpochMs()});
}

QJsonObject TAppBrowser::Run(const QString &address, int timeoutMs) {
  FResults = {};
  FCallTimes.clear();
  FForm->Properties().StartPageURL = address;
  // A form that already shows a browser navigates; otherwise initializing it loads StartPageURL as
  // its first page.
  if (FForm->BrowserVisible())
    FForm->Navigate(address);
  else
    FForm->InitializeBrowser();
  WaitUntil([this] { return !FResults.isEmpty(); }, timeoutMs);
  return FResults;
}

} // namespace vantorel::bench
