#include "BenchBrowser.h"
#include "shared/AppArchiveWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace vantorel::bench {

namespace {
TBrowserModule &Module() {
  static TBrowserModule module;
  return module;
}
} // namespace

bool PrepareBrowserModule() {
  TWebEngineOptions options;
  static QTemporaryDir userData;
  options.UserDataFolder = userData.path() + QLatin1Char('/');
  options.AdditionalBrowserArguments =
      QStringLiteral("--disable-logging --disable-web-security --disable-features=RendererCodeIntegrity "
                     "--enable-features=msSpeechRecognition --autoplay-policy=no-user-gesture-required");
  if (!Module().Load(QStringLiteral(VANTOREL_DIST_DIR "/Binaries/Win64/WebView2Loader.dll")) ||
      !Module().Prepare(options)) {
    std::fprintf(stderr, "The browser-host module cannot run: %s\n(as root, set QTWEBENGINE_DISABLE_SANDBOX=1)\n",
                 qPrintable(Module().ErrorText()));
    return false;
  }
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool WaitUntil(const std::function<bool()> &condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    const qint64 left = timeoutMs - timer.elapsed();
    if (left <= 0)
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(std::min<qint64>(left, 100)));
  }
  return true;
}

TAppBrowser::TAppBrowser(const QMap<QString, QByteArray> &members) {
  const QString archivePath = FDir.path() + QStringLiteral("/app.zip");
  auto writer = TAppArchiveWriter::Create(archivePath, QStringLiteral("bench"));
  for (auto member = members.begin(); member != members.end(); ++member)
    if (writer)
      (void)(*writer)->AddBytes(member.value(), QStringLiteral("app/") + member.key());
  if (!writer || !(*writer)->Close())
    qFatal("cannot write the app archive");
  QFile archive(archivePath);
  if (!archive.open(QIODevice::ReadOnly) || !FReader.Open(archive.readAll(), QStringLiteral("bench")))
    qFatal("cannot open the app archive");
  FFiles = std::make_unique<TAppArchiveFiles>(FReader);
  CreateForm(FFiles.get(), QString());
}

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
  FBridge->SetBrowserForm(FForm);
  FForm->SetOnWebMessageReceived([this](const QString &json) {
    const QJsonObject message = QJsonDocument::fromJson(json.toUtf8()).object();
    if (message.contains(QLatin1String("results")))
      FResults = message.value(QLatin1String("results")).toObject();
    else
      FBridge->BrowserWebMessageReceived(json);
  });
  FHost->resize(800, 600);
  FHost->show();
}

TAppBrowser::~TAppBrowser() = default;

QJsonObject TAppBrowser::Run(const QString &address, int timeoutMs) {
  FResults = {};
  FForm->Properties().StartPageURL = address;
  if (FForm->BrowserVisible())
    FForm->Navigate(address);
  else
    FForm->InitializeBrowser();
  WaitUntil([this] { return !FResults.isEmpty(); }, timeoutMs);
  return FResults;
}

} // namespace vantorel::bench
