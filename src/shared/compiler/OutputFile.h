#pragma once

#include <QString>
#include <tl/expected.hpp>

namespace vantorel {

// One output of a build, made under a hidden name of its own beside its final path and put in place whole by one
// rename, so that a build that ends early (cancelled, failed, interrupted) leaves the earlier output as it was and
// no half-made file. The partial file goes when the object does, unless it was put in place.
class TOutputFile {
public:
  explicit TOutputFile(QString FinalPath);
  ~TOutputFile();
  TOutputFile(const TOutputFile &) = delete;
  TOutputFile &operator=(const TOutputFile &) = delete;

  // Makes a new partial file holding a copy of the source, readable and runnable by all; else the system's reason.
  tl::expected<void, QString> CreateFrom(const QString &SourcePath);
  // Replaces the final file by the partial one; else the system's reason, and the final file is as it was.
  tl::expected<void, QString> Commit();

  const QString &FinalPath() const { return FFinalPath; }
  // Empty until CreateFrom made it.
  const QString &PartialPath() const { return FPartialPath; }

  // Whether a file name is that of a partial file of the final file name, this build's or another's.
  static bool IsPartialName(const QString &FileName, const QString &FinalFileName);

private:
  QString FFinalPath;
  QString FPartialPath;
};

} // namespace vantorel
