/*
 * Runs the console compiler from start to end. The constructor checks the requisites. Init prints
 * the banner. When the first argument is not a file, Init shows the usage and waits for a line of
 * input. Otherwise it compiles that file while interrupt signals are turned into cancellation,
 * then prints the outcome, the elapsed time and the footer. The compiler's status and error events
 * come back as timed lines on standard output, flushed one by one.
 */
#include "cli/MainModule.h"

#include "cli/InterruptSignals.h"

#include "shared/compiler/CompilerModule.h"
#include "shared/i18n/I18nModule.h"
#include "shared/compiler/RequisitesModule.h"
#include "shared/core/Product.h"
#include "shared/core/StrUtils.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTime>
#include <iostream>
#include <string>

namespace vantorel::cli {

namespace {

QString FooterNotice() {
  // The footer's notice line, with the product's full name and website filled in.
  return QStringLiteral("Copyright (c) 2026 %1 - %2").arg(TProduct::FullName(), TProduct::Website());
}

} // namespace

TMainModule::TMainModule(QStringList arguments, TCompilerContext compilerContext)
    : FArguments(std::move(arguments)), FCompilerContext(std::move(compilerContext)),
      FRequisitesModule(std::make_unique<TRequisitesModule>()) {
  // The handler is set before CheckRequisites runs, so a problem found by the check reaches
  // RequisitesError.
  FRequisitesModule->OnRequisiteError = [this](TRequisitesModule &sender) { RequisitesError(sender); };
  FRequisitesModule->CheckRequisites();
}

TMainModule::~TMainModule() = default;

bool TMainModule::HasDebugSwitch(const QStringList &arguments) {
  // Starts at 1 to skip the program name; "/DEBUG" counts, but "--debug" does not.
  for (qsizetype i = 1; i < arguments.size(); ++i)
    if (arguments[i].compare(u"/debug", Qt::CaseInsensitive) == 0 ||
        arguments[i].compare(u"-debug", Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

int TMainModule::Init() {
  ShowHeader();
  TCompilerModule compiler(FCompilerContext);
  compiler.OnCompilerError = [this](TCompilerModule &sender, const QString &errorMsg) {
    CompilerModuleCompilerError(sender, errorMsg);
  };
  compiler.OnCompilerStatus = [this](TCompilerModule &sender, const QString &msg, bool &cancel) {
    CompilerModuleCompilerStatus(sender, msg, cancel);
  };
  compiler.AllowDebug = HasDebugSwitch(FArguments);
  // value(1) gives an empty string when no argument was given, which is not a file, so the usage
  // is shown.
  const QString projectPath = FArguments.value(1);
  if (!QFileInfo(projectPath).isFile()) {
    ShowUsage();
    ShowFooter();
    std::string line;
    // Waits for one line of input, such as Enter, before returning 0.
    std::getline(std::cin, line);
    return 0;
  }
  QElapsedTimer elapsed;
  elapsed.start();
  // From here on, a signal that would end the program stops the build instead, which then removes what it wrote.
  const TInterruptSignals interrupts;
  // Interrupted arrives through the event loop and only sets the compiler's cancelled flag; the
  // build stops at its next check. Because interrupts is declared after compiler, it is destroyed
  // first, ending this connection while compiler still exists.
  QObject::connect(&interrupts, &TInterruptSignals::Interrupted, [&compiler] { compiler.SetCancelled(true); });
  WriteTimedLine(QStringLiteral("Compilation starts."));
  compiler.InCommandLineMode = true;
  compiler.CompileFromFile(projectPath);
  // Read after the build returns, so a signal caught at any moment during it is reported.
  const int signal = TInterruptSignals::Caught();
  if (signal != 0)
    WriteTimedLine(TStrUtils::FormatStr(Tr("Interrupted by %s."), TInterruptSignals::SignalName(signal)));
  WriteLine(QString());
  // A caught signal makes the run fail with exit code 1 even when the compiler reports success.
  const bool success = compiler.Success() && signal == 0;
  const int exitCode = success ? 0 : 1;
  WriteTimedLine(success ? Tr("Success.") : Tr("Failed."));
  WriteLine(QString());
  // The time counts from just before the signals are taken over, so it includes the printing of
  // the start line.
  WriteLine(TStrUtils::FormatStr(Tr("Elapsed time: %s"), TStrUtils::FormatElapsed(elapsed.elapsed())));
  ShowFooter();
  return exitCode;
}

void TMainModule::RequisitesError(TRequisitesModule & /*sender*/) {
  // Both %1 are replaced by the product's full name.
  const QString text = QStringLiteral("%1 detect a problem with the program requisites and cannot solve it. Please, "
                                      "reinstall %1. The program cannot continue and must be terminated now.")
                           .arg(TProduct::FullName());
  TMessageDialog::Execute({.Text = text, .Type = TMsgDlgType::Error, .Caption = QStringLiteral("Fatal error")});
}

void TMainModule::CompilerModuleCompilerError(TCompilerModule & /*sender*/, const QString &errorMsg) {
  WriteTimedLine(errorMsg);
}

// Cancels only for a signal: the build then stops at its next check.
void TMainModule::CompilerModuleCompilerStatus(TCompilerModule & /*sender*/, const QString &msg, bool &cancel) {
  WriteTimedLine(msg);
  // Reads the caught signal directly rather than waiting for Interrupted, so any status event
  // after a signal cancels the build.
  if (TInterruptSignals::Caught() != 0)
    cancel = true;
}

void TMainModule::ShowHeader() {
  const QString title = QStringLiteral("%1 CLI %2").arg(TProduct::FullName(), TProduct::Version());
  // The rule is as long as the title, e.g. 20 dashes for a 20-character title.
  const QString dashes = TStrUtils::RepeatString(QStringLiteral("-"), int(title.size()));
  // Blank line, rule, title, rule, then two blank lines.
  for (const QString &line : {QString(), dashes, title, dashes, QString(), QString()})
    WriteLine(line);
}

void TMainModule::ShowUsage() {
  // Only the file name of argument 0, without its folder, appears in the usage line.
  const QString program = QFileInfo(FArguments.value(0)).fileName();
  const QString lines[] = {
      Tr("Usage:"),
      QString(),
      TStrUtils::FormatStr(Tr("%s \"Path\""), program),
      QString(),
      QString(),
      Tr("Path: Mandatory. The app's project file path."),
      QString(),
      Tr("/debug: Optional. Use to allow the developer tools."),
      QString(),
      QString(),
      Tr("Abstract:"),
      QString(),
      Tr("The Keldane Vantorel's CLI version can compile your apps in a batch way."),
      Tr("The compile configuration as well other options are directly taken from"),
      Tr("the provided app's project file, which is the only one required argument."),
  };
  for (const QString &line : lines)
    WriteLine(line);
}

void TMainModule::ShowFooter() {
  const QString notice = FooterNotice();
  // The rule matches the notice's length, as in the header.
  const QString dashes = TStrUtils::RepeatString(QStringLiteral("-"), int(notice.size()));
  for (const QString &line : {QString(), QString(), dashes, notice, dashes, QString()})
    WriteLine(line);
}

void TMainModule::WriteLine(const QString &text) {
  // Each line is indented by one space, ends with a line feed and is written as UTF-8 bytes.
  const QByteArray bytes = (u' ' + text + u'\n').toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  std::fflush(stdout); // progress shows while the build runs, also through a pipe
}

void TMainModule::WriteTimedLine(const QString &text) {
  // For example "09:05:03.042 :: Success." with milliseconds in the time.
  WriteLine(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral(" :: ") + text);
}

} // namespace vantorel::cli
