#include "ide/dialogs/WindowTestForm.h"

#include "shared/core/StrUtils.h"
#include "shared/i18n/I18nModule.h"
#include "shared/project/AppSettings.h"
#include "ui/AppWindow.h"
#include "ui/FormBorder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace vantorel::ide {

// The label and the status bar start without a parent; adding them to the layout built on this
// form makes the form their owner.
TWindowTestForm::TWindowTestForm(const QString &appName, const TAppSettings &window, QWidget *parent)
    : TForm<QDialog>(parent),
      FInfoTextLabel(new QLabel(Tr("Resize this window and then use the Save button to apply this window size to "
                                   "your application window size."))),
      FStatusBar(new QStatusBar) {
  SetRoundedCorners(DefaultRoundedCorners);
  setObjectName(QStringLiteral("WindowTestForm"));
  setWindowTitle(TStrUtils::FormatStr(Tr("%s - Window preview"), appName));
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  FInfoTextLabel->setWordWrap(true);
  auto *save = new QPushButton(Tr("Save"));
  save->setObjectName(QStringLiteral("SaveButton"));
  save->setToolTip(Tr("Click on this button to save this window size, apply to your application window size "
                      "settings and then close this window."));
  // Return presses Save.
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

void TWindowTestForm::ApplyWindowSettings(const TAppSettings &window) {
  // Kept before Apply runs, since Apply or the system may place the window elsewhere.
  FGivenPosition = QPoint(window.Left, window.Top);
  TAppWindow::Apply(*this, window);
}

// pos() of a window is its frame's corner and size() its client area. For example, with settings
// at (0, 0) and the system placing the window at (120, 90), this reports (0, 0) until the user
// moves the window off (120, 90).
QRect TWindowTestForm::WindowBounds() const { return {pos() == FPlacedPosition ? FGivenPosition : pos(), size()}; }

void TWindowTestForm::showEvent(QShowEvent *event) {
  const TFormBorderStyle border = TFormBorder::Of(this);
  // The resize hint only shows for border styles the user can drag to resize.
  FInfoTextLabel->setVisible(border == TFormBorderStyle::bsSizeable || border == TFormBorderStyle::bsSizeToolWindow);
  TForm<QDialog>::showEvent(event);
  // Taken after the base class has shown the window, so it is the landing place; any later move
  // makes pos() differ from it.
  FPlacedPosition = pos();
  UpdateCurrentSize();
}

void TWindowTestForm::resizeEvent(QResizeEvent *event) {
  TForm<QDialog>::resizeEvent(event);
  UpdateCurrentSize();
}

// The window manager frames the window after it first shows: the frame's size is known once the framed window has
// been placed (a move) or made active, without any resize.
void TWindowTestForm::moveEvent(QMoveEvent *event) {
  TForm<QDialog>::moveEvent(event);
  UpdateCurrentSize();
}

void TWindowTestForm::changeEvent(QEvent *event) {
  TForm<QDialog>::changeEvent(event);
  if (event->type() == QEvent::ActivationChange)
    UpdateCurrentSize();
}

void TWindowTestForm::UpdateCurrentSize() {
  // frameGeometry includes the window manager's frame, so this shows the outer size, larger than
  // the client size WindowBounds returns.
  const QSize outer = frameGeometry().size();
  FStatusBar->showMessage(TStrUtils::FormatStr(Tr("Current size: %d x %d"),
                                               {QString::number(outer.width()), QString::number(outer.height())}));
}

std::optional<QRect> TWindowTestForm::Preview(const QString &appName, const TAppSettings &window, QWidget *parent) {
  TWindowTestForm form(appName, window, parent);
  // A Save on a full-screen setting still yields nothing.
  if (form.exec() != QDialog::Accepted || TAppWindow::IsFullScreen(window))
    return std::nullopt;
  return form.WindowBounds();
}

} // namespace vantorel::ide
