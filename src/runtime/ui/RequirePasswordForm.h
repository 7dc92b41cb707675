#pragma once

#include "ui/Form.h"

#include <QDialog>

class QLineEdit;

namespace vantorel::runtime {

// Keeps an app closed until its password is typed. There is no OK button: the dialog accepts on the key release
// after which the edit box holds exactly the password (letter case counts); closing it rejects.
class TRequirePasswordForm : public TForm<QDialog> {
  Q_OBJECT

public:
  TRequirePasswordForm();

  QString Password() const { return FPassword; }
  void SetPassword(const QString &Value) { FPassword = Value; }

  QLineEdit *PasswordEdit() const { return FPasswordEdit; }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  QLineEdit *FPasswordEdit;
  QString FPassword;
};

} // namespace vantorel::runtime
