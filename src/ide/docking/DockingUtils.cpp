/*
 * Turns layout names into files in the user's layouts folder and lists the names of the layout
 * files found there. Every path passes through UserLayoutPath, so the name check holds for each
 * lookup.
 */
#include "ide/docking/DockingUtils.h"

#include "shared/core/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>

namespace vantorel::ide {

namespace {

const QString SessionLayoutName = QStringLiteral("Session");
const QString LayoutExtension = QStringLiteral(".xml");

bool IsPlainFileName(const QString &name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

QString TDockingUtils::UserLayoutPath(const QString &name) {
  if (!IsPlainFileName(name))
    return {};
  // A name such as "Debug" gives the layouts folder followed by "Debug.xml".
  return TProgramPaths::GetAppDataLayoutsDir() + name + LayoutExtension;
}

bool TDockingUtils::UserLayoutExists(const QString &name) {
  const QString path = UserLayoutPath(name);
  // A rejected name gives false without touching the disk, and a folder of that name is no layout
  // either.
  return !path.isEmpty() && QFileInfo(path).isFile();
}

QString TDockingUtils::UserSessionLayoutPath() { return UserLayoutPath(SessionLayoutName); }

bool TDockingUtils::UserSessionLayoutExists() { return UserLayoutExists(SessionLayoutName); }

// The session's file is left out by its exact name; "session.xml" is a layout like any other.
QStringList TDockingUtils::GetUserLayouts() {
  QStringList names;
  const QFileInfoList files = QDir(TProgramPaths::GetAppDataLayoutsDir())
                                  .entryInfoList({QLatin1Char('*') + LayoutExtension}, QDir::Files, QDir::Unsorted);
  for (const QFileInfo &file : files)
    if (const QString name = file.fileName().chopped(LayoutExtension.size()); name != SessionLayoutName)
      names << name;
  return names;
}

// The whole folder is listed each time, so the count always matches GetUserLayouts.
qsizetype TDockingUtils::UserLayoutsCount() { return GetUserLayouts().size(); }

} // namespace vantorel::ide
