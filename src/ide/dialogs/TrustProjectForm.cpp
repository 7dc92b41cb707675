#include "ide/dialogs/TrustProjectForm.h"

#include "ide/dialogs/ShownPath.h"
#include "shared/i18n/I18nModule.h"

#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vantorel::ide {

namespace {

// Text of ours only: a folder's name can hold what a rich-text label would read as markup.
QLabel *PlainLabel(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

// The folder's line no wider than the width given: a long path is cut further in the middle.
QString FittingPath(const QString &folder, const QFontMetrics &metrics, int width) {
  qsizetype length = TShownPath::MaxLength;
  QString shown = TShownPath::Of(folder, length);
  while (length > 20 && metrics.horizontalAdvance(shown) > width)
    shown = TShownPath::Of(folder, length -= 5);
  return shown;
}

} // namespace

TTrustProjectForm::TTrustProjectForm(const QString &folder, QWidget *parent, int readyDelayMs)
    : TForm<QDialog>(parent) {
  setObjectName(QStringLiteral("TrustProjectForm"));
  setWindowTitle(Tr("Trust this folder?"));
  setModal(true);
  FTextLabel = PlainLabel(Tr("Do you trust the authors of this folder and of every file in it?"), this);
  FTextLabel->setWordWrap(true);
  // A width to read the sentences in, which the folder's line keeps to.
  const int textWidth = FTextLabel->fontMetrics().averageCharWidth() * 60;
  FFolderLabel = PlainLabel(FittingPath(QDir::toNativeSeparators(folder), FTextLabel->fontMetrics(), textWidth), this);
  FFolderLabel->setObjectName(QStringLiteral("FolderLabel"));
  auto *grants = PlainLabel(
      Tr("Trusting it gives every page of this folder all desktop operations in the preview, whichever a page asked "
         "for: reading, writing and deleting your files and folders, running programs and commands, the registry, "
         "dialogs and notifications, and the files outside the folder that it links to. The IDE then also builds "
         "apps from it. Trust only a folder whose authors you trust."),
      this);
  grants->setWordWrap(true);
  auto *icon = PlainLabel(QString(), this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

  FYesButton = new QPushButton(Tr("Yes, trust the folder"), this);
  FNoButton = new QPushButton(Tr("No"), this);
  FYesButton->setObjectName(QStringLiteral("YesButton"));
  FNoButton->setObjectName(QStringLiteral("NoButton"));
  // Out of the focus chain, and no default: Return and Space press No, whatever else was pressed before.
  FYesButton->setFocusPolicy(Qt::NoFocus);
  FYesButton->setAutoDefault(false);
  FYesButton->setEnabled(false);
  FNoButton->setDefault(true);
  connect(FYesButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FNoButton, &QPushButton::clicked, this, &QDialog::reject);

  auto *texts = new QVBoxLayout;
  texts->addWidget(FTextLabel);
  texts->addWidget(FFolderLabel);
  texts->addWidget(grants);
  auto *top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addLayout(texts, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FYesButton);
  buttons->addWidget(FNoButton);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  grants->setMinimumWidth(textWidth);

  for (QObject *watched : std::initializer_list<QObject *>{this, FNoButton, FYesButton, FTextLabel, FFolderLabel})
    watched->installEventFilter(this);
  FReadyTimer.setSingleShot(true);
  FReadyTimer.setInterval(readyDelayMs);
  connect(&FReadyTimer, &QTimer::timeout, this, &TTrustProjectForm::BecomeReady);
  FNoButton->setFocus();
}

bool TTrustProjectForm::Ask(const QString &folder, QWidget *parent) {
  TTrustProjectForm form(folder, parent ? parent->window() : nullptr);
  return form.exec() == QDialog::Accepted;
}

// The moment counts from when the form shows, each time it does.
void TTrustProjectForm::showEvent(QShowEvent *event) {
  TForm<QDialog>::showEvent(event);
  FReady = false;
  FPressedKeys.clear();
  FYesButton->setEnabled(false);
  FNoButton->setFocus();
  FReadyTimer.start();
}

void TTrustProjectForm::BecomeReady() {
  FReady = true;
  FYesButton->setEnabled(true);
}

bool TTrustProjectForm::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::ShortcutOverride:
    // Taken here, so no shortcut of the toolkit's acts on the form's keys.
    event->accept();
    return true;
  case QEvent::KeyPress:
  case QEvent::KeyRelease: return FilterKey(event);
  default: return TForm<QDialog>::eventFilter(watched, event);
  }
}

bool TTrustProjectForm::FilterKey(QEvent *event) {
  const auto *key = static_cast<QKeyEvent *>(event);
  if (!FReady || key->isAutoRepeat())
    return true;
  if (event->type() == QEvent::KeyPress) {
    FPressedKeys.insert(key->key());
    return true;
  }
  if (!FPressedKeys.remove(key->key()))
    return true;
  switch (key->key()) {
  case Qt::Key_Escape:
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Space: reject(); break;
  default: break;
  }
  return true;
}

} // namespace vantorel::ide
