#include "runtime/ui/RequirePasswordForm.h"

#include "ui/FormFont.h"

#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace vantorel::runtime {

namespace {

// A key lying on its side, drawn in the text colour.
QPixmap KeyPicture(int Size, const QColor &Color) {
  QPixmap picture(Size, Size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(Size / 16.0, Size / 16.0);
  QPainterPath key;
  key.addEllipse(QRectF(1, 4, 8, 8));
  key.addRect(QRectF(8, 7, 7, 2));
  key.addRect(QRectF(11, 9, 1.5, 2.5));
  key.addRect(QRectF(13.5, 9, 1.5, 3));
  key.setFillRule(Qt::WindingFill);
  QPainterPath hole;
  hole.addEllipse(QRectF(3, 6.5, 3, 3));
  painter.fillPath(key.subtracted(hole), Color);
  return picture;
}

QIcon KeyIcon(const QColor &Color) {
  QIcon icon;
  for (int size : {16, 32})
    icon.addPixmap(KeyPicture(size, Color));
  return icon;
}

} // namespace

TRequirePasswordForm::TRequirePasswordForm() : TForm<QDialog>(nullptr), FPasswordEdit(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("[App Name]"));
  setFont(TFormFont::Of(QStringLiteral("Tahoma"), 11));
  // The edit box where the description puts it, as tall as the font needs: the dialog takes its size from it and
  // cannot be resized.
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 27, 26);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(FPasswordEdit);
  FPasswordEdit->setMinimumWidth(257);
  FPasswordEdit->setEchoMode(QLineEdit::Password);
  FPasswordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
  FPasswordEdit->addAction(KeyIcon(palette().color(QPalette::Text)), QLineEdit::LeadingPosition);
  FPasswordEdit->installEventFilter(this);
  FPasswordEdit->setFocus();
}

bool TRequirePasswordForm::eventFilter(QObject *Watched, QEvent *Event) {
  if (Watched == FPasswordEdit && Event->type() == QEvent::KeyRelease && FPasswordEdit->text() == FPassword)
    accept();
  return TForm<QDialog>::eventFilter(Watched, Event);
}

} // namespace vantorel::runtime
