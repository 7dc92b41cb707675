#pragma once

// The script bridge with all its operations, as a compiled app has it, driven by outside messages. Everything
// that would reach beyond the app stands in: no dialog opens, no program starts, no session ends, nothing is
// shown on the desktop; the app's folder and the home folder are in one temporary folder.
#include "platform/DesktopNotifications.h"
#include "platform/DesktopShell.h"
#include "platform/SessionControl.h"
#include "runtime/bridge/BridgeCall.h"
#include "runtime/bridge/BridgeMembers.h"
#include "runtime/bridge/BrowserExternalModule.h"
#include "runtime/host/FakeAppFiles.h"
#include "runtime/host/FakeBrowserForm.h"
#include "shared/project/AppSettings.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <memory>

namespace vantorel::fuzz {

class TBridgeFuzzer {
public:
  // input: "<operation id> <data as JSON text>", "%TMP%" standing for the temporary folder, sent as the page
  // object spells a call; any other input is handed over as the whole message.
  // Holds when a call gets exactly one reply, valid JSON carrying its correlation id (the close request none,
  // raising its event instead), anything else at most one; and when a whole message reads as the same call (or
  // as none) whether or not it takes the page object's own spelling.
  bool Check(const QByteArray &input) {
    ClearFolder();
    const QString text = QString::fromUtf8(input).replace(QStringLiteral("%TMP%"), FDir.path());
    const qsizetype space = text.indexOf(u' ');
    bool isId = false;
    const int id = space > 0 ? text.left(space).toInt(&isId) : 0;
    const QJsonDocument data = QJsonDocument::fromJson(text.mid(space + 1).toUtf8());
    if (!isId || !TBrowserExternalModule::FindOperation(id) || !data.isObject())
      return TBridgeCall::Read(text) == TBridgeCall::ReadParsed(text) && Deliver(text).size() <= 1;
    if (!StaysInside(data.object()) || !StaysInside(QJsonObject{{"targetFile", AbsoluteTarget(data.object())}}))
      return true;
    const QString uuid = QStringLiteral("fuzz-%1").arg(++FCalls);
    // What the page's JSON.stringify writes (Qt's writer would put "data" first).
    const QString message = QStringLiteral("{\"id\":%1,\"uuid\":\"%2\",\"data\":%3}")
                                .arg(id)
                                .arg(uuid, QString::fromUtf8(data.toJson(QJsonDocument::Compact)));
    const int closesBefore = FCloses;
    const QStringList replies = Deliver(message);
    if (id == 50001)
      return replies.isEmpty() && FCloses == closesBefore + 1;
    if (replies.size() != 1)
      return false;
    QJsonParseError error{};
    const QJsonObject reply = QJsonDocument::fromJson(replies.first().toUtf8(), &error).object();
    return error.error == QJsonParseError::NoError && reply.value("uuid").toString() == uuid &&
           reply.value("success").isBool() && reply.contains("result") && reply.size() == 3;
  }

  TBridgeFuzzer() {
    QDir().mkpath(AppDir());
    FArchive.Add(QStringLiteral("app/index.html"), "<html></html>");
    FArchive.Add(QStringLiteral("vkr.ini"), "Password=secret");
    FSettings.DirName = QStringLiteral("app");
    FForm.Properties().AppDirPath = AppDir();

    TBridgeServices services;
    services.FileDialogs = std::make_shared<TNoDialogs>();
    services.Shell = std::make_shared<TNoShell>();
    services.RegistryFilePath = FDir.path() + QStringLiteral("/registry.store");
    FModule = std::make_unique<TBrowserExternalModule>(std::move(services));
    FModule->SetBrowserForm(&FForm);
    FModule->MainForm = &FWindow;
    FModule->ExeZip = &FArchive;
    FModule->ProjectINI = &FSettings;
    FModule->OnAppCloseRequest = [this](TBrowserExternalModule *) { ++FCloses; };
    FModule->ShowMessage = [](const QString &) {};
  }

  QString AppDir() const { return FDir.path() + QStringLiteral("/app/"); }

private:
  // Every input starts from the same empty folder. What earlier inputs wrote (registry values above all) would
  // otherwise pile up, every later call reading the whole store or listing the folder would take longer and more
  // memory, and an input would not replay as it ran. The standard library's walk, as Qt's costs more than most calls.
  void ClearFolder() {
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(FDir.path().toStdString(), error))
      std::filesystem::remove_all(entry.path(), error);
    std::filesystem::create_directory(AppDir().toStdString(), error);
  }

  // The extracted file's path is taken as it is, relative to the process's folder: only absolute ones are kept.
  static QString AbsoluteTarget(const QJsonObject &data) {
    const QString target = TBridgeMembers::Read(data, "targetFile");
    return target.isEmpty() || target.startsWith(u'/') ? target : QStringLiteral("/relative");
  }

  // Paths outside the temporary folder are left out, so that nothing is written anywhere else.
  bool StaysInside(const QJsonValue &value) const {
    if (value.isObject()) {
      const QJsonObject object = value.toObject();
      return std::all_of(object.begin(), object.end(),
                         [this](const QJsonValue &member) { return StaysInside(member); });
    }
    if (value.isArray()) {
      const QJsonArray array = value.toArray();
      return std::all_of(array.begin(), array.end(),
                         [this](const QJsonValue &element) { return StaysInside(element); });
    }
    const QString text = value.toString();
    if (text.contains(QStringLiteral("..")))
      return false;
    return !text.startsWith(u'/') || text.startsWith(FDir.path() + u'/');
  }

  // The replies a message got, the event loop run until a command's reply has come.
  QStringList Deliver(const QString &message) {
    FForm.Posted.clear();
    FForm.Scripts.clear();
    FModule->BrowserWebMessageReceived(message);
    for (int i = 0; i < 50 && FForm.Posted.isEmpty(); ++i)
      QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return FForm.Posted;
  }

  struct TNoDialogs : IBridgeFileDialogs {
    std::optional<QString> OpenFile(const TBridgeFileDialogOptions &) override { return std::nullopt; }
    std::optional<QString> SaveFile(const TBridgeFileDialogOptions &) override { return QStringLiteral("saved"); }
    std::optional<QString> SelectFolder(const QString &) override { return QStringLiteral("/"); }
  };

  // Commands end at once, having printed their command line back.
  struct TNoShell : IBridgeShell {
    bool Execute(const QString &, const QStringList &, QString &errorText) override {
      errorText = QStringLiteral("not started");
      return false;
    }
    bool Explore(const QString &, QString &) override { return true; }
    std::unique_ptr<QObject> StartCommand(const QString &commandLine, const QString &,
                                          TOnCommandFinished onFinished) override {
      auto command = std::make_unique<QObject>();
      QTimer::singleShot(0, command.get(), [commandLine, onFinished] { onFinished(commandLine); });
      return command;
    }
  };

  struct TNoSession : platform::TSessionControl {
    bool EndSession(platform::TSessionEnd, QString &errorText) override {
      errorText = QStringLiteral("refused");
      return false;
    }
  };
  struct TNoDesktop : platform::TDesktopShell {
    bool Open(const QString &) override { return false; }
    bool ShowItem(const QString &) override { return false; }
  };
  struct TNoNotifications : platform::TDesktopNotifications {
    bool Notify(const QString &, const QString &, TOnClick onClick) override {
      if (onClick)
        onClick();
      return true;
    }
  };

  QTemporaryDir FDir;
  TNoSession FSession;
  TNoSession::TScopedReplacement FSessionReplaced{FSession};
  TNoDesktop FDesktop;
  TNoDesktop::TScopedReplacement FDesktopReplaced{FDesktop};
  TNoNotifications FNotifications;
  TNoNotifications::TScopedReplacement FNotificationsReplaced{FNotifications};
  test::TFakeAppFiles FArchive;
  TAppSettings FSettings;
  test::TFakeBrowserForm FForm;
  QMainWindow FWindow;
  std::unique_ptr<TBrowserExternalModule> FModule;
  int FCalls = 0;
  int FCloses = 0;
};

} // namespace vantorel::fuzz
