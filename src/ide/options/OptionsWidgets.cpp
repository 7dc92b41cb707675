#include "ide/options/OptionsWidgets.h"

#include "shared/i18n/I18nModule.h"

#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace vantorel::ide {

QLabel *OptionsLink(const QString &text, QObject *context, const std::function<void()> &onClick) {
  auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
  QObject::connect(label, &QLabel::linkActivated, context, [onClick] { onClick(); });
  return label;
}

QLabel *OptionsTip(const QString &text) {
  auto *label = new QLabel(text);
  label->setWordWrap(true);
  label->setFrameShape(QFrame::StyledPanel);
  label->setMargin(6);
  return label;
}

QWidget *OptionsPageHolder(const QString &heading, QWidget *page) {
  auto *header = new QLabel(heading);
  QFont font = header->font();
  font.setPointSizeF(font.pointSizeF() * 1.5);
  header->setFont(font);
  auto *holder = new QWidget;
  auto *layout = new QVBoxLayout(holder);
  layout->addWidget(header);
  layout->addWidget(page);
  layout->addStretch(1);
  return holder;
}

namespace {

const QSize SavedPanelSize(158, 28);

} // namespace

TOptionsSavedPanel::TOptionsSavedPanel(QWidget *parent)
    : QLabel(TI18nModule::Tr(QStringLiteral("Options saved")), parent), FCaption(text()), FTimer(new QTimer(this)),
      FAnimation(new QPropertyAnimation(this, "geometry", this)) {
  setObjectName(QStringLiteral("OptionsSavedPanel"));
  resize(SavedPanelSize);
  setAlignment(Qt::AlignCenter);
  setStyleSheet(QStringLiteral("background: palette(highlight); color: white; font-size: 12px;"));
  hide();
  FTimer->setSingleShot(true);
  FTimer->setInterval(1000);
  connect(FTimer, &QTimer::timeout, this, &TOptionsSavedPanel::SlideClosed);
}

void TOptionsSavedPanel::Popup() {
  HidePanel();
  show();
  raise();
  Slide(true, 200);
  FTimer->start();
}

void TOptionsSavedPanel::HidePanel() {
  FTimer->stop();
  FAnimation->stop();
  FAnimation->disconnect(this);
  setText(FCaption);
  hide();
}

void TOptionsSavedPanel::SlideClosed() {
  FTimer->stop();
  if (isVisible())
    Slide(false, 300);
}

void TOptionsSavedPanel::Slide(bool open, int durationMs) {
  const QRect full(QPoint(parentWidget()->width() - SavedPanelSize.width() - 8, 8), SavedPanelSize);
  const QRect line(full.left(), full.center().y(), full.width(), 0);
  FAnimation->stop();
  FAnimation->disconnect(this);
  FAnimation->setDuration(durationMs);
  FAnimation->setStartValue(open ? line : full);
  FAnimation->setEndValue(open ? full : line);
  setText(QString());
  connect(FAnimation, &QPropertyAnimation::finished, this, [this, open] {
    setText(FCaption);
    if (!open)
      hide();
  });
  FAnimation->start();
}

void TOptionsSavedPanel::enterEvent(QEnterEvent *event) {
  QLabel::enterEvent(event);
  SlideClosed();
}

} // namespace vantorel::ide
