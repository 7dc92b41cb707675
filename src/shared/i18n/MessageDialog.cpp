/*
 * Builds and runs the programs' message boxes from a TMessageDlgParams. Create adds one button per
 * kind in the set's order, tags each with its kind in a dynamic property and picks the escape and
 * default buttons; Execute runs the box through Exec and reads the clicked button's tag back into
 * a TMsgDlgBtn. Where HasDisplay finds no display, Execute writes to standard error and answers
 * without showing a box.
 */
#include "shared/i18n/MessageDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace vantorel {

namespace {

// The dynamic property under which Create stores each button's kind as an int for Execute to read
// back.
const char *const ButtonKindProperty = "vantorelButtonKind";

QMessageBox::Icon Icon(TMsgDlgType type) {
  switch (type) {
  case TMsgDlgType::Warning: return QMessageBox::Warning;
  case TMsgDlgType::Error: return QMessageBox::Critical;
  case TMsgDlgType::Information: return QMessageBox::Information;
  case TMsgDlgType::Confirmation: return QMessageBox::Question;
  case TMsgDlgType::Custom: break;
  }
  return QMessageBox::NoIcon;
}

// Used only to borrow the toolkit's captions; Close and values outside the listed kinds fall
// through to Close.
QDialogButtonBox::StandardButton StandardButton(TMsgDlgBtn kind) {
  switch (kind) {
  case TMsgDlgBtn::Yes: return QDialogButtonBox::Yes;
  case TMsgDlgBtn::No: return QDialogButtonBox::No;
  case TMsgDlgBtn::OK: return QDialogButtonBox::Ok;
  case TMsgDlgBtn::Cancel: return QDialogButtonBox::Cancel;
  case TMsgDlgBtn::Abort: return QDialogButtonBox::Abort;
  case TMsgDlgBtn::Retry: return QDialogButtonBox::Retry;
  case TMsgDlgBtn::Ignore: return QDialogButtonBox::Ignore;
  case TMsgDlgBtn::All: return QDialogButtonBox::NoButton; // the toolkit has no plain "All"
  case TMsgDlgBtn::NoToAll: return QDialogButtonBox::NoToAll;
  case TMsgDlgBtn::YesToAll: return QDialogButtonBox::YesToAll;
  case TMsgDlgBtn::Help: return QDialogButtonBox::Help;
  case TMsgDlgBtn::Close: break;
  }
  return QDialogButtonBox::Close;
}

// The toolkit's own caption of a standard button, in the toolkit's language.
QString StandardCaption(TMsgDlgBtn kind) {
  if (StandardButton(kind) == QDialogButtonBox::NoButton)
    return QStringLiteral("&All");
  // A throwaway button box holding only this standard button, read for its caption.
  QDialogButtonBox box(StandardButton(kind));
  return box.buttons().constFirst()->text();
}

} // namespace

TMsgDlgBtn TMessageDialog::Execute(const TMessageDlgParams &params) {
  if (!HasDisplay(params.DisplayRule)) {
    WriteToStandardError(params.Caption, params.Text);
    // The default button when given, else the one closing the box would give.
    return params.DefaultButton.value_or(EscapeButton(params.Buttons));
  }
  const std::unique_ptr<QMessageBox> box = Create(params);
  Exec(*box);
  const QAbstractButton *clicked = box->clickedButton();
  const QVariant kind = clicked ? clicked->property(ButtonKindProperty) : QVariant();
  // A box ended without a tagged button answers as if closed.
  return kind.isValid() ? TMsgDlgBtn(kind.toInt()) : EscapeButton(params.Buttons);
}

void TMessageDialog::Exec(QMessageBox &box) {
  QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  QGuiApplication::restoreOverrideCursor();
}

std::unique_ptr<QMessageBox> TMessageDialog::Create(const TMessageDlgParams &params) {
  // NoButton so that only the buttons added below appear.
  auto box = std::make_unique<QMessageBox>(Icon(params.Type), params.Caption, params.Text, QMessageBox::NoButton,
                                           QApplication::activeWindow());
  box->setWindowFlag(Qt::WindowStaysOnTopHint, params.StayOnTop);
  const TMsgDlgBtn escape = EscapeButton(params.Buttons);
  qsizetype number = 0;
  for (const TMsgDlgBtn kind : params.Buttons) {
    const QString caption =
        number < params.ButtonCaptions.size() ? params.ButtonCaptions[number] : StandardCaption(kind);
    // One role for all keeps the buttons in the order of their kinds whatever the desktop's button layout.
    QPushButton *button = box->addButton(caption, QMessageBox::ActionRole);
    button->setProperty(ButtonKindProperty, int(kind));
    if (kind == escape)
      box->setEscapeButton(button);
    // An empty DefaultButton equals no kind, so the box then has no default set here.
    if (kind == params.DefaultButton)
      box->setDefaultButton(button);
    ++number;
  }
  return box;
}

// Without a display nobody can answer a box.
bool TMessageDialog::HasDisplay(TDisplayRule rule) {
  // A core or GUI application without widgets cannot show a QMessageBox.
  if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
    return false;
  if (rule == TDisplayRule::WidgetApplication)
    return true;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void TMessageDialog::WriteToStandardError(const QString &caption, const QString &text) {
  // Encoded in the local 8-bit encoding and flushed at once so the line is not lost if the program
  // ends next.
  const QByteArray line = (caption.isEmpty() ? text : caption + QStringLiteral(": ") + text).toLocal8Bit() + '\n';
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
  std::fflush(stderr);
}

TMsgDlgBtn TMessageDialog::EscapeButton(const TMsgDlgButtons &buttons) {
  // Cancel wins over No; otherwise the lowest kind: {Yes, No} gives No, {OK} gives OK, {Yes,
  // Retry} gives Yes, and an empty set Cancel.
  for (const TMsgDlgBtn kind : {TMsgDlgBtn::Cancel, TMsgDlgBtn::No})
    if (buttons.contains(kind))
      return kind;
  return buttons.empty() ? TMsgDlgBtn::Cancel : *buttons.begin();
}

} // namespace vantorel
