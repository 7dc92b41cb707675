#pragma once

#include <QString>

namespace vantorel::platform {

// A mutex of the current user, known by its name to every process of that user. Every creation of a name holds it
// for as long as the object lives (a crash releases it too), and learns whether it already existed: whether any
// other creation of the name held it then. The name is free again only once the last holder has gone.
class TNamedMutex {
public:
  explicit TNamedMutex(const QString &name);
  ~TNamedMutex();
  TNamedMutex(const TNamedMutex &) = delete;
  TNamedMutex &operator=(const TNamedMutex &) = delete;

  bool AlreadyExisted() const { return FAlreadyExisted; }

  // The lock file that stands for the name: any text makes a file name of its own in the user's runtime folder.
  // Empty when there is no runtime folder only the user can reach; the name is then never held.
  static QString LockFilePath(const QString &name);

private:
  int FHandle = -1; // open while this object holds the name
  bool FAlreadyExisted = false;
};

} // namespace vantorel::platform
