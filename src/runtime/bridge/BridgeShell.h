#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;

namespace vantorel {

// What the shell operations start: programs and documents, the file manager, and command lines.
class IBridgeShell {
public:
  using TOnCommandFinished = std::function<void(const QString &output)>;

  virtual ~IBridgeShell() = default;

  // Starts a program with its arguments, or opens a document or address with the user's program for it.
  // False, with the reason, when nothing was started.
  virtual bool Execute(const QString &filePath, const QStringList &arguments, QString &errorText) = 0;
  // Shows the item selected in the file manager.
  virtual bool Explore(const QString &filePath, QString &errorText) = 0;
  // Runs commandLine through the system's shell without waiting for it (workingDir empty: this process's
  // folder). onFinished gets everything it wrote, standard output and error together, once, when it has
  // ended (empty when it could not start), never before this call has returned. Freeing the object
  // returned ends the command and all it started.
  virtual std::unique_ptr<QObject> StartCommand(const QString &commandLine, const QString &workingDir,
                                                TOnCommandFinished onFinished) = 0;
};

} // namespace vantorel
