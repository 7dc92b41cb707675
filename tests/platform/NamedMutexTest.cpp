#include "platform/NamedMutex.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

using vantorel::platform::TNamedMutex;

// Each process of the user that creates a held name learns that it exists; a name is held only while its holder
// lives, whoever else opened it in the meantime.
TEST(NamedMutexTest, TheFirstCreationHoldsTheNameUntilItGoes) {
  auto first = std::make_unique<TNamedMutex>(QStringLiteral("{NAMED-MUTEX-TEST}"));
  EXPECT_FALSE(first->AlreadyExisted());
  EXPECT_TRUE(TNamedMutex(QStringLiteral("{NAMED-MUTEX-TEST}")).AlreadyExisted());
  EXPECT_TRUE(TNamedMutex(QStringLiteral("{NAMED-MUTEX-TEST}")).AlreadyExisted()) << "a refused creation took it";
  EXPECT_FALSE(TNamedMutex(QStringLiteral("{NAMED-MUTEX-TEST} other")).AlreadyExisted());
  first.reset();
  EXPECT_FALSE(TNamedMutex(QStringLiteral("{NAMED-MUTEX-TEST}")).AlreadyExisted());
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
