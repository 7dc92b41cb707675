#pragma once

#include "runtime/app/StartupServices.h"

#include <QString>
#include <memory>

class QApplication;

namespace vantorel::runtime {

class TEdgeInstallerForm;

// The start-up's desktop as the program has it: it owns the application object once created, and the installer
// splash, which stays for the rest of the process.
class TDesktopStartupServices final : public IStartupServices {
public:
  // argc and argv must outlive this object, as the application object keeps them; the program's own icon
  // becomes the icon of every window.
  TDesktopStartupServices(int &argc, char **argv, const QString &programPath);
  ~TDesktopStartupServices() override;

  void CreateApplication(const QString &title) override;
  void ApplyTheme(const QString &themeName) override;
  void ShowError(const QString &text) override;
  bool ConfirmInstall() override;
  void ShowInstallerSplash(int formColor, int indicatorColor, int indicatorType) override;
  bool AskPassword(const QString &caption, const QString &password) override;
  void RestartProgram(const QString &programPath) override;

private:
  int &FArgc;
  char **FArgv;
  QString FProgramPath;
  std::unique_ptr<QApplication> FApplication;
  std::unique_ptr<TEdgeInstallerForm> FInstallerSplash;
};

} // namespace vantorel::runtime
