#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QStringList>

class QLabel;
class QPushButton;

namespace vantorel::ide {

// The bar above a preview whose folder is not trusted: it says that the project is restricted and what it asked
// for, and offers to trust the folder. It never takes the keyboard focus, so a page cannot type into it, and its
// button takes no click for a moment after the bar appears, when the page moved under the user's pointer.
class TRestrictedBar : public QFrame {
  Q_OBJECT

public:
  static constexpr int ReadyDelayMs = 1000;

  explicit TRestrictedBar(QWidget *parent = nullptr, int readyDelayMs = ReadyDelayMs);

  QLabel *TextLabel() const { return FTextLabel; }
  QPushButton *TrustButton() const { return FTrustButton; }
  const QStringList &Asked() const { return FAsked; }

  // Shows the bar, naming what was asked for (each once).
  void AddAsked(const QString &what);
  // Hides the bar and forgets what was asked for.
  void Clear();

signals:
  // The user clicked the button.
  void TrustRequested();

private:
  void UpdateText();

  QLabel *FTextLabel;
  QPushButton *FTrustButton;
  QStringList FAsked;
  int FReadyDelayMs;
  QElapsedTimer FShown;
};

} // namespace vantorel::ide
