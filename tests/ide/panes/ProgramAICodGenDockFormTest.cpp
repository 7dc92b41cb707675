// The code generation pane against a loopback Ollama (and OpenAI) peer, offscreen: what it sends, how the streamed
// answer fills the editor, how a second press stops the answer, and how faults are shown.
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

#include "ai/clients/OllamaAITools.h"
#include "ai/clients/OpenAITools.h"
#include "ai/clients/TestPeer.h"
#include "AIPaneTestSupport.h"
#include "ide/app/ActionImages.h"
#include "ide/editor/HighlightersModule.h"
#include "ide/panes/ProgramAICodGenDockForm.h"
#include "shared/config/ProgramConfig.h"
#include "shared/i18n/I18nModule.h"
#include "support/TestSupport.h"

// Failure messages show texts as text.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

using namespace vantorel;
using namespace vantorel::ide;
using namespace vantorel::test;

namespace {

// Fixture that builds one pane over a shared config, both AI tools, a loopback peer, the
// highlighters and the images. Members are built in declaration order, so Config and Peer come
// before I18n and Ollama, which take them. FPane is declared last, so it is destroyed first,
// before the objects it was given.
class ProgramAICodGenDockFormTest : public ::testing::Test {
protected:
  // The requests later carry these model names, "coder" for Ollama and "gpt-coder" for Open AI.
  // The Open AI address variable is removed in TearDown so it does not stay set after the test.
  void SetUp() override {
    Config.OllamaAIToolConfig.CodeGenerationModel = QStringLiteral("coder");
    Config.OpenAIToolConfig.CodeGenerationModel = QStringLiteral("gpt-coder");
    qputenv("VANTOREL_OPENAI_URL", Peer.Url(QStringLiteral("/v1")).toUtf8());
  }
  void TearDown() override { qunsetenv("VANTOREL_OPENAI_URL"); }

  // The pane is built on first use, so a test can change Config before the pane reads it. It is
  // shown so that key presses and cursors act on a visible widget.
  TProgramAICodGenDockForm &Pane() {
    if (!FPane) {
      FPane = std::make_unique<TProgramAICodGenDockForm>(Config, Ollama, OpenAI, Highlighters, Images);
      FPane->show();
    }
    return *FPane;
  }
  // Children are found by object name and dereferenced, so these names must match the ones the
  // pane gives its widgets.
  QPlainTextEdit &Memo() { return *Pane().findChild<QPlainTextEdit *>(QStringLiteral("CodeGenerationPromptMemo")); }
  QPushButton &Button() { return *Pane().findChild<QPushButton *>(QStringLiteral("GenerateCodeButton")); }
  QComboBox &Tools() { return *Pane().findChild<QComboBox *>(QStringLiteral("AIToolCodeGenerationComboBox")); }
  QsciScintilla &Editor() { return *Pane().findChild<QsciScintilla *>(QStringLiteral("Editor")); }
  // True while either tool still has an answer in flight. WaitForEnd waits up to 30 s for both to
  // stop.
  bool Running() { return Ollama.IsRunning() || OpenAI.IsRunning(); }

  // The same click starts an answer when idle and stops the running one, so this helper is also
  // the second press.
  void Generate(const QString &prompt) {
    Memo().setPlainText(prompt);
    Button().click();
  }
  bool WaitForEnd() {
    return WaitUntil([this] { return !Running(); }, 30000);
  }
  // Warnings go to standard error, which Errors captures. The check is containment because
  // captured text builds up over the cases.
  bool WaitForWarning(const QString &text) {
    return WaitUntil([&] { return Errors.Text().contains(text); }, 10000);
  }
  QsciLexer *Lexer(THighlighterLanguage language) const { return Highlighters.Highlighter(language, false); }

  TProgramConfig Config;
  TI18nModule I18n{Config};
  TTestPeer Peer;
  ai::TOllamaAITools Ollama{Peer.Url(QStringLiteral("/api/"))};
  ai::TOpenAITools OpenAI{QStringLiteral("key")};
  THighlightersModule Highlighters;
  TActionImages Images;
  TStandardErrorCapture Errors;

private:
  std::unique_ptr<TProgramAICodGenDockForm> FPane;
};

// Case one: the "```html\n" opening leaves its newline, and the closing "\n```" leaves "\n", which
// gives "\n<p>é€😀</p>\n". Its characters outside ASCII must reach the editor unchanged. With no
// fence word, the highlighter follows the prompt: "Some CSS in HTML" gives HTML and "JSON or xml"
// gives XML.
TEST_F(ProgramAICodGenDockFormTest, SendsTheWrappedPromptAndStreamsTheAnswerWithoutItsFences) {
  struct TCase {
    const char *Name;
    QString Prompt;
    QStringList Pieces;
    QString Text;
    THighlighterLanguage Language;
  };
  const QList<TCase> cases = {
      {"one fence", "A page", {"```html\n", "<p>é€😀</p>", "\n```"}, "\n<p>é€😀</p>\n", THighlighterLanguage::HTML},
      // css comes first in the table: its openings, then every fence mark go; the other fence's word stays.
      {"two fence languages",
       "Some code",
       {"```html\n<b>\n```\n", "```css\np{}\n```"},
       "html\n<b>\n\n\np{}\n",
       THighlighterLanguage::CSS},
      // No table word after the fence: the answer stays as it is, the highlighter the prompt chose stays.
      {"a fence outside the table",
       "  Some CSS in HTML  ",
       {"```python\n", "x = 1\n```"},
       "```python\nx = 1\n```",
       THighlighterLanguage::HTML},
      {"no fence", "JSON or xml", {"<a/>"}, "<a/>", THighlighterLanguage::XML},
  };
  // The cases reuse one pane and one peer. Each case sets its own scenario and reads only the last
  // request.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Peer.SetScenario(Answer(c.Pieces));
    Generate(c.Prompt);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Editor().text(), c.Text);
    EXPECT_EQ(Editor().lexer(), Lexer(c.Language));
    EXPECT_EQ(Button().text(), QStringLiteral("Generate"));
    EXPECT_FALSE(Editor().isReadOnly());

    // The Ollama chat body must name the "coder" model, ask for streaming and hold exactly one
    // user message: the wrapped, trimmed prompt.
    const QJsonObject body = QJsonDocument::fromJson(Peer.Requests().last().Body).object();
    EXPECT_EQ(body[QStringLiteral("model")].toString(), QStringLiteral("coder"));
    EXPECT_TRUE(body[QStringLiteral("stream")].toBool());
    const QJsonArray messages = body[QStringLiteral("messages")].toArray();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][QStringLiteral("role")].toString(), QStringLiteral("user"));
    EXPECT_EQ(messages[0][QStringLiteral("content")].toString(),
              TProgramAICodGenDockForm::WrappedPrompt(c.Prompt.trimmed()));
  }
  // WrappedPrompt is static. The prompt is appended at the end of a fixed request for commented
  // code.
  EXPECT_TRUE(TProgramAICodGenDockForm::WrappedPrompt(QStringLiteral("X"))
                  .endsWith(QStringLiteral(
                      "I will appreciate it if you comment on the source code so I can understand it better. Here is "
                      "what I asked for: X")));
}

TEST_F(ProgramAICodGenDockFormTest, APressWhileAnAnswerStreamsStopsItAndKeepsWhatArrived) {
  // The head and two pieces are written, then the peer holds the connection for 60 s, so the
  // answer is still running when the press comes.
  Peer.SetScenario({TPeerStep::Write(HttpHead(200, "OK", Ndjson) + Piece("```javascript\n") + Piece("let a;")),
                    TPeerStep::Delay(60000)});
  Generate(QStringLiteral("an array"));
  ASSERT_TRUE(WaitUntil([this] { return Editor().text() == QStringLiteral("```javascript\nlet a;"); }, 30000));
  // While streaming, the editor is read-only and the button offers Cancel.
  EXPECT_TRUE(Editor().isReadOnly());
  EXPECT_EQ(Button().text(), QStringLiteral("Cancel"));

  // Ctrl+Return on the memo acts as the button. Running() is checked right after the press, with
  // no wait, so the stop must happen at once.
  QTest::keyClick(&Memo(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(Running()) << "the second press ends the answer at once";
  // A single request shows that the press did not send a new prompt.
  EXPECT_EQ(Peer.Requests().size(), 1);
  EXPECT_EQ(Memo().toPlainText(), QStringLiteral("an array")) << "Ctrl+Return adds no line";
  EXPECT_EQ(Editor().text(), QStringLiteral("```javascript\nlet a;")) << "a stopped answer keeps its fences";
  EXPECT_EQ(Button().text(), QStringLiteral("Generate"));
  EXPECT_FALSE(Editor().isReadOnly());
}

// The other tool chosen while an answer streams: the press still stops that answer, and no second one starts to mix
// into the editor.
TEST_F(ProgramAICodGenDockFormTest, APressAfterChoosingTheOtherToolStopsTheRunningAnswer) {
  Peer.SetScenario({TPeerStep::Write(HttpHead(200, "OK", Ndjson) + Piece("let a;")), TPeerStep::Delay(60000)});
  Generate(QStringLiteral("an array"));
  ASSERT_TRUE(WaitUntil([this] { return Editor().text() == QStringLiteral("let a;"); }, 30000));
  // Open AI is chosen while the Ollama answer runs. The press must still cancel that answer rather
  // than send to Open AI, so the request count stays 1 and the editor keeps "let a;".
  Tools().setCurrentText(QStringLiteral("Open AI"));
  ASSERT_EQ(Tools().currentText(), QStringLiteral("Open AI"));
  Button().click();
  EXPECT_FALSE(Running());
  EXPECT_EQ(Peer.Requests().size(), 1);
  EXPECT_EQ(Editor().text(), QStringLiteral("let a;"));
  EXPECT_EQ(Button().text(), QStringLiteral("Generate"));
}

// Both cases run on one pane. The 404 case turns the JSON "error" field into the shown message.
// The cut-short case writes "part" and closes, and the check after the loop shows the editor keeps
// it.
TEST_F(ProgramAICodGenDockFormTest, FaultsAreShownAndTheEditorKeepsWhatArrived) {
  struct TCase {
    const char *Name;
    TPeerScenario Scenario;
    QString Warning;
  };
  const QList<TCase> cases = {
      {"a server error", WholeReply(404, "Not Found", "application/json", R"({"error":"model \"coder\" not found"})"),
       R"(The Ollama AI tool respond with an error. The error message is: model "coder" not found)"},
      {"an answer cut short",
       {TPeerStep::Write(HttpHead(200, "OK", Ndjson) + Piece("part")), TPeerStep::Close()},
       "An error occur while calling the Ollama AI tool, please, be sure that is well configured and is running in "
       "your system. The error message is: The answer ended before it was complete."},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Peer.SetScenario(c.Scenario);
    Generate(QStringLiteral("code"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(WaitForWarning(c.Warning)) << Errors.Text().toStdString();
    EXPECT_EQ(Button().text(), QStringLiteral("Generate"));
  }
  EXPECT_EQ(Editor().text(), QStringLiteral("part"));
}

// While an answer runs the pane shows the wait cursor, over its controls, its memo and its editor, and nowhere else;
// it goes however the answer ends.
TEST_F(ProgramAICodGenDockFormTest, TheWaitCursorShowsOverThePaneWhileAnAnswerRuns) {
  // Each end from AnswerEnds brings a scenario and says whether the test presses to stop it.
  const std::vector<TAnswerEnd> cases = AnswerEnds();
  // The memo and editor cursors are read from their viewports, where text widgets show the cursor.
  const auto cursors = [this] {
    return QList<Qt::CursorShape>{Pane().cursor().shape(), Button().cursor().shape(),
                                  Memo().viewport()->cursor().shape(), Editor().viewport()->cursor().shape()};
  };
  // Taken before any answer, this is the shape every widget must return to after each end.
  const QList<Qt::CursorShape> idle = cursors();
  EXPECT_FALSE(idle.contains(Qt::WaitCursor));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Peer.SetScenario(c.Scenario);
    Generate(QStringLiteral("code"));
    ASSERT_TRUE(WaitUntil([this] { return Editor().text() == QStringLiteral("a"); }, 30000));
    EXPECT_EQ(cursors(), QList<Qt::CursorShape>(4, Qt::WaitCursor));
    // A null override cursor shows the wait cursor was set on the pane's widgets, not on the whole
    // application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor reached beyond the pane";
    if (c.Press)
      Button().click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(cursors(), idle);
  }
}

TEST_F(ProgramAICodGenDockFormTest, NothingIsSentWithoutAPromptOrAKnownTool) {
  // Emitting the label's link signal directly stands for a click on the sample link, which fills
  // the memo.
  Pane().findChild<QLabel *>(QStringLiteral("CodeGenerationSampleLabel"))->linkActivated(QStringLiteral("sample"));
  EXPECT_EQ(Memo().toPlainText(),
            QStringLiteral("I would like a JavaScript array called USStates that has the names of the US estates."));
  // One good answer puts "kept" in the editor, so any later request that wrongly went out would
  // show as a second request or a changed text.
  Peer.SetScenario(Answer({"kept"}));
  Generate(QStringLiteral("code"));
  ASSERT_TRUE(WaitForEnd());

  // A prompt of only spaces and newlines trims to empty and sends nothing.
  Generate(QStringLiteral(" \n "));
  // Index -1 leaves no tool selected, so the next press only warns.
  Tools().setCurrentIndex(-1);
  Generate(QStringLiteral("code"));
  EXPECT_TRUE(WaitForWarning(QStringLiteral("Ops... something is wrong with the configuration of the AI tools...")));
  EXPECT_EQ(Peer.Requests().size(), 1);
  EXPECT_EQ(Editor().text(), QStringLiteral("kept"));
}

TEST_F(ProgramAICodGenDockFormTest, TheConfiguredToolIsSelectedOnlyWhenItIsOneOfTheTwo) {
  // Only an exact match selects a tool. "open ai" differs in case, and it and "" leave the
  // selection empty, while the list always holds both tools.
  for (const auto &[configured, selected] :
       {std::pair{"Open AI", "Open AI"}, {"Ollama AI", "Ollama AI"}, {"open ai", ""}, {"", ""}}) {
    SCOPED_TRACE(configured);
    Config.AITools.CodeGenerationAITool = QString::fromUtf8(configured);
    // Each pane here is local and never shown, built after the configured tool is set.
    TProgramAICodGenDockForm pane(Config, Ollama, OpenAI, Highlighters, Images);
    const auto *tools = pane.findChild<QComboBox *>(QStringLiteral("AIToolCodeGenerationComboBox"));
    EXPECT_EQ(tools->count(), 2);
    EXPECT_EQ(tools->currentText(), QString::fromUtf8(selected));
  }
}

TEST_F(ProgramAICodGenDockFormTest, TheOpenAIRoadSendsAsciiAndStopsOnASecondPress) {
  Config.AITools.CodeGenerationAITool = QStringLiteral("Open AI");
  // Open AI streams event lines ending with "[DONE]". The joined content "```json\n{}\n```" loses
  // "```json" and then the closing fence, which leaves "\n{}\n" and the JSON highlighter.
  Peer.SetScenario({TPeerStep::Write(HttpHead(200, "OK", "text/event-stream") +
                                     R"(data: {"choices":[{"index":0,"delta":{"content":"```json\n{}"}}]})"
                                     "\n\n" +
                                     R"(data: {"choices":[{"index":0,"delta":{"content":"\n```"}}]})"
                                     "\n\n" +
                                     "data: [DONE]\n\n"),
                    TPeerStep::Close()});
  Generate(QStringLiteral("café"));
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(Editor().text(), QStringLiteral("\n{}\n"));
  EXPECT_EQ(Editor().lexer(), Lexer(THighlighterLanguage::JSON));
  EXPECT_FALSE(OpenAI.CodeIsRunning());
  const QJsonObject body = QJsonDocument::fromJson(Peer.Requests().last().Body).object();
  EXPECT_EQ(body[QStringLiteral("model")].toString(), QStringLiteral("gpt-coder"));
  // The prompt "café" must arrive as "cafe", so the Open AI request carries the prompt in ASCII.
  EXPECT_TRUE(body[QStringLiteral("messages")][0][QStringLiteral("content")].toString().endsWith(
      QStringLiteral("Here is what I asked for: cafe")));

  // The peer writes one piece "A" and holds for 60 s, so the Open AI answer is still running at
  // the press.
  Peer.SetScenario({TPeerStep::Write(HttpHead(200, "OK", "text/event-stream") +
                                     R"(data: {"choices":[{"index":0,"delta":{"content":"A"}}]})"
                                     "\n\n"),
                    TPeerStep::Delay(60000)});
  Generate(QStringLiteral("more"));
  ASSERT_TRUE(WaitUntil([this] { return Editor().text() == QStringLiteral("A"); }, 30000));
  EXPECT_TRUE(OpenAI.CodeIsRunning());
  Button().click();
  EXPECT_FALSE(Running());
  EXPECT_FALSE(OpenAI.CodeIsRunning());
  // Once the press has stopped the answer, CancelCode returns false because there is nothing left
  // to cancel.
  EXPECT_FALSE(OpenAI.CancelCode());
  EXPECT_EQ(Button().text(), QStringLiteral("Generate"));
}

} // namespace
