#pragma once

#include "platform/Elevation.h"
#include "runtime/app/StartupServices.h"

#include <QStringList>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace vantorel::test {

// Records what the start-up asks of the desktop, one line per call, and answers as told.
class TFakeStartupServices final : public runtime::IStartupServices {
public:
  QStringList Calls;
  bool ConfirmAnswer = true;
  QString TypedPassword; // what the user types into the prompt; empty: the prompt is closed

  QString ApplicationTitle; // as the application was created with
  void CreateApplication(const QString &title) override {
    Calls << QStringLiteral("CreateApplication");
    ApplicationTitle = title;
  }
  void ApplyTheme(const QString &themeName) override { Calls << QStringLiteral("ApplyTheme ") + themeName; }
  void ShowError(const QString &text) override { Calls << QStringLiteral("ShowError ") + text; }
  bool ConfirmInstall() override {
    Calls << QStringLiteral("ConfirmInstall");
    return ConfirmAnswer;
  }
  void ShowInstallerSplash(int formColor, int indicatorColor, int indicatorType) override {
    Calls << QStringLiteral("ShowInstallerSplash %1 %2 %3").arg(formColor).arg(indicatorColor).arg(indicatorType);
  }
  bool AskPassword(const QString &caption, const QString &password) override {
    Calls << QStringLiteral("AskPassword ") + caption;
    return !TypedPassword.isEmpty() && TypedPassword == password;
  }
  void RestartProgram(const QString &programPath) override { Calls << QStringLiteral("RestartProgram ") + programPath; }
};

// Runs the "elevated" program directly, as the user who runs the test.
class TDirectElevation final : public platform::TElevation {
public:
  platform::TCommand ElevatedCommand(const QString &Program, const QStringList &Arguments) const override {
    return {Program, Arguments};
  }
  bool Refused(int) const override { return false; }
};

} // namespace vantorel::test
