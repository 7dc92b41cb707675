#pragma once

#include <QString>

namespace vantorel::runtime {

// What the start-up of a compiled app needs from the desktop: the application object, its dialogs, the
// installer splash and starting the program again. The program uses the real ones; tests stand in for them.
class IStartupServices {
public:
  virtual ~IStartupServices() = default;

  // Creates the widget application; called at most once, and only when something is to be shown. A title (the
  // app's Name, empty while it is not known) becomes the application's name: windows, the tray icon and messages
  // name the app by it, not by the program's file name.
  virtual void CreateApplication(const QString &title) = 0;
  // Activates a visual style by name; an unknown name says so and leaves the default style.
  virtual void ApplyTheme(const QString &themeName) = 0;
  // A modal error message with the one accepting button; the start-up ends after it.
  virtual void ShowError(const QString &text) = 0;
  // Asks whether the web engine may be installed now: true only for the accepting button.
  virtual bool ConfirmInstall() = 0;
  // Shows the installer splash without waiting; it stays until the process ends.
  virtual void ShowInstallerSplash(int formColor, int indicatorColor, int indicatorType) = 0;
  // The password prompt: true when the user typed the password, false when the prompt was closed.
  virtual bool AskPassword(const QString &caption, const QString &password) = 0;
  // Starts the program anew, without arguments.
  virtual void RestartProgram(const QString &programPath) = 0;
};

} // namespace vantorel::runtime
