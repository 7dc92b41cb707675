// Started by the window preview test on a display with a window manager: shows the preview of a sizeable window and,
// once the window manager has framed it and nobody has resized it, prints what its status bar says, the outer size
// and the inner size: "<status>|<width>x<height>|<width>x<height>".
#include "ide/dialogs/WindowTestForm.h"
#include "shared/project/AppSettings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QStatusBar>
#include <QTextStream>

#include <functional>

namespace {

// Processes events until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired())
      return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

QString SizeText(const QSize &size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

} // namespace

int main(int argc, char **argv) {
  QApplication application(argc, argv);
  vantorel::TAppSettings window;
  window.Left = 60;
  window.Top = 50;
  window.Width = 500;
  window.Height = 320;
  window.WindowBorder = 2; // sizeable
  vantorel::ide::TWindowTestForm form(QStringLiteral("Probe"), window);
  form.show();
  if (!WaitUntil([&] { return form.frameGeometry().size() != form.size(); }, 20000))
    return 2; // never framed
  const QString outer = SizeText(form.frameGeometry().size());
  // What the status bar says once it has caught up with the frame, or after a while.
  WaitUntil([&] { return form.StatusBar()->currentMessage().remove(QLatin1Char(' ')).endsWith(outer); }, 5000);
  QTextStream(stdout) << form.StatusBar()->currentMessage() << '|' << outer << '|' << SizeText(form.size()) << '\n';
  return 0;
}
