#include "ide/compile/AppCompileProgressForm.h"

#include "shared/i18n/I18nModule.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace vantorel::ide {

namespace {

const QString Cancelling = QStringLiteral("Cancelling...");

} // namespace

TAppCompileProgressForm::TAppCompileProgressForm(QWidget *parent)
    : TForm<QDialog>(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FProgressLabel(new QLabel(this)), FProgressBar(new QProgressBar(this)),
      FCancelButton(new QPushButton(TI18nModule::Tr(QStringLiteral("Cancel")), this)) {
  SetRoundedCorners(DefaultRoundedCorners);
  setWindowTitle(TI18nModule::Tr(QStringLiteral("Compile")));
  setFixedSize(386, 111);
  FProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
  FProgressLabel->setGeometry(16, 16, 349, FProgressLabel->sizeHint().height());
  ShowProgress(TI18nModule::Tr(QStringLiteral("Compile app...")));
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FProgressBar->setGeometry(16, 43, 349, 17);
  FProgressBar->setRange(0, 0); // runs to and fro: the length of a build is not known
  FProgressBar->setTextVisible(false);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FCancelButton->setGeometry(276, 73, 89, 25);
  connect(FCancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
}

void TAppCompileProgressForm::ShowProgress(const QString &Text) {
  FProgressLabel->setText(FProgressLabel->fontMetrics().elidedText(Text, Qt::ElideRight, FProgressLabel->width()));
}

void TAppCompileProgressForm::CancelButtonClick() {
  FCancelButton->setEnabled(false);
  FCancelled = true;
  setWindowTitle(Cancelling);
  FCancelButton->setText(Cancelling);
  FProgressLabel->setText(Cancelling);
}

} // namespace vantorel::ide
