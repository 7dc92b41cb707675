/*
 * Builds one sample TAppProject for tests, filled field by field and returned by value. Its index
 * page path is dir joined directly to "web/index.html" with no separator added, so dir must end in
 * one.
 */
#pragma once

#include "shared/project/AppProject.h"

namespace vantorel::test {

// A project with every setting away from its default, its index page in "web/" under dir.
inline TAppProject FullyChangedProject(const QString &dir) {
  TAppProject p;
  // Angle brackets, an ampersand and both kinds of quote in one name.
  p.AppName = "My <App> & \"Co\" 'x'";
  p.IndexHtmlFilePath = dir + "web/index.html";
  p.CompanyName = "Company";
  p.FileDescription = "Description\nsecond line";
  p.FileVersion = "2.3.4.5";
  p.InternalName = "Internal";
  p.LegalCopyright = "(c) someone";
  p.LegalTrademarks = "TM";
  p.OriginalFileName = "orig.exe";
  p.ProgramID = "prog.id";
  p.ProductVersion = "9.8.7.6";
  p.Comments = "comments";
  p.Top = -10;
  p.Left = 0;
  p.Width = 1024;
  p.Height = 768;
  p.MaxWidth = 2000;
  p.MaxHeight = 1500;
  p.MinWidth = 200;
  p.MinHeight = 150;
  p.Theme = "Carbon";
  p.WindowStyle = 1;
  p.WindowBorder = 0;
  p.WindowOrder = 1;
  p.WindowState = 1;
  p.WindowPosition = 1;
  p.EdgeInstallFormColor = 0x00336699;
  p.EdgeInstallIndicatorColor = 0;
  p.EdgeInstallIndicatorType = 2;
  p.IcoPath = "icons/app.ico";
  // The chained assignment sets all four flags to true.
  p.AllowDebug = p.AllowZoom = p.AllowContextMenu = p.DynamicAppTitle = true;
  p.Password = "secret";
  p.IncludeEdgeInstaller = true;
  p.OutputWin32 = false;
  p.OutputWin64 = false;
  p.AllowInstances = true;
  p.ExcludeMasks = "*.md;docs/*";
  p.SigningToolName = "Signer";
  // Comparison and logical operators plus line breaks, in one script.
  p.WebviewJavascript = "if (a < b && c > d) {\n  console.log('x');\n}";
  p.WebviewArguments = "";
  return p;
}

} // namespace vantorel::test
