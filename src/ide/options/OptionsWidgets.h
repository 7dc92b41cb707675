#pragma once

#include <QLabel>
#include <QString>
#include <functional>

class QAbstractItemView;
class QPropertyAnimation;
class QTimer;
class QWidget;

namespace vantorel::ide {

// The pieces both options panes are made of.

// A link-styled label that calls onClick, alive as long as context.
QLabel *OptionsLink(const QString &text, QObject *context, const std::function<void()> &onClick);
// A word-wrapped tip in a frame.
QLabel *OptionsTip(const QString &text);
// The page under a large heading, stretched to the top.
QWidget *OptionsPageHolder(const QString &heading, QWidget *page);
// Calls onPress at each mouse press on the pages or on anything on them (the press itself goes on as before), so
// the pane can bring its panel forward.
void WatchPagePresses(QWidget *pages, const std::function<void()> &onPress);
// Lines between the rows and the columns of a list, as a table draws them.
void ShowGridLines(QAbstractItemView *view);

// "Options saved": slides open at the top right of its parent after a save, and closes after a second or when
// the mouse reaches it.
class TOptionsSavedPanel : public QLabel {
public:
  explicit TOptionsSavedPanel(QWidget *parent);

  void Popup();
  // Gone at once, as when the page changes.
  void HidePanel();

protected:
  void enterEvent(QEnterEvent *event) override;

private:
  void SlideClosed();
  // Slides between the full panel and its middle line; the caption is off while it moves.
  void Slide(bool open, int durationMs);

  QString FCaption;
  QTimer *FTimer;
  QPropertyAnimation *FAnimation;
};

} // namespace vantorel::ide
