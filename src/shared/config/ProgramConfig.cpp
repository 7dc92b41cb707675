/*
 * Loads the settings file into the parts when constructed and saves them when destroyed, and while
 * alive it is the instance the global ProgramConfig points to. The reader and the writer both walk
 * the same VisitProperties, so the part names and order there are the file's layout. A missing
 * file keeps the defaults silently. A file that cannot be opened or does not parse is renamed
 * aside with a warning and the defaults are used. An invalid value throws TProgramConfigError and
 * leaves the file in place.
 */
#include "shared/config/ProgramConfig.h"

#include "shared/config/ConfigVisitor.h"
#include "shared/config/ConfigXmlReader.h"
#include "shared/config/ConfigXmlWriter.h"
#include "shared/core/ProgramPaths.h"
#include "platform/WholeFile.h"

#include <QDebug>
#include <QFile>

#include <utility>

namespace vantorel {

TProgramConfig *ProgramConfig = nullptr;

namespace {

const char *const RootPartName = "TProgramConfig";

} // namespace

TProgramConfig::TProgramConfig() : TProgramConfig(GetConfigFilePath()) {}

TProgramConfig::TProgramConfig(QString filePath) : FFilePath(std::move(filePath)) {
  LoadConfig();
  RecentFiles.FixRecentFiles();
  // std::exchange installs this instance and remembers the one it replaces, so the destructor can
  // put that one back.
  FPreviousGlobal = std::exchange(ProgramConfig, this);
}

TProgramConfig::~TProgramConfig() {
  RecentFiles.FixRecentFiles();
  // Counted before saving, so the file holds the finished run: on a first run 0 becomes 1 and is
  // written, whereas a 0 would leave no element.
  ++Behaviour.ExecCount;
  if (const auto saved = SaveConfig(); !saved)
    qWarning().noquote() << saved.error();
  // Restores the earlier instance only when this one is still the global, so a later instance that
  // took over is not unset.
  if (ProgramConfig == this)
    ProgramConfig = FPreviousGlobal;
}

QString TProgramConfig::GetConfigFilePath() {
  return TProgramPaths::GetUserConfigDir() + QStringLiteral("General.xml");
}

// Each name becomes the element that holds that part, and the same name is used to find it on
// reading; renaming one makes an existing file's values for that part go unread.
void TProgramConfig::VisitProperties(TConfigVisitor &visitor) {
  visitor.Part("GUI", GUI);
  visitor.Part("BatFile", BatFile);
  visitor.Part("Behaviour", Behaviour);
  visitor.Part("RecentFiles", RecentFiles);
  visitor.Part("SigningTools", SigningTools);
  visitor.Part("AITools", AITools);
  visitor.Part("OllamaAIToolConfig", OllamaAIToolConfig);
  visitor.Part("OpenAIToolConfig", OpenAIToolConfig);
  visitor.Part("MainForm", MainForm);
  visitor.Part("AppBatFileForm", AppBatFileForm);
  visitor.Part("NewVersionInfoForm", NewVersionInfoForm);
  visitor.Part("NewAppIndexFileForm", NewAppIndexFileForm);
  visitor.Part("AddSigningToolForm", AddSigningToolForm);
  visitor.Part("TrustedProjects", TrustedProjects);
}

tl::expected<void, QString> TProgramConfig::SaveConfig() {
  // It holds the user's API key.
  const auto written = platform::TWholeFile::Write(FFilePath, TConfigXmlWriter::WriteDocument(RootPartName, *this),
                                                   {.MakeFolders = true, .OwnerOnly = true});
  if (!written)
    return tl::unexpected(
        QStringLiteral("Cannot write the settings file \"%1\": %2").arg(FFilePath, written.error().Reason));
  return {};
}

void TProgramConfig::LoadConfig() {
  QFile file(FFilePath);
  // No file yet, as on a first run: the defaults stand and no warning is set.
  if (!file.exists())
    return;
  if (!file.open(QIODevice::ReadOnly)) {
    KeepUnreadableFile(file.errorString());
    return;
  }
  const auto read = TConfigXmlReader::ReadDocument(file.readAll(), RootPartName, *this);
  file.close();
  if (read)
    return;
  // An invalid value throws before KeepUnreadableFile is reached, so the file is neither renamed
  // nor overwritten; an unparsable one falls through and is kept aside.
  if (read.error().Kind == TConfigReadError::TKind::InvalidValue)
    throw TProgramConfigError{read.error().Message};
  KeepUnreadableFile(read.error().Message);
}

// The defaults are saved at exit; the user's old settings must survive that for a repair by hand.
void TProgramConfig::KeepUnreadableFile(const QString &reason) {
  // For example "General.xml" is kept as "General.xml.bad".
  const QString keptPath = FFilePath + QStringLiteral(".bad");
  // QFile::rename fails when the target exists, so a .bad file from an earlier failure is removed
  // first; only the latest unreadable file is kept.
  QFile::remove(keptPath);
  if (QFile::rename(FFilePath, keptPath))
    FLoadWarning = QStringLiteral("The settings file \"%1\" could not be read (%2). It was kept as \"%3\"; the "
                                  "default settings are used.")
                       .arg(FFilePath, reason, keptPath);
  else
    FLoadWarning = QStringLiteral("The settings file \"%1\" could not be read (%2) nor kept aside; the default "
                                  "settings are used and will replace it.")
                       .arg(FFilePath, reason);
}

} // namespace vantorel
