/*
 * Builders for the shared pieces of an options pane, plus the "Options saved" panel. OptionsLink,
 * OptionsTip and OptionsPageHolder return new widgets without a parent for the caller to place.
 * WatchPagePresses and ShowGridLines attach helper objects owned by the widget they are given. The
 * saved panel is a label driven by a one-shot timer and a geometry animation: Popup slides it
 * open, the timer or a mouse entry slides it shut, and HidePanel stops both and hides it at once.
 */
#include "ide/options/OptionsWidgets.h"

#include "shared/i18n/I18nModule.h"
#include "ui/FormFont.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace vantorel::ide {

QLabel *OptionsLink(const QString &text, QObject *context, const std::function<void()> &onClick) {
  // The text is HTML-escaped so that characters such as < or & show literally. The href is only a
  // placeholder, since linkActivated just triggers onClick.
  auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
  // The connection uses context as its receiver, so Qt drops it when context is destroyed.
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
  // The heading is 1.5 times the label's default size: a 9 pt font becomes 13.5 pt.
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

// Watches a widget and every widget placed on it, now or later.
class TPressWatch final : public QObject {
public:
  // The watch is parented to pages, so it is deleted with them.
  TPressWatch(QWidget *pages, std::function<void()> onPress) : QObject(pages), FOnPress(std::move(onPress)) {
    Watch(pages);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // The callback runs before the press is delivered. The base eventFilter returns false, so the
    // press itself is never swallowed.
    if (event->type() == QEvent::MouseButtonPress)
      FOnPress();
    else if (event->type() == QEvent::ChildAdded)
      if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
        Watch(child);
    return QObject::eventFilter(watched, event);
  }

private:
  // Children that already exist are found recursively here; widgets added later arrive through
  // ChildAdded, and their own children are picked up by the same findChildren.
  void Watch(QWidget *widget) {
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
      child->installEventFilter(this);
  }

  std::function<void()> FOnPress;
};

// The cell's right and bottom edges in the style's table grid colour.
class TGridLinesDelegate final : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const QStyle *style = option.widget ? option.widget->style() : nullptr;
    // The style hint returns the grid colour as an int, read as a QRgb with alpha. Without a
    // widget there is no style, so the palette's Mid colour is used.
    const QColor grid =
        style ? QColor::fromRgba(QRgb(style->styleHint(QStyle::SH_Table_GridLineColor, &option, option.widget)))
              : option.palette.color(QPalette::Mid);
    // The painter is saved and restored so the grid pen does not carry over into the next cell's
    // painting.
    painter->save();
    painter->setPen(grid);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
  }
};

} // namespace

// Nothing is returned because the watch is parented to pages and lives as long as they do.
void WatchPagePresses(QWidget *pages, const std::function<void()> &onPress) { new TPressWatch(pages, onPress); }

// The delegate is parented to the view, so the view owns it.
void ShowGridLines(QAbstractItemView *view) { view->setItemDelegate(new TGridLinesDelegate(view)); }

TOptionsSavedPanel::TOptionsSavedPanel(QWidget *parent)
    : QLabel(TI18nModule::Tr(QStringLiteral("Options saved")), parent), FCaption(text()), FTimer(new QTimer(this)),
      FAnimation(new QPropertyAnimation(this, "geometry", this)) {
  setObjectName(QStringLiteral("OptionsSavedPanel"));
  resize(SavedPanelSize);
  setAlignment(Qt::AlignCenter);
  setStyleSheet(QStringLiteral("background: palette(highlight); color: white;"));
  setFont(TFormFont::Of(QStringLiteral("Tahoma"), 12));
  // The panel stays hidden until the first Popup.
  hide();
  // The timer starts together with the 200 ms opening slide, so closing begins 1000 ms after
  // Popup, about 800 ms after the panel is fully open.
  FTimer->setSingleShot(true);
  FTimer->setInterval(1000);
  connect(FTimer, &QTimer::timeout, this, &TOptionsSavedPanel::SlideClosed);
}

void TOptionsSavedPanel::Popup() {
  // Any earlier slide and timer are reset first, so a second save in quick succession starts again
  // from closed.
  HidePanel();
  show();
  raise();
  Slide(true, 200);
  FTimer->start();
}

void TOptionsSavedPanel::HidePanel() {
  FTimer->stop();
  FAnimation->stop();
  // This drops the finished handler of an earlier slide, so a stale closing handler cannot hide a
  // panel that has just reopened.
  FAnimation->disconnect(this);
  setText(FCaption);
  hide();
}

void TOptionsSavedPanel::SlideClosed() {
  // The timer is stopped so that a close started by the mouse does not trigger a second one later.
  // A hidden panel is not animated.
  FTimer->stop();
  if (isVisible())
    Slide(false, 300);
}

void TOptionsSavedPanel::Slide(bool open, int durationMs) {
  // For a parent 600 pixels wide, the full rectangle is at x 434, y 8, size 158x28. The line is
  // the same width at y 21, the centre of rows 8 to 35, with height 0.
  const QRect full(QPoint(parentWidget()->width() - SavedPanelSize.width() - 8, 8), SavedPanelSize);
  const QRect line(full.left(), full.center().y(), full.width(), 0);
  FAnimation->stop();
  FAnimation->disconnect(this);
  FAnimation->setDuration(durationMs);
  FAnimation->setStartValue(open ? line : full);
  FAnimation->setEndValue(open ? full : line);
  setText(QString());
  connect(FAnimation, &QPropertyAnimation::finished, this, [this, open] {
    // The caption only comes back once the slide ends. A closing slide then hides the widget, so
    // its zero-height geometry is never seen.
    setText(FCaption);
    if (!open)
      hide();
  });
  FAnimation->start();
}

void TOptionsSavedPanel::enterEvent(QEnterEvent *event) {
  QLabel::enterEvent(event);
  // Reaching the panel with the mouse starts closing it early.
  SlideClosed();
}

} // namespace vantorel::ide
