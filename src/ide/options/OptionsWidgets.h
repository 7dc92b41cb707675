#pragma once

#include <QLabel>
#include <QString>
#include <functional>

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

// "Options saved": shown at the top right of its parent after a save, gone after a second or when the mouse
// reaches it.
class TOptionsSavedPanel : public QLabel {
public:
  explicit TOptionsSavedPanel(QWidget *parent);

  void Popup();
  void HidePanel();

protected:
  void enterEvent(QEnterEvent *event) override;

private:
  QTimer *FTimer;
};

} // namespace vantorel::ide
