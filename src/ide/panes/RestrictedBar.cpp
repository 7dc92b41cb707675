/*
 * Builds the restricted bar, hidden at first, with a wrapping label and a trust button, neither of
 * which takes focus. AddAsked collects distinct requests and rewrites the text. When the bar is
 * hidden, it also shows the bar and starts the delay. Clear empties the list and hides the bar. A
 * click emits TrustRequested only after the delay has passed since the bar was shown.
 */
#include "ide/panes/RestrictedBar.h"

#include "shared/core/StrUtils.h"
#include "shared/i18n/I18nModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace vantorel::ide {

TRestrictedBar::TRestrictedBar(QWidget *parent, int readyDelayMs) : QFrame(parent), FReadyDelayMs(readyDelayMs) {
  setObjectName(QStringLiteral("RestrictedBar"));
  setFrameShape(QFrame::StyledPanel);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  FTextLabel = new QLabel(this);
  // Plain text keeps any markup in the asked names from being rendered.
  FTextLabel->setTextFormat(Qt::PlainText);
  FTextLabel->setWordWrap(true);
  FTextLabel->setFocusPolicy(Qt::NoFocus);
  FTextLabel->setForegroundRole(QPalette::ToolTipText);
  FTrustButton = new QPushButton(Tr("Trust the folder..."), this);
  FTrustButton->setObjectName(QStringLiteral("TrustButton"));
  FTrustButton->setFocusPolicy(Qt::NoFocus);
  FTrustButton->setAutoDefault(false);
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(FTextLabel, 1);
  layout->addWidget(FTrustButton, 0, Qt::AlignVCenter);
  connect(FTrustButton, &QPushButton::clicked, this, [this] {
    // FShown is invalid before the first show and after Clear, so those clicks are dropped. With
    // the default 1000 ms, a click 400 ms after the bar appears does nothing.
    if (FShown.isValid() && FShown.elapsed() >= FReadyDelayMs)
      emit TrustRequested();
  });
  hide();
}

void TRestrictedBar::AddAsked(const QString &what) {
  if (FAsked.contains(what))
    return;
  FAsked << what;
  UpdateText();
  // A bar that is already shown keeps its start time, so a second request does not restart the
  // delay.
  if (isHidden()) {
    FShown.start();
    // The button looks as it acts: greyed until it takes clicks.
    FTrustButton->setEnabled(false);
    QTimer::singleShot(FReadyDelayMs, FTrustButton, [button = FTrustButton] { button->setEnabled(true); });
    show();
  }
}

void TRestrictedBar::Clear() {
  FAsked.clear();
  FShown.invalidate();
  hide();
}

void TRestrictedBar::UpdateText() {
  FTextLabel->setText(
      TStrUtils::FormatStr(Tr("Restricted: this project's folder is not trusted, so its pages run without the desktop "
                              "operations. Asked for: %s."),
                           FAsked.join(QStringLiteral(", "))));
}

} // namespace vantorel::ide
