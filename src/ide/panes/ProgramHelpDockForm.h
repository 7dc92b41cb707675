#pragma once

#include "ide/panes/ProgramPageDockForm.h"

namespace vantorel {
class TProgramConfig;
}

namespace vantorel::ide {

// The product help: the installation's help pages in the user's language.
class TProgramHelpDockForm : public TProgramPageDockForm {
  Q_OBJECT

public:
  TProgramHelpDockForm(IBrowserForm *browserForm, TActionImages &images, const TProgramConfig &config,
                       QWidget *parent = nullptr);

  // Opens the help page topic ("program-options.html") at the anchor ("#signing-options"); without a topic, the
  // help index.
  void ShowHelpTopic(const QString &topic, const QString &anchor);
  // The address of a topic at an anchor in the help of a language (else the English help).
  static QString TopicAddress(const QString &language, const QString &topic, const QString &anchor);

protected:
  QString HomePage() const override;

private:
  const TProgramConfig &FConfig;
};

} // namespace vantorel::ide
