#include "platform/NamedMutex.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using vantorel::platform::TNamedMutex;

// Each creation of a held name learns that it exists, and holds it too for as long as it lives: the name is free
// only once the last holder has gone, whichever came first.
TEST(NamedMutexTest, EveryCreationHoldsTheNameUntilTheLastGoes) {
  const QString name = QStringLiteral("{NAMED-MUTEX-TEST}");
  auto first = std::make_unique<TNamedMutex>(name);
  EXPECT_FALSE(first->AlreadyExisted());
  auto second = std::make_unique<TNamedMutex>(name);
  EXPECT_TRUE(second->AlreadyExisted());
  EXPECT_TRUE(TNamedMutex(name).AlreadyExisted());
  EXPECT_FALSE(TNamedMutex(name + QStringLiteral(" other")).AlreadyExisted());
  first.reset();
  EXPECT_TRUE(TNamedMutex(name).AlreadyExisted()) << "the later creation let the name go with the first";
  second.reset();
  EXPECT_FALSE(TNamedMutex(name).AlreadyExisted());
}

// An app that starts a program (a page's shell call) and ends must not leave that program holding its name: the
// next start of the app would end at once.
TEST(NamedMutexTest, AProgramStartedByTheHolderDoesNotKeepTheName) {
  auto holder = std::make_unique<TNamedMutex>(QStringLiteral("{NAMED-MUTEX-CHILD}"));
  ASSERT_FALSE(holder->AlreadyExisted());
  QProcess child;
  child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(child.waitForStarted());
  holder.reset();
  EXPECT_FALSE(TNamedMutex(QStringLiteral("{NAMED-MUTEX-CHILD}")).AlreadyExisted());
  child.kill();
  child.waitForFinished();
}

// Without a session folder the lock lives in the folder the toolkit makes for the user in the temporary folder; one
// that another user made there first is never used: no name is held then, so that user cannot keep an app from
// starting, and nothing is written into their folder.
TEST(NamedMutexTest, ANameIsHeldOnlyInAFolderOfTheUsersOwn) {
  for (const bool othersFolder : {false, true}) {
    SCOPED_TRACE(othersFolder ? "another user's folder" : "the user's own folder");
    QTemporaryDir temp;
    const QString runtime = vantorel::test::RuntimeFolderIn(temp.path());
    if (othersFolder) {
      ASSERT_TRUE(QDir().mkdir(runtime));
      QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      if (!vantorel::test::GiveToAnotherUser(runtime))
        GTEST_SKIP() << "only root can make a folder another user's";
    }
    const vantorel::test::TScopedEnvironment temporary("TMPDIR", QFile::encodeName(temp.path()));
    const vantorel::test::TScopedEnvironment session("XDG_RUNTIME_DIR", std::nullopt);
    const QString path = TNamedMutex::LockFilePath(QStringLiteral("{NAMED-MUTEX-FOLDER}"));
    EXPECT_EQ(path.isEmpty(), othersFolder) << path.toStdString();
    EXPECT_TRUE(path.isEmpty() || path.startsWith(runtime + '/')) << path.toStdString();
    TNamedMutex first(QStringLiteral("{NAMED-MUTEX-FOLDER}"));
    EXPECT_EQ(TNamedMutex(QStringLiteral("{NAMED-MUTEX-FOLDER}")).AlreadyExisted(), !othersFolder);
    EXPECT_EQ(QDir(runtime).entryList(QDir::Files).isEmpty(), othersFolder);
  }
}
