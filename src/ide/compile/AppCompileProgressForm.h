#pragma once

#include "ui/Form.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vantorel::ide {

// The small window of a build that runs long: what it does now, and a Cancel button the build reads at its
// next step.
class TAppCompileProgressForm : public TForm<QDialog> {
public:
  explicit TAppCompileProgressForm(QWidget *parent);

  bool Cancelled() const { return FCancelled; }
  // The build's latest status, cut to the label's width.
  void ShowProgress(const QString &Text);

  QLabel *ProgressLabel() const { return FProgressLabel; }
  QPushButton *CancelButton() const { return FCancelButton; }

  // The window has no close box: Escape does not close it either.
  void reject() override {}

private:
  void setupLayout();
  void CancelButtonClick();

  QLabel *FProgressLabel;
  QProgressBar *FProgressBar;
  QPushButton *FCancelButton;
  bool FCancelled = false;
};

} // namespace vantorel::ide
