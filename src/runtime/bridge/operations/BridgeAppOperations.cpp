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

// The command line as the app was started, not what the toolkit left of it.
TBridgeReply TBridgeAppOperations::GetArgs(const QJsonObject &) {
  return TBridgeReply::StringArray(QStringList{QCoreApplication::applicationFilePath()} + FHost.Arguments());
}

TBridgeReply TBridgeAppOperations::Navigate(const QJsonObject &data) {
  const QString url = TBridgeMembers::Read(data, "url");
  if (url.isEmpty())
    return TBridgeReply::Failure(QStringLiteral("Missing url"));
  if (IBrowserForm *form = FHost.BrowserForm()) {
    // Shown or not (an app hidden in the tray, a preview behind another tab): once the browser exists, creating
    // it again would do nothing.
    if (form->BrowserExists()) {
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
