#include "ui/AppWindow.h"

#include "shared/project/AppSettings.h"
#include "ui/FormBorder.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace vantorel {

void TAppWindow::Apply(QWidget &form, const TAppSettings &settings) {
  // A tampered file must not make a window past the desktop (a huge backing store) or a position whose edge
  // arithmetic (left + width) overflows.
  constexpr int farOffDesktop = 1 << 20;
  form.move(std::clamp(settings.Left, -farOffDesktop, farOffDesktop),
            std::clamp(settings.Top, -farOffDesktop, farOffDesktop));
  const QSize desktop = form.screen() ? form.screen()->virtualSize() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // A size of 0 or less would give a window that never shows (and holds the app's single instance): the default
  // size instead. The minimum limits enlarge the window, so they too stop at the desktop.
  const TAppSettings defaults;
  form.resize(std::min(settings.Width > 0 ? settings.Width : defaults.Width, desktop.width()),
              std::min(settings.Height > 0 ? settings.Height : defaults.Height, desktop.height()));
  // 0 is no limit.
  if (settings.MaxWidth > 0)
    form.setMaximumWidth(settings.MaxWidth);
  if (settings.MaxHeight > 0)
    form.setMaximumHeight(settings.MaxHeight);
  if (settings.MinWidth > 0)
    form.setMinimumWidth(std::min(settings.MinWidth, desktop.width()));
  if (settings.MinHeight > 0)
    form.setMinimumHeight(std::min(settings.MinHeight, desktop.height()));
  ApplyPosition(form, settings);

  if (IsFullScreen(settings)) {
    TFormBorder::Apply(&form, TFormBorderStyle::bsNone);
    form.setWindowState(Qt::WindowMaximized);
  } else {
    TFormBorder::Apply(&form, TFormBorder::FromNumber(settings.WindowBorder));
    if (settings.WindowState == 0)
      form.setWindowState(Qt::WindowNoState);
    else if (settings.WindowState == 1)
      form.setWindowState(Qt::WindowMaximized);
  }
  if (settings.WindowOrder == 1)
    form.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

bool TAppWindow::IsFullScreen(const TAppSettings &settings) { return settings.WindowStyle == 1; }

void TAppWindow::ApplyPosition(QWidget &form, const TAppSettings &settings) {
  if (settings.WindowPosition != 0) {
    // The window manager places it, as for any new window.
    form.setAttribute(Qt::WA_Moved, false);
    return;
  }
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    form.move(desktop.x() + (desktop.width() - form.width()) / 2, desktop.y() + (desktop.height() - form.height()) / 2);
  }
}

} // namespace vantorel
