#pragma once

#include "shared/project/ProjectFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantorel::test {

// An app folder with its index page, and project files over it.
class TAppFolder {
public:
  // path: the folder, ending in "/".
  explicit TAppFolder(QString path) : Path(std::move(path)) { WriteAll(Path + "index.html", "<html>index</html>"); }

  // Saves the project named name as "<name>.vkr" in the folder; the file's path.
  QString WriteProject(const QString &name) const {
    TAppProject project;
    project.AppName = name;
    project.IndexHtmlFilePath = Path + "index.html";
    const QString path = Path + name + ".vkr";
    EXPECT_TRUE(TProjectFile::SaveToFile(project, path));
    return path;
  }

  const QString Path;
};

} // namespace vantorel::test
