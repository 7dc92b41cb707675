#include "ide/options/OptionsWidgets.h"

#include "shared/i18n/I18nModule.h"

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

TOptionsSavedPanel::TOptionsSavedPanel(QWidget *parent)
    : QLabel(TI18nModule::Tr(QStringLiteral("Options saved")), parent), FTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("OptionsSavedPanel"));
  setFixedSize(158, 28);
  setAlignment(Qt::AlignCenter);
  setStyleSheet(QStringLiteral("background: palette(highlight); color: white; font-size: 12px;"));
  hide();
  FTimer->setSingleShot(true);
  FTimer->setInterval(1000);
  connect(FTimer, &QTimer::timeout, this, &TOptionsSavedPanel::HidePanel);
}

void TOptionsSavedPanel::Popup() {
  move(parentWidget()->width() - width() - 8, 8);
  raise();
  show();
  FTimer->start();
}

void TOptionsSavedPanel::HidePanel() {
  FTimer->stop();
  hide();
}

void TOptionsSavedPanel::enterEvent(QEnterEvent *event) {
  QLabel::enterEvent(event);
  HidePanel();
}

} // namespace vantorel::ide
