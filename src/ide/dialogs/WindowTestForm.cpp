#include "ide/dialogs/WindowTestForm.h"

#include "shared/i18n/I18nModule.h"
#include "shared/project/AppProject.h"
#include "ui/FormBorder.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace vantorel::ide {

namespace {

constexpr QSize DesignedClientSize(628, 444);

QString Tr(const char *english) { return TI18nModule::Tr(QString::fromUtf8(english)); }

// Fills the catalog's "%d" placeholders in order.
QString FormatNumbers(QString format, std::initializer_list<int> numbers) {
  for (const int number : numbers) {
    const qsizetype at = format.indexOf(QLatin1String("%d"));
    if (at < 0)
      break;
    format.replace(at, 2, QString::number(number));
  }
  return format;
}

bool IsFullScreen(const TAppProject &window) { return window.WindowStyle == 1; }

} // namespace

TWindowTestForm::TWindowTestForm(const QString &appName, const TAppProject &window, QWidget *parent)
    : TForm<QDialog>(parent),
      FInfoTextLabel(new QLabel(Tr("Resize this window and then use the Save button to apply this window size to "
                                   "your application window size."))),
      FStatusBar(new QStatusBar) {
  SetRoundedCorners(DefaultRoundedCorners);
  setObjectName(QStringLiteral("WindowTestForm"));
  setWindowTitle(Tr("%s - Window preview").replace(QLatin1String("%s"), appName));
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  resize(DesignedClientSize);

  FInfoTextLabel->setWordWrap(true);
  auto *save = new QPushButton(Tr("Save"));
  save->setObjectName(QStringLiteral("SaveButton"));
  save->setToolTip(Tr("Click on this button to save this window size, apply to your application window size "
                      "settings and then close this window."));
  save->setDefault(true);
  auto *cancel = new QPushButton(Tr("Cancel"));
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setToolTip(Tr("Click on this button to cancel the window size test and close this window."));
  FStatusBar->setSizeGripEnabled(false);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FInfoTextLabel, 0, Qt::AlignTop);
  layout->addStretch();
  layout->addLayout(buttons);
  layout->addWidget(FStatusBar);
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  ApplyWindowSettings(window);
}

// In the runtime's order, so that limits, border and state act on the same size they act on there.
void TWindowTestForm::ApplyWindowSettings(const TAppProject &window) {
  FGivenPosition = QPoint(window.Left, window.Top);
  move(FGivenPosition);
  resize(window.Width, window.Height);
  // 0 is no limit.
  if (window.MaxWidth > 0)
    setMaximumWidth(window.MaxWidth);
  if (window.MaxHeight > 0)
    setMaximumHeight(window.MaxHeight);
  if (window.MinWidth > 0)
    setMinimumWidth(window.MinWidth);
  if (window.MinHeight > 0)
    setMinimumHeight(window.MinHeight);
  if (window.WindowPosition != 0) {
    // The window manager places it, as it will place the app's window.
    setAttribute(Qt::WA_Moved, false);
  } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    move(desktop.x() + (desktop.width() - width()) / 2, desktop.y() + (desktop.height() - height()) / 2);
  }
  if (IsFullScreen(window)) {
    TFormBorder::Apply(this, TFormBorderStyle::bsNone);
    setWindowState(Qt::WindowMaximized);
    return;
  }
  TFormBorder::Apply(this, TFormBorder::FromNumber(window.WindowBorder));
  if (window.WindowState == 1)
    setWindowState(Qt::WindowMaximized);
  setWindowFlag(Qt::WindowStaysOnTopHint, window.WindowOrder == 1);
}

QRect TWindowTestForm::WindowBounds() const {
  return {pos() == FPlacedPosition ? FGivenPosition : pos(), size()};
}

void TWindowTestForm::showEvent(QShowEvent *event) {
  const TFormBorderStyle border = TFormBorder::Of(this);
  FInfoTextLabel->setVisible(border == TFormBorderStyle::bsSizeable || border == TFormBorderStyle::bsSizeToolWindow);
  TForm<QDialog>::showEvent(event);
  FPlacedPosition = pos();
  UpdateCurrentSize();
}

void TWindowTestForm::resizeEvent(QResizeEvent *event) {
  TForm<QDialog>::resizeEvent(event);
  UpdateCurrentSize();
}

void TWindowTestForm::UpdateCurrentSize() {
  const QSize outer = frameGeometry().size();
  FStatusBar->showMessage(FormatNumbers(Tr("Current size: %d x %d"), {outer.width(), outer.height()}));
}

std::optional<QRect> TWindowTestForm::Preview(const QString &appName, const TAppProject &window, QWidget *parent) {
  TWindowTestForm form(appName, window, parent);
  if (form.exec() != QDialog::Accepted || IsFullScreen(window))
    return std::nullopt;
  return form.WindowBounds();
}

} // namespace vantorel::ide
