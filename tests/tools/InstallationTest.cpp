#include "platform/ElfImage.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::test;
using platform::TElfImage;

// Compiled apps carry the stub and the browser-host module: no installed program or module may carry debug data,
// and each names its debug file kept beside the build.
TEST(Installation, ProgramsAndModulesCarryNoDebugInformation) {
  int programs = 0;
  QDirIterator it(DistDir(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    if (!TElfImage::HasElfMagic(file.peek(4)))
      continue;
    ++programs;
    SCOPED_TRACE(file.fileName().toStdString());
    const auto image = TElfImage::Read(file);
    ASSERT_TRUE(image.has_value()) << image.error().toStdString();
    for (const char *section : {".debug_info", ".debug_line", ".symtab"}) // a missing section reads empty
      EXPECT_TRUE(image->SectionData(file, section).value_or("damaged").isEmpty()) << section;
    const auto link = image->SectionData(file, ".gnu_debuglink");
    ASSERT_TRUE(link.has_value() && !link->isEmpty());
    const QString debugFile = QString::fromLocal8Bit(link->constData()); // the name ends at its NUL
    EXPECT_TRUE(QFileInfo(QStringLiteral(VANTOREL_DEBUG_DIR "/") + debugFile).isFile()) << debugFile.toStdString();
  }
  // The two stubs, the two loader modules, the icon tool and the command-line compiler at least.
  EXPECT_GE(programs, 6);
}
