#pragma once

#include "shared/project/AppSettings.h"

#include <QString>

namespace vantorel {

// The settings of one app project as its project file holds them; every member starts at the value a new
// project has, which is also the value a reader takes for a missing element.
struct TAppProject {
  static inline const QString DefaultAppName = QStringLiteral("New App 1");
  static inline const QString DefaultTheme = QStringLiteral("Windows");
  static constexpr qint32 DefaultInstallFormColor = -16777190; // 0xFF00001A: system colour 26

  // A new app identity: a GUID in upper case with braces.
  static QString NewID();

  QString ID = NewID();
  QString AppName = DefaultAppName;
  QString IndexHtmlFilePath; // absolute
  QString CompanyName;
  QString FileDescription;
  QString FileVersion;
  QString InternalName;
  QString LegalCopyright;
  QString LegalTrademarks;
  QString OriginalFileName;
  QString ProgramID;
  QString ProductVersion;
  QString Comments;
  qint32 Top = 50;
  qint32 Left = 50;
  qint32 Width = 800;
  qint32 Height = 600;
  qint32 MaxWidth = 0;
  qint32 MaxHeight = 0;
  qint32 MinWidth = 0;
  qint32 MinHeight = 0;
  QString Theme = DefaultTheme;
  qint32 WindowStyle = 0;
  qint32 WindowBorder = 2;
  qint32 WindowOrder = 0;
  qint32 WindowState = 0;
  qint32 WindowPosition = 0;
  qint32 EdgeInstallFormColor = DefaultInstallFormColor;
  qint32 EdgeInstallIndicatorColor = 1;
  qint32 EdgeInstallIndicatorType = 0;
  QString IcoPath; // as stored: relative to the project file's folder, or absolute
  bool AllowDebug = false;
  bool AllowZoom = false;
  bool AllowContextMenu = false;
  bool DynamicAppTitle = false;
  QString Password;
  bool IncludeEdgeInstaller = false;
  bool OutputWin32 = true;
  bool OutputWin64 = true;
  bool AllowInstances = false;
  QString ExcludeMasks;
  QString SigningToolName;
  QString WebviewJavascript;
  QString WebviewArguments = TAppSettings::DefaultWebviewArguments();
  QString FilePath; // the project file; empty until opened or saved
};

} // namespace vantorel
