#pragma once

#include <QString>
#include <QStringList>

namespace vantorel {

class TConfigPart;

// Receives the properties of a configuration part one by one, by name and by reference, in the order the
// file holds them; the file writer and the file reader are its two implementations.
class TConfigVisitor {
public:
  virtual ~TConfigVisitor() = default;
  virtual void Integer(const char *name, int &value) = 0;
  virtual void Boolean(const char *name, bool &value) = 0;
  virtual void Int64(const char *name, qint64 &value) = 0;
  virtual void String(const char *name, QString &value) = 0;
  virtual void StringList(const char *name, QStringList &value) = 0;
  virtual void Part(const char *name, TConfigPart &part) = 0;
};

} // namespace vantorel
