#pragma once

#include "runtime/host/AppFiles.h"
#include "runtime/host/MemberReply.h"

#include <QHash>
#include <QString>
#include <memory>

namespace vantorel {

class TAppArchiveReader;
class TReplyWorkers;

// The app's files in its open archive: member names matched with ASCII case ignored (the first of names that
// differ only in case wins). The reader must stay open while this lives; its destructor stops the workers of the
// members still being read or copied, which may outlive it but read no more.
class TAppArchiveFiles final : public IAppFiles {
public:
  explicit TAppArchiveFiles(const TAppArchiveReader &reader);
  ~TAppArchiveFiles() override;

  tl::expected<QByteArray, QString> ReadMember(const QString &memberName) const override;
  bool HasMember(const QString &memberName) const override;
  std::unique_ptr<QIODevice> OpenMember(const QString &memberName) const override;
  bool CopyMemberToFile(const QString &memberName, const QString &filePath, TOnCopied done) const override;
  const TReplyWorkers &Workers() const { return *FWorkers; }

private:
  struct TStoredMember {
    QString Name; // as stored
    quint64 Size;
  };

  static QString FoldCase(const QString &name);
  // Nothing for a missing member.
  std::optional<TStoredMember> FindStored(const QString &memberName) const;
  // Opens a member's stream on a handle of its own, on any thread.
  TMemberReply::TOpenStream OpenerOf(const QString &storedName) const;

  const TAppArchiveReader &FReader;
  QHash<QString, QString> FNames; // folded name -> name as stored
  std::shared_ptr<TReplyWorkers> FWorkers;
};

} // namespace vantorel
