#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace vantorel::platform {

// A version resource in the layout of the Windows version block: a tree of nodes (length, value length, type,
// key, value, children) whose root holds the fixed file information, a string table per translation and the
// translation list. Strings live in fixed slots that can be rewritten in place; the layout never changes.
class TVersionInfo {
public:
  struct TFixedInfo {
    quint32 FileVersionMS = 0, FileVersionLS = 0, ProductVersionMS = 0, ProductVersionLS = 0;
    quint32 FileFlagsMask = 0x3f, FileFlags = 0, FileOS = 0, FileType = 0, FileSubtype = 0;
  };
  struct TString {
    QString Name;
    QString Value; // its slot is the value's length plus the terminating zero
  };

  // One translation (language, code page) with its string table, named by the two as 8 hexadecimal digits.
  static QByteArray Build(const TFixedInfo &fixed, quint16 language, quint16 codePage, const QList<TString> &strings);

  explicit TVersionInfo(QByteArray block) : FBlock(std::move(block)) {}
  const QByteArray &Block() const { return FBlock; }

  // "\VarFileInfo\Translation": (language, code page) pairs.
  QList<std::pair<quint16, quint16>> Translations() const;
  static QString TableName(quint16 language, quint16 codePage);
  // The text in the slot "\StringFileInfo\<table>\<name>" (names matched without regard to case), up to its
  // terminating zero; none when there is no such slot.
  std::optional<QString> QueryString(const QString &table, const QString &name) const;
  // Zeroes the slot, then writes the value and a terminating zero. A value longer than the slot is cut to fit,
  // never splitting a surrogate pair. False when there is no such slot.
  bool SetString(const QString &table, const QString &name, const QString &value);

private:
  struct TNode;
  struct TSlot {
    qsizetype Offset;
    qsizetype Chars; // with the terminating zero
  };
  std::optional<TNode> NodeAt(qsizetype at, qsizetype limit) const;
  std::optional<TNode> Child(const TNode &parent, const QString &key) const;
  std::optional<TNode> Find(const QStringList &path) const;
  std::optional<TSlot> StringSlot(const QString &table, const QString &name) const;

  QByteArray FBlock;
};

} // namespace vantorel::platform
