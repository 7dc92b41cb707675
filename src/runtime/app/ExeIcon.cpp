#include "runtime/app/ExeIcon.h"

#include "platform/ResourceTable.h"
#include "shared/exe/IconImages.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <memory>
#include <optional>

namespace vantorel::runtime {

namespace {

QIcon ReadIcon(const QString &programPath) {
  QIcon icon;
  const QString mainIcon = platform::TResourceKey::Named(QStringLiteral("MAINICON"));
  for (const QImage &image : TIconImages::FromProgram(programPath, mainIcon))
    icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}

// Reads the program's icon the first time anything asks about it: a compiled app sets its icon before its window
// exists, and decoding it then would delay the engine's start for an icon nobody looks at yet.
class TExeIconEngine : public QIconEngine {
public:
  explicit TExeIconEngine(const QString &programPath) : FIcon(std::make_shared<TLazyIcon>(programPath)) {}

  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return Icon().isNull(); }
  QIconEngine *clone() const override { return new TExeIconEngine(*this); }

private:
  struct TLazyIcon {
    explicit TLazyIcon(const QString &programPath) : ProgramPath(programPath) {}
    QString ProgramPath;
    std::optional<QIcon> Icon;
  };

  const QIcon &Icon() {
    if (!FIcon->Icon)
      FIcon->Icon = ReadIcon(FIcon->ProgramPath);
    return *FIcon->Icon;
  }

  std::shared_ptr<TLazyIcon> FIcon; // shared by the copies, so the file is read once
};

} // namespace

QIcon TExeIcon::Load(const QString &programPath) { return QIcon(new TExeIconEngine(programPath)); }

} // namespace vantorel::runtime
