/*
 * Handles the app archive appended after a program's image, and rewrites a program's version
 * strings and main icon. The attached region runs from the image end that TExeImage finds to the
 * file's current size. Each reading operation opens the region on the running program's path and
 * either streams it through CopyStream or maps it. Whole-file writes, of an extracted archive or
 * of a program with an archive appended, go through platform::TWholeFile via WriteWhole. Resource
 * edits go through platform::TResourceUpdate and the resource table it exposes.
 */
#include "ExeUtils.h"

#include "ExeImage.h"
#include "IconFile.h"
#include "platform/ResourceUpdate.h"
#include "platform/VersionInfo.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <set>

namespace vantorel {

using platform::TResourceKey;

namespace {

// Chunk size for CopyStream; the buffer lives on the stack.
constexpr qint64 BufferSize = 10240;
// The new icon images get ids from here up, so image i gets id 100 + i. This bounds the image
// count ChangeExeIcon accepts.
constexpr quint16 FirstIconId = 100;
constexpr quint16 LanguageUsEnglish = 1033;
constexpr quint16 LanguageNeutral = 0;

QString MainIconName() { return TResourceKey::Named(QStringLiteral("MAINICON")); }

QString CannotOpen(const QString &path) { return QStringLiteral("Cannot open \"%1\"").arg(path); }

// A copy's own error says what went wrong in it; opening and replacing the file are named by the file.
tl::expected<void, QString> WriteWhole(const QString &path, const platform::TWholeFile::TFill &fill) {
  const auto written = platform::TWholeFile::Write(path, fill);
  if (written)
    return {};
  switch (written.error().Step) {
  case platform::TWholeFileError::TStep::Open: return tl::make_unexpected(CannotOpen(path));
  case platform::TWholeFileError::TStep::Fill: return tl::make_unexpected(written.error().Reason);
  // A failed commit falls through to the generic write error naming the file.
  case platform::TWholeFileError::TStep::Commit: break;
  }
  return tl::make_unexpected(QStringLiteral("Cannot write \"%1\"").arg(path));
}

// Pairs each version-string key with the member holding its value; UpdateExeInfo writes every pair
// into every translation's string table.
QList<std::pair<const char *, QString TExeVersionStrings::*>> VersionSlots() {
  return {{"CompanyName", &TExeVersionStrings::CompanyName},
          {"FileDescription", &TExeVersionStrings::FileDescription},
          {"FileVersion", &TExeVersionStrings::FileVersion},
          {"InternalName", &TExeVersionStrings::InternalName},
          {"LegalCopyright", &TExeVersionStrings::LegalCopyright},
          {"LegalTrademarks", &TExeVersionStrings::LegalTrademarks},
          {"OriginalFileName", &TExeVersionStrings::OriginalFileName},
          {"ProgramID", &TExeVersionStrings::ProgramID},
          {"ProductName", &TExeVersionStrings::ProductName},
          {"ProductVersion", &TExeVersionStrings::ProductVersion},
          {"Comments", &TExeVersionStrings::Comments}};
}

} // namespace

// The path is resolved through /proc/self/exe. Where that link does not exist, canonicalFilePath
// gives an empty string, so no attached region is found.
TExeUtils::TExeUtils() : FRunningExePath(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()) {}

TExeUtils::TExeUtils(const QString &runningExePath) : FRunningExePath(runningExePath) {}

qint64 TExeUtils::GetRunningExeSize() const { return GetFileSizeByPath(FRunningExePath); }

qint64 TExeUtils::GetFileSizeByPath(const QString &path) {
  const QFileInfo info(path);
  // A missing file gives -1, which AttachedRegion treats like an unreadable image.
  return info.exists() ? info.size() : -1;
}

qint64 TExeUtils::GetImageEndOffset() const {
  const auto end = TExeImage::ImageEndOffset(FRunningExePath);
  return end ? qint64(*end) : -1;
}

std::optional<TExeUtils::TRegion> TExeUtils::AttachedRegion() const {
  const qint64 start = GetImageEndOffset();
  const qint64 size = GetRunningExeSize();
  // An unreadable image, a missing file, or a file ending at its image all give no region. For
  // example, an image end of 0x6000 in a 0x9000-byte file gives start 0x6000 and length 0x3000.
  if (start < 0 || size - start <= 0)
    return std::nullopt;
  return TRegion{start, size - start};
}

bool TExeUtils::ExeHasAttachedStub() const { return AttachedRegion().has_value(); }

tl::expected<void, QString> TExeUtils::CopyStream(QIODevice &from, QIODevice &to, qint64 count, bool reportProgress) {
  // Only reporting copies raise the events, so in AppendZipToExe progress covers the archive alone
  // and not the program copied before it.
  if (reportProgress && OnProgressMax)
    OnProgressMax(this, count);
  char buffer[BufferSize];
  for (qint64 done = 0; done < count;) {
    // Reading at most what remains keeps the copy within count bytes, even when the source is
    // longer.
    const qint64 got = from.read(buffer, std::min(BufferSize, count - done));
    // A source that shrank while being copied ends the copy instead of waiting for bytes that never come.
    if (got <= 0)
      return tl::make_unexpected(QStringLiteral("The file ended before all its bytes were copied"));
    if (to.write(buffer, got) != got)
      return tl::make_unexpected(QStringLiteral("Cannot write the copy"));
    done += got;
    if (reportProgress && OnProgressPos)
      OnProgressPos(this, done);
  }
  return {};
}

tl::expected<qint64, QString> TExeUtils::OpenAttachedRegion(QFile &file) const {
  const auto region = AttachedRegion();
  if (!region)
    return tl::make_unexpected(QStringLiteral("This is not a valid Windows application"));
  file.setFileName(FRunningExePath);
  // The seek leaves the file at the region's start for the copy or mapping that follows.
  if (!file.open(QIODevice::ReadOnly) || !file.seek(region->Start))
    return tl::make_unexpected(CannotOpen(FRunningExePath));
  return region->Length;
}

tl::expected<void, QString> TExeUtils::GetZipFromExe(QByteArray &stream) {
  QFile file;
  const auto length = OpenAttachedRegion(file);
  if (!length)
    return tl::make_unexpected(length.error());
  // The output is cleared first; after a failed copy it holds only the bytes copied so far.
  stream.clear();
  QBuffer buffer(&stream);
  buffer.open(QIODevice::WriteOnly);
  return CopyStream(file, buffer, *length, true);
}

tl::expected<QByteArray, QString> TExeUtils::MapZipFromExe(QFile &file) {
  const auto length = OpenAttachedRegion(file);
  if (!length)
    return tl::make_unexpected(length.error());
  // A running program's file cannot be written (the system refuses with "text file busy"), so the mapping stays
  // valid; a file that is not running is only ever replaced whole by this system's own writers.
  if (const uchar *bytes = file.map(file.pos(), *length))
    return QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(*length));
  QByteArray stream;
  QBuffer buffer(&stream);
  buffer.open(QIODevice::WriteOnly);
  if (const auto copied = CopyStream(file, buffer, *length, true); !copied)
    return tl::make_unexpected(copied.error());
  // After a copy, the position goes back to the region's start, so the file is left where a
  // mapping would have left it.
  file.seek(file.pos() - *length);
  return stream;
}

tl::expected<void, QString> TExeUtils::ExtractZipFromExe(const QString &zipPath) {
  QFile file;
  const auto length = OpenAttachedRegion(file);
  if (!length)
    return tl::make_unexpected(length.error());
  // The archive file is written through WriteWhole, so a failed copy reports the copy's own error.
  return WriteWhole(zipPath, [&](QIODevice &out) { return CopyStream(file, out, *length, true); });
}

tl::expected<void, QString> TExeUtils::AppendZipToExe(const QString &zipPath, const QString &exePath) {
  QFile zip(zipPath);
  if (!zip.open(QIODevice::ReadOnly))
    return tl::make_unexpected(CannotOpen(zipPath));
  const qint64 total = GetFileSizeByPath(zipPath);
  // An empty archive reports a zero maximum and returns without rewriting the program. An archive
  // that cannot be sized gives -1 and goes on.
  if (total == 0) {
    if (OnProgressMax)
      OnProgressMax(this, 0);
    return {};
  }
  QFile exe(exePath);
  if (!exe.open(QIODevice::ReadOnly))
    return tl::make_unexpected(CannotOpen(exePath));
  // The program is copied first, then the archive after it; the file is replaced only when both are complete.
  return WriteWhole(exePath, [&](QIODevice &out) {
    // The program's size is taken when the fill runs, and its copy reports nothing; only the
    // archive copy raises progress.
    const auto copied = CopyStream(exe, out, GetFileSizeByPath(exePath), false);
    return copied ? CopyStream(zip, out, total, true) : copied;
  });
}

void TExeUtils::UpdateExeInfo(const QString &exePath, const TExeVersionStrings &strings) {
  if (!QFileInfo::exists(exePath))
    return;
  const auto resources = platform::TResourceTable::LoadFromFile(exePath);
  if (!resources)
    return;
  // The version block is resource id 1, taken in the first language the table lists for it.
  const QString type = TResourceKey::Version(), name = TResourceKey::Id(1);
  const auto language = resources->FirstLanguage(type, name);
  if (!language)
    return;
  platform::TVersionInfo info(*resources->Find({type, name, *language}));
  // Each translation listed in the block has its own string table, named from its language and
  // code page. Every slot is set in each of them.
  for (const auto &[translationLanguage, codePage] : info.Translations()) {
    const QString table = platform::TVersionInfo::TableName(translationLanguage, codePage);
    for (const auto &[slot, value] : VersionSlots())
      info.SetString(table, QString::fromLatin1(slot), strings.*value);
  }
  auto update = platform::TResourceUpdate::Begin(exePath, false);
  if (!update)
    return;
  // The result of End is not checked here, and the function reports nothing.
  update->Update({type, name, LanguageNeutral}, info.Block());
  (void)update->End(false);
}

tl::expected<void, QString> TExeUtils::ChangeExeIcon(const QString &exePath, const QString &icoPath) {
  const auto icon = TIconFile::Load(icoPath);
  if (!icon)
    return tl::make_unexpected(icon.error());
  // Ids run from 100, so at most 65435 images fit; the last one then gets id 65534.
  if (icon->Images().size() > 0xFFFF - FirstIconId)
    return tl::make_unexpected(QStringLiteral("Icon file is invalid"));
  auto update = platform::TResourceUpdate::Begin(exePath, false);
  if (!update)
    return tl::make_unexpected(QStringLiteral("BeginUpdateResource failed (1)"));
  const QString groupType = TResourceKey::GroupIcon(), iconType = TResourceKey::Icon();
  const auto groupLanguage = update->Table().FirstLanguage(groupType, MainIconName());
  if (!groupLanguage)
    return tl::make_unexpected(QStringLiteral("FindResource failed (1)")); // nothing was written: discarded
  const QByteArray oldGroup = *update->Table().Find({groupType, MainIconName(), *groupLanguage});

  // The old group and each distinct image id it lists are updated with empty data, each in its own
  // first language. Ids the table no longer holds are skipped.
  update->Update({groupType, MainIconName(), *groupLanguage}, {});
  const QList<quint16> oldIds = TIconFile::GroupImageIds(oldGroup);
  for (const quint16 id : std::set<quint16>(oldIds.begin(), oldIds.end()))
    if (const auto language = update->Table().FirstLanguage(iconType, TResourceKey::Id(id)))
      update->Update({iconType, TResourceKey::Id(id), *language}, {});

  // The new images get ids 100, 101, and so on in US English, the same ids GroupBytes writes into
  // the new group.
  for (qsizetype i = 0; i < icon->Images().size(); ++i)
    update->Update({iconType, TResourceKey::Id(quint16(FirstIconId + i)), LanguageUsEnglish}, icon->Images()[i].Bytes);
  // The new group keeps the old header's reserved and type fields when the old group has at least
  // 4 bytes; otherwise it uses 0 and 1.
  const quint16 reserved = oldGroup.size() >= 4 ? qFromLittleEndian<quint16>(oldGroup.constData()) : 0;
  const quint16 groupKind = oldGroup.size() >= 4 ? qFromLittleEndian<quint16>(oldGroup.constData() + 2) : 1;
  update->Update({groupType, MainIconName(), LanguageUsEnglish}, icon->GroupBytes(reserved, groupKind, FirstIconId));
  if (!update->End(false))
    return tl::make_unexpected(QStringLiteral("EndUpdateResource failed"));
  return {};
}

} // namespace vantorel
