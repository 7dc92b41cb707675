#pragma once

#include <QString>

namespace vantorel::ide {

// Opens ".vkr" project files with the IDE from the desktop, for the current user only: a MIME type for the
// extension with the projects icon, a desktop entry that starts the IDE with the file, and that entry as the
// type's default application. Everything lies in the user's XDG folders.
class TExtensionAssociation {
public:
  TExtensionAssociation() = delete;

  static QString MimeType() { return QStringLiteral("application/x-vantorel-project"); }
  static QString DesktopId() { return QStringLiteral("KeldaneVantorelApp.desktop"); }

  // True when every part of the association is in place, whichever program it names.
  static bool IsAssociated();
  // Writes the association for the running program. Without force it is left alone when it is in place and
  // names a program that still exists (another installation's included).
  static void AssociateFileExt(bool force);
  static void AssociateFileExt(bool force, const QString &programPath);
  // Removes every part; the rest of the shared "mimeapps.list" stays as it was.
  static void DeassociateFileExt();

  // The program the desktop entry starts; empty when there is none.
  static QString AssociatedProgram();

  static QString MimePackagePath();
  static QString DesktopEntryPath();
  static QString MimeAppsListPath();
  // The icon of the given pixel size.
  static QString IconPath(int size);

private:
  static void WriteMimePackage();
  static void WriteIcons();
  static void WriteDesktopEntry(const QString &programPath);
  static void WriteDefaultApplication(bool set);
  static void RemoveIcons();
  static void RefreshDatabases();
};

} // namespace vantorel::ide
