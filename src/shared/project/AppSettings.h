#pragma once

#include "AppIni.h"

#include <QString>
#include <optional>

namespace vantorel {

// The 30 settings a compiled app carries in its "vkr.ini", with the values an app project gets when it does
// not set them. The compiler fills one and writes it; the key order is the file's line order. The runtime reads
// one with defaults of its own.
struct TAppSettings {
  static QString DefaultWebviewArguments();
  // What the runtime takes for a key its file lacks.
  static TAppSettings RuntimeDefaults();

  QString ID;
  QString Name = QStringLiteral("New App 1");
  QString DirName;
  QString IndexHtml;
  QString Theme = QStringLiteral("Windows");
  QString Password;
  QString WebviewArguments = DefaultWebviewArguments();
  bool AllowDebug = false;
  bool AllowZoom = false;
  bool AllowContextMenu = false;
  bool AllowInstances = false;
  bool DynamicAppTitle = false;
  bool EdgeInstaller = false;
  QString ExcludeMasks;
  int Top = 50;
  int Left = 50;
  int Width = 800;
  int Height = 600;
  int MaxWidth = 0;
  int MaxHeight = 0;
  int MinWidth = 0;
  int MinHeight = 0;
  int WindowStyle = 0;
  int WindowOrder = 0;
  int WindowBorder = 2;
  int WindowState = 0;
  int WindowPosition = 0;
  int InstallFormColor = -16777190; // 0xFF00001A, the system colour "hot light"
  int InstallIndicatorColor = 1;
  int InstallIndicatorType = 0;

  // The first key whose text cannot stand on its one line of the file: a line break there would start lines of its
  // own (a "Password=" of the project's choosing), and no other control character belongs in a setting. Nothing
  // when every text can.
  std::optional<QString> KeyWithControlChars() const;
  // Why the Name cannot name the folder the web engine keeps its settings in (the app's Name names the application)
  // or the app's output files; nothing when it can.
  static std::optional<QString> NameRefusal(const QString &name);
  // Why a name that becomes a folder on disk (the ID the app's data folder, the Name the engine's settings folder)
  // would lead out of the place it names, as the compiler never writes one; nothing when neither would.
  std::optional<QString> PathNameRefusal() const;

  TAppIni ToIni() const;
  QByteArray ToIniBytes() const { return ToIni().ToBytes(); }
  // Every key the file lacks keeps its default above, or its value in defaults.
  static TAppSettings FromIni(const TAppIni &ini);
  static TAppSettings FromIni(const TAppIni &ini, const TAppSettings &defaults);

  bool operator==(const TAppSettings &) const = default;
};

} // namespace vantorel
