#pragma once

#include "runtime/bridge/BridgeHost.h"
#include "runtime/bridge/BridgeReply.h"
#include "runtime/bridge/BridgeTrayIcon.h"
#include "runtime/bridge/BridgeWindow.h"

#include <optional>

class QJsonObject;
class QLocale;

namespace vantorel {

// The operations on the app's window: style, state, title, zoom, size and border.
class TBridgeWindowOperations {
public:
  TBridgeWindowOperations(IBridgeWindow &window, const IBridgeHost &host, const IBridgeTrayIcon &trayIcon)
      : FWindow(window), FHost(host), FTrayIcon(trayIcon) {}

  TBridgeReply GetStyle(const QJsonObject &data);
  TBridgeReply SetStyle(const QJsonObject &data);
  TBridgeReply GetState(const QJsonObject &data);
  TBridgeReply SetState(const QJsonObject &data);
  TBridgeReply GetTitle(const QJsonObject &data);
  TBridgeReply SetTitle(const QJsonObject &data);
  TBridgeReply GetZoom(const QJsonObject &data);
  TBridgeReply SetZoom(const QJsonObject &data);
  TBridgeReply GetSize(const QJsonObject &data);
  TBridgeReply SetSize(const QJsonObject &data);
  TBridgeReply GetBorder(const QJsonObject &data);
  TBridgeReply SetBorder(const QJsonObject &data);

  // Leading blanks, a sign, then decimal digits (hexadecimal after "$" or "0x"), up to the first other
  // character; 0 without digits. Numbers beyond an int stop at its limits.
  static int ParseInteger(const QString &text);
  // A factor with "." as decimal separator; nothing unless it is a number above 0.
  static std::optional<double> ParseZoomFactor(const QString &text);
  // Shortest form, up to 15 significant digits, in the user's number format.
  static QString FormatZoomFactor(double factor, const QLocale &locale);

  static std::optional<TFormBorderStyle> BorderStyleNamed(const QString &name);
  static QString BorderStyleName(TFormBorderStyle style);

private:
  IBridgeWindow &FWindow;
  const IBridgeHost &FHost;
  const IBridgeTrayIcon &FTrayIcon;
};

} // namespace vantorel
