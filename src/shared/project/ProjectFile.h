#pragma once

#include "shared/project/AppProject.h"

#include <QString>
#include <tl/expected.hpp>

namespace vantorel {

// The app project file (".vkr"): XML in UTF-8 with a byte-order mark and CR LF line breaks, root "Vantorel"
// holding "App", one element per setting that differs from its default in a fixed order, then "Generator".
class TProjectFile {
public:
  TProjectFile() = delete;

  // The whole file text. "IndexHtml" is written relative to the folder of the project's FilePath (absolute
  // when FilePath is empty). Fails when a CDATA value holds "]]>", which the format cannot carry.
  static tl::expected<QString, QString> GetXml(const TAppProject &project);

  // Writes GetXml(project) to filePath, whole or not at all.
  static tl::expected<void, QString> SaveToFile(const TAppProject &project, const QString &filePath);

  // Reads the settings of the file at filePath into project; settings the file lacks keep their value, and
  // a file without "App" (or not well-formed) changes nothing. The result tells whether "App" was found;
  // an error only when the file cannot be read. IndexHtmlFilePath comes back absolute.
  static tl::expected<bool, QString> LoadFromFile(const QString &filePath, TAppProject &project);
};

} // namespace vantorel
