/*
 * A compile progress dialog with a title bar and no window buttons shows a status line, a progress
 * bar that keeps moving, and a Cancel button. ShowProgress replaces the status, cut to the label's
 * fixed width. Cancel only sets FCancelled and changes the texts; the dialog itself stops nothing,
 * and nothing here resets the flag.
 */
#include "ide/compile/AppCompileProgressForm.h"

#include "shared/i18n/I18nModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel::ide {

TAppCompileProgressForm::TAppCompileProgressForm(QWidget *parent)
    : TForm<QDialog>(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FProgressLabel(new QLabel(this)), FProgressBar(new QProgressBar(this)),
      FCancelButton(new QPushButton(TI18nModule::Tr(QStringLiteral("Cancel")), this)) {
  SetRoundedCorners(DefaultRoundedCorners);
  setWindowTitle(TI18nModule::Tr(QStringLiteral("Compile")));
  FProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
  FProgressLabel->setFixedWidth(349); // a long status is cut, the window keeps its width
  // The label's width is fixed by this point, so the elision uses 349 pixels rather than a default
  // width.
  ShowProgress(TI18nModule::Tr(QStringLiteral("Compile app...")));
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FProgressBar->setRange(0, 0); // runs to and fro: the length of a build is not known
  FProgressBar->setTextVisible(false);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FCancelButton->setMinimumSize(89, 25);
  setupLayout();
  connect(FCancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
}

// The window is as large as the desktop's font needs, and no larger.
void TAppCompileProgressForm::setupLayout() {
  auto *layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(16, 16, 21, 13);
  layout->setSpacing(10);
  layout->addWidget(FProgressLabel);
  layout->addWidget(FProgressBar);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons);
}

void TAppCompileProgressForm::ShowProgress(const QString &Text) {
  // A status wider than the label ends in an ellipsis, so the window never grows to fit it.
  FProgressLabel->setText(FProgressLabel->fontMetrics().elidedText(Text, Qt::ElideRight, FProgressLabel->width()));
}

void TAppCompileProgressForm::CancelButtonClick() {
  // The button is disabled so that a second click cannot repeat the cancellation.
  FCancelButton->setEnabled(false);
  FCancelled = true;
  const QString cancelling = Tr("Cancelling...");
  setWindowTitle(cancelling);
  FCancelButton->setText(cancelling);
  // A later ShowProgress call overwrites this text, since it does not check FCancelled.
  FProgressLabel->setText(cancelling);
}

} // namespace vantorel::ide
