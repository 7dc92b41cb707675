#include "runtime/bridge/operations/BridgeAppOperations.h"

#include "runtime/bridge/BridgeMembers.h"
#include "shared/project/AppSettings.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace vantorel {

TBridgeReply TBridgeAppOperations::InFullscreen(const QJsonObject &) { return TBridgeReply::Boolean(FInFullscreen); }

TBridgeReply TBridgeAppOperations::EnterFullscreen(const QJsonObject &) {
  if (!FInFullscreen) {
    FInFullscreen = true;
    FWindow.SetBorder(TFormBorderStyle::bsNone);
    FWindow.SetState(TBridgeWindowState::Maximized);
  }
  return TBridgeReply::Boolean(true);
}

TBridgeReply TBridgeAppOperations::ExitFullscreen(const QJsonObject &) {
  if (FInFullscreen) {
    FInFullscreen = false;
    // Back to normal, also for an app that was maximized before: its own border from its settings.
    FWindow.SetState(TBridgeWindowState::Normal);
    const TAppSettings *settings = FHost.AppSettings();
    const int border = settings ? settings->WindowBorder : TAppSettings().WindowBorder;
    FWindow.SetBorder(TFormBorder::FromNumber(border));
  }
  return TBridgeReply::Boolean(true);
}

TBridgeReply TBridgeAppOperations::GetArgs(const QJsonObject &) {
  QStringList arguments = QCoreApplication::arguments();
  if (arguments.isEmpty())
    arguments.append(QString());
  arguments[0] = QCoreApplication::applicationFilePath();
  return TBridgeReply::StringArray(arguments);
}

TBridgeReply TBridgeAppOperations::Navigate(const QJsonObject &data) {
  const QString url = TBridgeMembers::Read(data, "url");
  if (url.isEmpty())
    return TBridgeReply::Failure(QStringLiteral("Missing url"));
  if (IBrowserForm *form = FHost.BrowserForm()) {
    if (form->BrowserVisible()) {
      form->Navigate(url);
    } else {
      // The browser opens its start page once it exists.
      form->Properties().StartPageURL = url;
      form->InitializeBrowser();
    }
  }
  return TBridgeReply::Boolean(true);
}

} // namespace vantorel
