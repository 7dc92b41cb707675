#pragma once

#include "shared/config/ProgramConfigParts.h"
#include "shared/config/RecentFilesConfig.h"
#include "shared/config/TrustedProjectsConfig.h"

#include <QString>
#include <tl/expected.hpp>

namespace vantorel {

// Thrown by the constructor when "General.xml" holds an invalid value; Message is the text to show. The
// program does not start, and the file is left as it is.
struct TProgramConfigError {
  QString Message;
};

// The settings of the IDE and of the command-line compiler, kept in "General.xml" of the user's
// configuration folder. Created in main() before the language module and destroyed after it, so that it
// saves last; while it lives, the global ProgramConfig points to it.
class TProgramConfig final : public TConfigPart {
public:
  // Loads the file when it exists, then fixes the recent files.
  TProgramConfig();
  explicit TProgramConfig(QString filePath);
  // Fixes the recent files, counts the run and saves.
  ~TProgramConfig() override;
  TProgramConfig(const TProgramConfig &) = delete;
  TProgramConfig &operator=(const TProgramConfig &) = delete;

  TGUIConfig GUI;
  TBatFileConfig BatFile;
  TBehaviourConfig Behaviour;
  TRecentFilesConfig RecentFiles;
  TSigningToolsConfig SigningTools;
  TAIToolsConfig AITools;
  TOllamaAIToolConfig OllamaAIToolConfig;
  TOpenAIToolConfig OpenAIToolConfig;
  TMainFormConfig MainForm;
  TAppBatFileFormConfig AppBatFileForm;
  TNewVersionInfoFormConfig NewVersionInfoForm;
  TNewAppIndexFileFormConfig NewAppIndexFileForm;
  TAddSigningToolFormConfig AddSigningToolForm;
  TTrustedProjectsConfig TrustedProjects;

  // Writes the whole file or nothing, readable by its owner only; the error says why it was not written.
  tl::expected<void, QString> SaveConfig();
  // Not empty when the file could not be read and the defaults are used: says where the old file was kept.
  const QString &LoadWarning() const { return FLoadWarning; }

  // The user's configuration folder (created on demand) + "General.xml".
  static QString GetConfigFilePath();

  void VisitProperties(TConfigVisitor &visitor) override;

private:
  void LoadConfig();
  void KeepUnreadableFile(const QString &reason);

  QString FFilePath;
  QString FLoadWarning;
  TProgramConfig *FPreviousGlobal = nullptr;
};

extern TProgramConfig *ProgramConfig;

} // namespace vantorel
