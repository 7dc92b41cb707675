#include "runtime/host/AppArchiveFiles.h"

#include "runtime/host/MemberReply.h"
#include "runtime/host/ReplyWorkers.h"
#include "shared/archive/AppArchiveReader.h"

namespace vantorel {

TAppArchiveFiles::TAppArchiveFiles(const TAppArchiveReader &reader)
    : FReader(reader), FWorkers(std::make_shared<TReplyWorkers>()) {
  for (const QString &name : reader.MemberNames()) {
    const QString folded = FoldCase(name);
    if (!FNames.contains(folded))
      FNames.insert(folded, name);
  }
}

TAppArchiveFiles::~TAppArchiveFiles() { FWorkers->Close(); }

QString TAppArchiveFiles::FoldCase(const QString &name) {
  QString folded = name;
  for (QChar &c : folded)
    if (c >= u'A' && c <= u'Z')
      c = QChar(c.unicode() + (u'a' - u'A'));
  return folded;
}

std::optional<QByteArray> TAppArchiveFiles::ReadMember(const QString &memberName) const {
  const auto found = FNames.constFind(FoldCase(memberName));
  if (found == FNames.constEnd())
    return std::nullopt;
  auto bytes = FReader.Extract(*found);
  return bytes ? std::optional<QByteArray>(std::move(*bytes)) : std::nullopt;
}

bool TAppArchiveFiles::HasMember(const QString &memberName) const { return FNames.contains(FoldCase(memberName)); }

std::unique_ptr<QIODevice> TAppArchiveFiles::OpenMember(const QString &memberName) const {
  const auto found = FNames.constFind(FoldCase(memberName));
  if (found == FNames.constEnd())
    return nullptr;
  const auto stat = FReader.Stat(*found);
  if (!stat)
    return nullptr;
  // A large member is read on a handle of its own as the engine reads it; a small one is copied at once, which
  // costs less than opening a handle, and decrypted off this thread all the same.
  auto stream = stat->Size < LargeAppFileSize ? FReader.OpenStoredCopy(*found) : FReader.OpenStream(*found);
  if (!stream)
    return nullptr;
  return std::make_unique<TMemberReply>(std::move(*stream), FWorkers);
}

} // namespace vantorel
