#pragma once

#include <QObject>
#include <QString>

namespace vantorel {
class TTrustedProjectsConfig;
}

namespace vantorel::ide {

// Which project folders may run their pages with the desktop operations in the preview: the samples installed with
// the program, and the folders the user trusted (kept in the configuration, so the answer outlives the run).
class TProjectTrust : public QObject {
  Q_OBJECT

public:
  TProjectTrust(TTrustedProjectsConfig &trusted, const QString &installedSamples);
  explicit TProjectTrust(TTrustedProjectsConfig &trusted);

  // For a folder under any spelling that leads to it; a folder that does not exist is not trusted.
  bool IsTrusted(const QString &folder) const;
  // Only after the user said so; every preview of the folder learns it.
  void Trust(const QString &folder);

signals:
  void FolderTrusted(const QString &folder);

private:
  TTrustedProjectsConfig &FTrusted;
  QString FInstalledSamples; // canonical, ends in "/"; empty without any
};

} // namespace vantorel::ide
