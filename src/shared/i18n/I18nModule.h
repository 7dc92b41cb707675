#pragma once

#include "shared/i18n/FlagImageList.h"
#include "shared/i18n/MessageDialog.h"

#include <QHash>
#include <QString>

#include <memory>

class QInputDialog;
class QMessageBox;
class QTranslator;

namespace vantorel {

class TProgramConfig;
namespace platform {
class TRegistryStore;
}

// The user-interface language of the IDE and of the command-line compiler: the translation catalog
// "I18n/Vantorel.i18n" of the installation, the culture, the message dialogs and the input dialog. Texts are looked up
// by their English source text. Created in main() after the configuration and destroyed before it; while it lives, the
// global I18nModule points to it.
class TI18nModule {
public:
  // On the first run (ExecCount 0) the installer's language, when the registry holds one, becomes the
  // configured language; then the catalog is loaded for that culture. While the module lives, the toolkit's own
  // texts (a tab's close button, an edit's context menu) are looked up in the catalog too.
  explicit TI18nModule(TProgramConfig &config);
  TI18nModule(TProgramConfig &config, const platform::TRegistryStore &registry);
  ~TI18nModule();
  TI18nModule(const TI18nModule &) = delete;
  TI18nModule &operator=(const TI18nModule &) = delete;

  // The text in the current culture; the English text itself when there is no translation.
  QString Translate(const QString &english) const;
  // Translate through the global module; the English text itself while there is none (tests, tools).
  static QString Tr(const QString &english);
  // The catalog's name of the current culture; empty when the configured one is unknown or there is no
  // catalog, and texts stay in English.
  const QString &GetCulture() const { return FCulture; }
  // The flags shown beside the languages in the program options.
  const TFlagImageList &FlagImageList() const { return FFlagImageList; }

  // Message boxes with translated captions and buttons that stay on top of the program's windows. In a
  // program without a display the text goes to standard error, and the default button is the answer.
  void ShowMessage(const QString &text) const;
  void ShowWarning(const QString &text) const;
  void ShowError(const QString &text) const;
  bool Confirm(const QString &text, TMsgDlgBtn defaultButton) const;
  TMsgDlgBtn Show(const QString &text, TMsgDlgType kind, const TMsgDlgButtons &buttons, TMsgDlgBtn defaultButton) const;
  // The box that Show runs, not yet shown.
  std::unique_ptr<QMessageBox> CreateMessageBox(const QString &text, TMsgDlgType kind, const TMsgDlgButtons &buttons,
                                                TMsgDlgBtn defaultButton) const;

  // A prompt and a line of text with translated OK and Cancel, on top of the program's windows. True with the
  // typed text in value when the user confirms; false with value unchanged otherwise, and without a display.
  bool InputQuery(const QString &caption, const QString &prompt, QString &value) const;
  // The dialog InputQuery runs, not yet shown, and the run itself.
  std::unique_ptr<QInputDialog> CreateInputDialog(const QString &caption, const QString &prompt,
                                                  const QString &value) const;
  static bool RunInputDialog(QInputDialog &dialog, QString &value);

private:
  static QString ReadInstallerLanguage(const platform::TRegistryStore &registry);
  void LoadCatalog(const QString &filePath, const QString &culture);
  QString Caption(TMsgDlgType kind) const;
  TMessageDlgParams MessageParams(const QString &text, TMsgDlgType kind, const TMsgDlgButtons &buttons,
                                  TMsgDlgBtn defaultButton) const;

  QString FCulture;
  TFlagImageList FFlagImageList;
  QHash<QString, QString> FTranslations;
  std::unique_ptr<QTranslator> FToolkitTranslator;
  TI18nModule *FPreviousGlobal = nullptr;
};

extern TI18nModule *I18nModule;

// A text of the program's own (UTF-8 source text) through the global language module: TI18nModule::Tr.
QString Tr(const char *english);

} // namespace vantorel
