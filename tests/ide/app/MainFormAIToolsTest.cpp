// The main window with its Ollama address on a loopback peer: F2 and a prompt
// fill the code generation pane, the window stays while an answer streams, and
// saved options reach the requests.
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include "ai/clients/TestPeer.h"
#include "ide/app/MainActions.h"
#include "ide/app/MainForm.h"
#include "ide/docking/DockPanel.h"
#include "ide/editor/HighlightersModule.h"
#include "ide/options/ProgramOptionsDockForm.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "support/TestSupport.h"

using namespace vantorel;
using namespace vantorel::ide;
using namespace vantorel::test;

namespace {

QByteArray Piece(const QByteArray &content, bool done = false) {
  return R"({"model":"m","created_at":"2025-01-01T00:00:00Z","message":{"role":"assistant","content":")" + content +
         R"("},"done":)" + (done ? "true" : "false") + "}\n";
}

QByteArray StreamHead() { return HttpHead(200, "OK", "application/x-ndjson"); }

class MainFormAIToolsTest : public ::testing::Test {
protected:
  MainFormAIToolsTest() : Config(Dir.filePath("General.xml")) {
    TProgramPaths::SetProgramDirPath(DistDir());
    Config.OllamaAIToolConfig.ApiUrl = Peer.Url(QStringLiteral("/api/"));
  }
  ~MainFormAIToolsTest() override { TProgramPaths::SetProgramDirPath(QString()); }

  QTemporaryDir Dir;
  TProgramConfig Config;
  TTestPeer Peer;
};

TEST_F(MainFormAIToolsTest, F2AndAPromptFillTheCodeGenerationPane) {
  TMainForm form(Config, {});
  form.show();
  form.activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return form.isActiveWindow(); }, 5000));
  QTest::keyClick(&form, Qt::Key_F2);
  ASSERT_TRUE(form.DockSite().IsOpen(form.Panel(TDockPanelId::AICodGen)));
  auto *memo = form.findChild<QPlainTextEdit *>(QStringLiteral("CodeGenerationPromptMemo"));
  auto *editor = form.Panel(TDockPanelId::AICodGen)->findChild<QsciScintilla *>(QStringLiteral("Editor"));
  auto *button = form.findChild<QPushButton *>(QStringLiteral("GenerateCodeButton"));
  ASSERT_TRUE(memo && editor && button);
  // A press while an answer runs stops it, so each prompt waits until the answer before it has ended: its text
  // can show before its end has been read.
  const auto generate = [&](const QString &prompt) {
    ASSERT_TRUE(WaitUntil([&] { return button->text() != QStringLiteral("Cancel"); }, 30000));
    memo->setPlainText(prompt);
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
  };

  Peer.SetScenario(
      {TPeerStep::Write(StreamHead() + Piece(R"(```html\n)") + Piece(R"(<p>x</p>\n```)") + Piece("", true)),
       TPeerStep::Close()});
  generate(QStringLiteral("a paragraph"));
  ASSERT_TRUE(WaitUntil([&] { return editor->text() == QStringLiteral("\n<p>x</p>\n"); }, 30000))
      << editor->text().toStdString();
  EXPECT_EQ(editor->lexer(), form.HighlightersModule().Highlighter(THighlighterLanguage::HTML, false));
  ASSERT_EQ(Peer.Requests().size(), 1);
  EXPECT_TRUE(Peer.Requests().first().Body.contains("Here is what I asked for: a paragraph"));

  Peer.SetScenario({TPeerStep::Write(StreamHead() + Piece("A")), TPeerStep::Delay(60000)});
  generate(QStringLiteral("more"));
  ASSERT_TRUE(WaitUntil([&] { return editor->text() == QStringLiteral("A"); }, 30000));
  EXPECT_FALSE(form.close()) << "the window stays while an answer streams";
  QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier); // stops it

  // A new address saved in the program options reaches the requests, even when "General.xml" cannot be written
  // (a folder stands in its place).
  TTestPeer moved;
  moved.SetScenario({TPeerStep::Write(StreamHead() + Piece("B") + Piece("", true)), TPeerStep::Close()});
  ASSERT_TRUE(QDir().mkpath(Dir.filePath("General.xml")));
  form.Action(TActionId::ProgramOptions)->trigger();
  auto *options = form.findChild<TProgramOptionsDockForm *>();
  ASSERT_TRUE(options);
  options->OllamaAIToolApiUrlEdit()->setText(moved.Url(QStringLiteral("/api")));
  options->SaveOptionsFromMainForm();
  EXPECT_FALSE(options->OptionsSavedPanel()->isVisible()) << "the write failed";
  generate(QStringLiteral("elsewhere"));
  ASSERT_TRUE(WaitUntil([&] { return editor->text() == QStringLiteral("B"); }, 30000));
  EXPECT_EQ(moved.Requests().size(), 1);
  EXPECT_EQ(Peer.Requests().size(), 2);
  // The text is shown before the answer's end has been read: the window closes once it has.
  EXPECT_TRUE(WaitUntil([&] { return form.close(); }, 30000));
}

} // namespace
