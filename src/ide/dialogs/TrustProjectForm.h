#pragma once

#include "ui/Form.h"

#include <QDialog>
#include <QSet>
#include <QTimer>

class QLabel;
class QPushButton;

namespace vantorel::ide {

// Asks whether the user trusts a project's folder, opened only by the user's own act. Only a deliberate click
// answers Yes: No is the default and holds the focus; Yes never takes the focus, so no key, Tab or arrow leads to
// it; for a moment after the form shows Yes cannot be clicked and no key counts, and later a key counts only when it
// was both pressed and released while the form was ready, so keys typed or held as it opened answer nothing.
class TTrustProjectForm : public TForm<QDialog> {
  Q_OBJECT

public:
  static constexpr int ReadyDelayMs = 1000;

  TTrustProjectForm(const QString &folder, QWidget *parent = nullptr, int readyDelayMs = ReadyDelayMs);

  QLabel *TextLabel() const { return FTextLabel; }
  QLabel *FolderLabel() const { return FFolderLabel; }
  QPushButton *YesButton() const { return FYesButton; }
  QPushButton *NoButton() const { return FNoButton; }
  bool IsReady() const { return FReady; }

  // Shows the form modally over parent's window; true only when the user answered Yes.
  static bool Ask(const QString &folder, QWidget *parent);

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void BecomeReady();
  // What a key may do: only No, by the keys that press a button or close the form.
  bool FilterKey(QEvent *event);

  QLabel *FTextLabel;
  QLabel *FFolderLabel;
  QPushButton *FYesButton;
  QPushButton *FNoButton;
  QTimer FReadyTimer;
  bool FReady = false;
  QSet<int> FPressedKeys;
};

} // namespace vantorel::ide
