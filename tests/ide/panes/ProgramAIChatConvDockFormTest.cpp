// The chat pane: its page messages against a stand-in form that records what the pane does (who may talk to it,
// the hello reply, prompts, clearing, links), and the real chat page in the real engine, offscreen, against the
// loopback AI peer (the answer in order, stop, faults, one answer at a time).
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

#include "AIPaneTestSupport.h"
#include "ProbedDesignForm.h"
#include "ai/clients/OllamaAITools.h"
#include "ai/clients/OpenAITools.h"
#include "ide/app/ActionImages.h"
#include "ide/panes/ChatPage.h"
#include "ide/panes/PageMessage.h"
#include "ide/panes/ProgramAIChatConvDockForm.h"
#include "platform/DesktopShell.h"
#include "runtime/browser/BrowserTestEnvironment.h"
#include "runtime/host/AppFileResolver.h"
#include "runtime/host/DesignBrowserFormInterface.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/i18n/I18nModule.h"
#include "support/TestSupport.h"

// Failure messages show texts as text.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

using namespace vantorel;
using namespace vantorel::ide;
using namespace vantorel::test;

namespace {

// The chat page's address as it is when shown from its file. The message tests give it to the
// recording form as PageAddress, because the pane answers only a page at this address.
QString ChatPageAddress() { return TAppFileResolver::AddressOfPath(TProgramPaths::GetAIToolsChatIndexHtml()); }

// Records each target the pane opens instead of opening it. The fixtures put one in place through
// the TScopedReplacement member they declare after it.
class TRecordingDesktopShell final : public platform::TDesktopShell {
public:
  // Reports success so the pane takes the link as opened. Tests compare Opened with exactly the
  // links the pane let through.
  bool Open(const QString &target) override {
    Opened << target;
    return true;
  }
  bool ShowItem(const QString &) override { return false; }
  QStringList Opened;
};

// Records what the pane asks of its form; the test plays the page.
class TRecordingDesignForm final : public QWidget, public IDesignBrowserForm {
public:
  // The pane's maker passes its own widget as parent, so the pane's widget tree frees this form.
  explicit TRecordingDesignForm(QWidget *parent) : QWidget(parent) {}
  QWidget *AsWidget() override { return this; }
  void SetStartPageURL(const QString &address) override { StartPage = address; }
  // Showing the start page is modelled by copying it into Shown. The first LoadChatBrowser
  // therefore leaves the chat page's path in Shown, while later calls go through Navigate.
  void InitializeBrowser() override { Shown = StartPage; }
  void Navigate(const QString &address) override { Shown = address; }
  bool BrowserVisible() const override { return !Shown.isEmpty(); }
  // Kept apart from Shown: the test sets PageAddress to play which page is loaded. The pane checks
  // the page's messages against this value.
  QString Address() const override { return PageAddress; }
  void ExecuteScript(const QString &script) override { Scripts << script; }
  bool AllowDebug() const override { return false; }
  void SetAllowDebug(bool) override {}
  // Post calls this handler directly, so the pane must have installed it before the test plays a
  // message.
  void SetOnWebMessageReceived(TOnWebMessageReceived handler) override { Handler = std::move(handler); }

  void Post(const QString &json) const { Handler(json); }

  QString StartPage, Shown, PageAddress;
  QStringList Scripts, Replies;
  TOnWebMessageReceived Handler;

protected:
  // Replies the pane sends to the page are only recorded. Their count tells which page messages
  // were answered.
  void PostWebMessageAsJsonImpl(const QString &json) override { Replies << json; }
};

class ChatPaneTest : public ::testing::Test {
protected:
  // Points the program's paths at the built distribution so the chat page's files are found. It
  // names both models so the request bodies can be checked against "chatter" and "gpt-chatter". It
  // also points the Open AI client at the loopback peer through the environment.
  ChatPaneTest() {
    TProgramPaths::SetProgramDirPath(DistDir());
    Config.OllamaAIToolConfig.ChatConversationModel = QStringLiteral("chatter");
    Config.OpenAIToolConfig.ChatConversationModel = QStringLiteral("gpt-chatter");
    qputenv("VANTOREL_OPENAI_URL", Peer.Url(QStringLiteral("/v1")).toUtf8());
  }
  // Undoes the environment and path settings so the next test starts without them.
  ~ChatPaneTest() override {
    qunsetenv("VANTOREL_OPENAI_URL");
    TProgramPaths::SetProgramDirPath(QString());
  }

  // The create callback decides which browser form the pane gets. The pane is sized and shown so
  // its controls have geometry and can take focus.
  void MakePane(const TProgramAIChatConvDockForm::TCreateDesignBrowserForm &create) {
    FPane = std::make_unique<TProgramAIChatConvDockForm>(Config, Ollama, OpenAI, Images, create);
    FPane->resize(700, 800);
    FPane->show();
  }
  TProgramAIChatConvDockForm &Pane() { return *FPane; }
  void DestroyPane() { FPane.reset(); }
  // These three lookups dereference findChild's result unchecked, so the object names must match
  // the pane's controls.
  QPlainTextEdit &Memo() { return *FPane->findChild<QPlainTextEdit *>(QStringLiteral("ChatConversationPromptMemo")); }
  QPushButton &Button() { return *FPane->findChild<QPushButton *>(QStringLiteral("ChatConversationButton")); }
  QComboBox &Tools() { return *FPane->findChild<QComboBox *>(QStringLiteral("AIToolChatConversationComboBox")); }
  bool Running() { return Ollama.IsRunning() || OpenAI.IsRunning(); }
  // Types the prompt and clicks the one button. While an answer runs, that same button stops the
  // answer instead of sending.
  void Chat(const QString &prompt) {
    Memo().setPlainText(prompt);
    Button().click();
  }
  // True once neither tool runs; false after 30 s.
  bool WaitForEnd() {
    return WaitUntil([this] { return !Running(); }, 30000);
  }
  // The messages of the last request the peer read; none when it read none.
  QJsonArray SentMessages() {
    const QList<TRecordedRequest> requests = Peer.Requests();
    if (requests.isEmpty())
      return {};
    return QJsonDocument::fromJson(requests.last().Body).object().value(QLatin1String("messages")).toArray();
  }

  QTemporaryDir ConfigDir;
  // The config file lives in the fixture's temporary folder, so anything the pane saves is gone
  // with the test.
  TProgramConfig Config{ConfigDir.filePath(QStringLiteral("General.xml"))}; // saved there, not for the next test
  TI18nModule I18n{Config};
  TTestPeer Peer;
  ai::TOllamaAITools Ollama{Peer.Url(QStringLiteral("/api/"))};
  ai::TOpenAITools OpenAI{QStringLiteral("key")};
  TActionImages Images;
  // Captures standard error; fault and configuration messages are looked for in its text.
  TStandardErrorCapture Errors;

private:
  std::unique_ptr<TProgramAIChatConvDockForm> FPane;
};

// The page messages, played against a stand-in form.
class ChatPaneMessagesTest : public ChatPaneTest {
protected:
  // The form is stored as the pane creates it. PageAddress is set only after LoadChatBrowser, so
  // the page's later messages come from the chat page.
  void SetUp() override {
    MakePane([this](QWidget *parent) { return Form = new TRecordingDesignForm(parent); });
    Pane().LoadChatBrowser();
    Form->PageAddress = ChatPageAddress();
  }
  // Builds the page's compact message {id, uuid, data}; most calls keep the default uuid "u-1".
  void Post(int id, const QJsonValue &data, const QString &uuid = QStringLiteral("u-1")) {
    Form->Post(QString::fromUtf8(
        QJsonDocument(QJsonObject{{"id", id}, {"uuid", uuid}, {"data", data}}).toJson(QJsonDocument::Compact)));
  }
  // Puts one user message into each tool's history, so a clear shows as empty histories and a
  // refused clear as non-empty ones.
  void FillHistories() {
    Ollama.ChatHistory().AddMessage({ai::TChatMessageRole::cmrUser, QStringLiteral("before"), {}, {}});
    OpenAI.ChatHistory().AddMessage(QStringLiteral("user"), QStringLiteral("before"), QString());
  }
  bool HistoriesEmpty() {
    return Ollama.ChatHistory().GetMessages().isEmpty() && OpenAI.ChatHistory().Messages().isEmpty();
  }

  TRecordingDesignForm *Form = nullptr;
  TRecordingDesktopShell Desktop;
  TRecordingDesktopShell::TScopedReplacement Replaced{Desktop};
};

// SetUp's LoadChatBrowser initialised the browser. The second call, after the test moved Shown
// away, navigates back to the chat page's path.
TEST_F(ChatPaneMessagesTest, TheFirstShowingOpensTheChatPageAndLaterOnesReloadIt) {
  EXPECT_EQ(Form->Shown, TProgramPaths::GetAIToolsChatIndexHtml());
  Form->Shown = QStringLiteral("elsewhere");
  Pane().LoadChatBrowser();
  EXPECT_EQ(Form->Shown, TProgramPaths::GetAIToolsChatIndexHtml());
}

// The hello's uuid contains a quote, so the reply must carry it through JSON escaping unchanged.
TEST_F(ChatPaneMessagesTest, TheChatPageIsAnsweredHeardAndCleared) {
  Config.Behaviour.ExecCount = 7;
  Config.GUI.DarkTheme = true;
  Post(TPageMessage::HelloId, QJsonValue::Null, QStringLiteral("a\"b"));
  ASSERT_EQ(Form->Replies.size(), 1);
  const QJsonObject reply = QJsonDocument::fromJson(Form->Replies[0].toUtf8()).object();
  EXPECT_EQ(reply.value("uuid").toString(), QStringLiteral("a\"b"));
  EXPECT_TRUE(reply.value("success").toBool());
  // Matched on the raw reply text, so the order of the first three facts and their spelling as
  // strings ("1", "7") are checked, which a parsed object would hide.
  EXPECT_TRUE(Form->Replies[0].contains(R"("result": {"version": "2026.8", "dark_theme": "1", "exec_count": "7", )"))
      << Form->Replies[0].toStdString();
  // The page's own texts come with the facts, each a text of the catalog.
  const QJsonObject facts = reply.value("result").toObject();
  EXPECT_EQ(facts.value("text_send").toString(), "Send");
  EXPECT_EQ(facts.value("text_clear").toString(), "Clear");
  // The facts are exactly version, dark theme and exec count plus one entry per catalog text of
  // the chat page.
  EXPECT_EQ(facts.size(), 3 + qsizetype(TChatPage::Texts().size()));

  // An unknown id, a message without "data" and an empty prompt each get no reply and send nothing
  // to the peer.
  Post(10005, QJsonObject{});
  Form->Post(R"({"id": 10001, "uuid": "no-data"})");
  Post(TChatPage::Prompt, QJsonObject{{"prompt", ""}});
  EXPECT_EQ(Form->Replies.size(), 1) << "no reply to any other id";
  EXPECT_TRUE(Peer.Requests().isEmpty());

  FillHistories();
  Post(TChatPage::ClearHistory, QJsonObject{});
  EXPECT_TRUE(HistoriesEmpty());

  // One prompt yields exactly four scripts in order: the user's text, the answer's start, the
  // single piece and the end.
  Peer.SetScenario(Answer({"fine"}));
  Post(TChatPage::Prompt, QJsonObject{{"prompt", "How are you?"}});
  ASSERT_TRUE(WaitForEnd());
  ASSERT_EQ(Peer.Requests().size(), 1);
  EXPECT_EQ(SentMessages()[0].toObject().value("content").toString(), QStringLiteral("How are you?"));
  EXPECT_EQ(Form->Scripts, QStringList({R"(addUserContent("How are you?");)", "startAIContent();",
                                        R"(addAIContent("fine");)", "endAIContent();"}));
}

// The form gives its page object to whatever page it shows; only the chat page may use the pane, and only the chat
// page hears the conversation.
TEST_F(ChatPaneMessagesTest, NoOtherPageIsHeardOrTold) {
  // The addresses tried are another site, another local file, the chat file's path with a suffix,
  // a sibling file in the chat page's folder, and no address. Each must be ignored for all four
  // messages.
  const QString chatPath = TProgramPaths::GetAIToolsChatIndexHtml();
  for (const QString &address :
       {QStringLiteral("https://example.org/index.html"), QStringLiteral("file:///tmp/index.html"),
        TAppFileResolver::AddressOfPath(chatPath + QStringLiteral(".evil.html")),
        TAppFileResolver::AddressOfPath(chatPath.chopped(QStringLiteral("index.html").size()) + "other.html"),
        QString()}) {
    SCOPED_TRACE(address.toStdString());
    Form->PageAddress = address;
    FillHistories();
    Post(TPageMessage::HelloId, QJsonObject{});
    Post(TChatPage::ClearHistory, QJsonObject{});
    Post(TChatPage::OpenLink, QJsonObject{{"url", "https://example.org"}});
    Post(TChatPage::Prompt, QJsonObject{{"prompt", "leak"}});
    EXPECT_TRUE(Form->Replies.isEmpty());
    EXPECT_FALSE(HistoriesEmpty());
    EXPECT_TRUE(Desktop.Opened.isEmpty());
    EXPECT_TRUE(Memo().toPlainText().isEmpty());
  }
  // A prompt typed in the pane while another page is loaded must not reach that page through any
  // script.
  Peer.SetScenario(Answer({"secret"}));
  Chat(QStringLiteral("private"));
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(Form->Scripts.isEmpty()) << "the conversation went to another page";

  // A fragment after the chat page's address still counts as the chat page.
  Form->PageAddress = ChatPageAddress() + QStringLiteral("#end");
  Post(TPageMessage::HelloId, QJsonObject{});
  EXPECT_EQ(Form->Replies.size(), 1) << "the chat page at an anchor is still the chat page";
}

// A click in the page makes the pane's panel the one the user works in; keys the click put into the page stay there.
TEST_F(ChatPaneMessagesTest, AClickLeavesTheKeysWhereItPutThem) {
  // The panel is made active first, with up to 30 s to wait, so focus changes inside it can be
  // observed. StrongFocus lets the panel itself take the focus.
  QWidget panel;
  Pane().setParent(&panel);
  panel.show();
  panel.activateWindow();
  ASSERT_TRUE(vantorel::test::WaitUntil([&] { return panel.isActiveWindow(); }, 30000));
  panel.setFocusPolicy(Qt::StrongFocus);
  // A line edit inside the form plays a control within the page.
  auto *box = new QLineEdit(Form); // in the page
  box->show();

  // With the keys in the memo, outside the page, a click message moves focus to the panel.
  Memo().setFocus();
  Form->Post(QStringLiteral("\"vkr-webbrowser-clicked\""));
  EXPECT_TRUE(panel.hasFocus()) << "the panel did not become the current one";

  // With the keys already inside the page, the same message must leave them there.
  box->setFocus();
  Form->Post(QStringLiteral("\"vkr-webbrowser-clicked\""));
  EXPECT_TRUE(box->hasFocus()) << "the click took the keys out of the page";
  // Detached before the panel goes out of scope, so the panel does not delete the pane that FPane
  // still owns.
  Pane().setParent(nullptr);
}

TEST_F(ChatPaneMessagesTest, OnlyWebAndMailLinksAreOpened) {
  // Of these, only the https and mailto addresses may be opened; file, javascript, a bare path, an
  // empty text and smb are refused.
  for (const char *url : {"https://example.org/a?b=1", "mailto:someone@example.org", "file:///etc/passwd",
                          "javascript:alert(1)", "/usr/bin/xterm", "", "smb://server/share"})
    Post(TChatPage::OpenLink, QJsonObject{{"url", url}});
  // A url that is not a string and data that is not an object are both refused.
  Post(TChatPage::OpenLink, QJsonObject{{"url", 5}});
  Post(TChatPage::OpenLink, QJsonValue("https://example.org/not-in-data"));
  EXPECT_EQ(Desktop.Opened, QStringList({"https://example.org/a?b=1", "mailto:someone@example.org"}));
}

// While an answer runs the pane shows the wait cursor over its controls and its memo, and nowhere else; it goes
// however the answer ends.
TEST_F(ChatPaneMessagesTest, TheWaitCursorShowsOverThePaneWhileAnAnswerRuns) {
  // Each answer end from the support code gives a name, a peer scenario and whether the test must
  // press the button to end it.
  const std::vector<TAnswerEnd> cases = AnswerEnds();
  const auto cursors = [this] {
    return QList<Qt::CursorShape>{Pane().cursor().shape(), Button().cursor().shape(),
                                  Memo().viewport()->cursor().shape()};
  };
  const QList<Qt::CursorShape> idle = cursors();
  EXPECT_FALSE(idle.contains(Qt::WaitCursor));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Peer.SetScenario(c.Scenario);
    Chat(QStringLiteral("Hi"));
    // The wait ends once the first piece "a" reaches the page, so the answer is known to be
    // running when the cursors are read.
    ASSERT_TRUE(WaitUntil([this] { return Form->Scripts.contains(R"(addAIContent("a");)"); }, 30000));
    EXPECT_EQ(cursors(), QList<Qt::CursorShape>(3, Qt::WaitCursor));
    // No application-wide override cursor may be set; the wait cursor belongs to the pane's own
    // widgets only.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor reached beyond the pane";
    if (c.Press)
      Button().click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(cursors(), idle);
    // Cleared so the next case waits for its own first piece.
    Form->Scripts.clear();
  }
}

// A prompt of only whitespace sends nothing and hands the keys back to the memo, unless the window
// is not active. With no tool selected, the pane reports a configuration fault on standard error.
// In both cases no request, script or history entry results.
TEST_F(ChatPaneMessagesTest, NothingIsSentWithoutAPromptOrAKnownTool) {
  Chat(QStringLiteral(" \r\n\t "));
  EXPECT_TRUE(Memo().hasFocus() || !Memo().isActiveWindow());
  Tools().setCurrentIndex(-1);
  Chat(QStringLiteral("Hi"));
  EXPECT_TRUE(
      WaitUntil([this] { return Errors.Text().contains("Ops... something is wrong with the configuration"); }, 10000));
  EXPECT_TRUE(Peer.Requests().isEmpty());
  EXPECT_TRUE(Form->Scripts.isEmpty());
  EXPECT_TRUE(Ollama.ChatHistory().GetMessages().isEmpty());
}

// Only the exact names "Open AI" and "Ollama AI" select an entry; "OpenAI" leaves the box with no
// current text. The empty maker gives the pane no browser form.
TEST_F(ChatPaneMessagesTest, TheConfiguredChatToolIsSelectedOnlyWhenItIsOneOfTheTwo) {
  for (const auto &[configured, selected] :
       {std::pair{"Open AI", "Open AI"}, {"Ollama AI", "Ollama AI"}, {"OpenAI", ""}}) {
    SCOPED_TRACE(configured);
    Config.AITools.ChatConversationAITool = QString::fromUtf8(configured);
    Config.AITools.CodeGenerationAITool = QStringLiteral("Ollama AI");
    TProgramAIChatConvDockForm pane(Config, Ollama, OpenAI, Images, {});
    EXPECT_EQ(pane.findChild<QComboBox *>(QStringLiteral("AIToolChatConversationComboBox"))->currentText(),
              QString::fromUtf8(selected));
  }
}

// The real chat page in the real engine.
class ChatPanePageTest : public ChatPaneTest {
protected:
  // Fails at once if the browser module could not load. The real form is wrapped in the probe,
  // which the fixture owns; a failed creation returns null and the next assertion stops the test.
  // The page is then probed every 500 ms for its title, for up to 30 s.
  void SetUp() override {
    ASSERT_TRUE(BrowserModuleError().isEmpty()) << BrowserModuleError().toStdString();
    MakePane([this](QWidget *parent) -> IDesignBrowserForm * {
      IDesignBrowserForm *form = PreparedBrowserModule().CreateDesignBrowserForm(parent);
      if (form)
        Form = std::make_unique<TProbedDesignForm>(*form);
      return Form.get();
    });
    ASSERT_TRUE(Form);
    Pane().LoadChatBrowser();
    ASSERT_TRUE(WaitUntil([this] { return Evaluate("document.title", 500).toString() == "Chat conversation"; }, 30000))
        << "the chat page never greeted the pane";
  }
  // The pane lets go of the form when it goes: before the test's way into the form.
  void TearDown() override { DestroyPane(); }
  // The value of a script expression in the page; undefined when the page never answers.
  QJsonValue Evaluate(const QString &expression, int timeoutMs = 10000) {
    // The probe's answer is reset first, so a stale answer from an earlier probe cannot be read as
    // this one.
    Form->Probe(expression);
    WaitUntil([this] { return Form->ProbeAnswer().has_value(); }, timeoutMs);
    return Form->ProbeAnswer().value_or(QJsonValue(QJsonValue::Undefined));
  }
  // The texts of the elements a selector finds, joined by "|".
  QString Text(const char *selector) {
    // The selector is placed inside single quotes unescaped, so it must not contain one.
    return Evaluate(QStringLiteral("Array.from(document.querySelectorAll('%1'), e => e.textContent).join('|')")
                        .arg(QLatin1String(selector)))
        .toString();
  }
  // The answer is over in the page once no typing marker remains and the send button reads "Send"
  // again.
  bool AnswerEnded() {
    return Evaluate("document.querySelectorAll('.typing').length === 0 && "
                    "document.getElementById('send').textContent === 'Send'")
        .toBool();
  }
  // What the pane handed the page through addAIContent, in order, as the page's script engine reads it.
  QString AddedAIContent() {
    // Each addAIContent call loses its 13-character head and its two-character tail, and is
    // wrapped in brackets so the JSON reader takes the lone string. For example,
    // addAIContent("fine"); becomes ["fine"], which reads as fine.
    QString added;
    for (const QString &script : Form->Scripts)
      if (script.startsWith(QLatin1String("addAIContent(")))
        added += QJsonDocument::fromJson(("[" + script.mid(13).chopped(2) + "]").toUtf8()).array()[0].toString();
    return added;
  }

  std::unique_ptr<TProbedDesignForm> Form;
  TRecordingDesktopShell Desktop;
  TRecordingDesktopShell::TScopedReplacement Replaced{Desktop};
};

TPeerScenario OpenAIAnswer(const QStringList &pieces) {
  QByteArray body = HttpHead(200, "OK", "text/event-stream");
  for (const QString &piece : pieces)
    body +=
        "data: " +
        QJsonDocument(
            QJsonObject{{"choices", QJsonArray{QJsonObject{{"index", 0}, {"delta", QJsonObject{{"content", piece}}}}}}})
            .toJson(QJsonDocument::Compact) +
        "\n\n";
  return {TPeerStep::Write(body + "data: [DONE]\n\n"), TPeerStep::Close()};
}

// The pieces carry text beyond ASCII, markup that must stay text, a fenced code block with < and
// &&, and a link. This checks that text, code and link each survive in the page.
TEST_F(ChatPanePageTest, TheAnswerReachesThePageInOrderAsTextAndCode) {
  const QStringList pieces = {"Hello ", "é€", "😀 <b>not bold</b>\n", "\n```js\nlet a = \"x\";\n",
                              "if (a < b && c) {}\n```\nSee https://example.org/x"};
  const QString answer = pieces.join(QString());
  const struct {
    const char *Tool;
    TPeerScenario Scenario;
    QString Sent; // the prompt as the service receives it
  } cases[] = {
      {"Ollama AI", Answer(pieces), QStringLiteral("say \"hi\" <i>é</i>\nbye")},
      {"Open AI", OpenAIAnswer(pieces), QStringLiteral("say \"hi\" <i>e</i>\nbye")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Tool);
    Form->Scripts.clear();
    Tools().setCurrentText(QString::fromLatin1(c.Tool));
    Peer.SetScenario(c.Scenario);
    Chat(QStringLiteral("  say \"hi\" <i>é</i>\nbye  "));
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(WaitUntil([this] { return AnswerEnded(); }, 10000));

    EXPECT_EQ(Text(".user .bubble").split('|').last(), QStringLiteral("say \"hi\" <i>é</i>\nbye"));
    // The code block splits the answer into two paragraphs, joined here by "|", with the code in
    // its own pre element.
    EXPECT_EQ(Text(".answer:last-child p"), QStringLiteral("Hello é€😀 <b>not bold</b>|See https://example.org/x"));
    EXPECT_EQ(Text(".answer:last-child pre code"), QStringLiteral("let a = \"x\";\nif (a < b && c) {}\n"));
    EXPECT_EQ(Evaluate("document.querySelectorAll('.bubble b, .bubble i, .bubble img').length").toInt(-1), 0)
        << "markup from the prompt or the model ran in the page";
    // A link in the answer opens in the user's browser, not in the pane.
    Desktop.Opened.clear();
    // Clicking the answer's link must reach the recorded desktop shell while the form stays on the
    // chat page.
    Evaluate("document.querySelector('.answer:last-child a').click(), 0");
    EXPECT_TRUE(WaitUntil([this] { return !Desktop.Opened.isEmpty(); }, 10000));
    EXPECT_EQ(Desktop.Opened, QStringList{"https://example.org/x"});
    EXPECT_EQ(Form->Address(), ChatPageAddress());
    // Every addAIContent piece, joined in order, must equal what TChatPage::AnswerForPage makes of
    // the whole answer, with no piece lost or repeated.
    EXPECT_EQ(AddedAIContent(), TChatPage::AnswerForPage(answer)) << "every piece, once, in order";
    EXPECT_EQ(Form->Scripts.first(), TChatPage::AddUserContent(QStringLiteral("say \"hi\" <i>é</i>\nbye")));
    EXPECT_EQ(Form->Scripts.value(1), TChatPage::StartAIContent());
    EXPECT_EQ(Form->Count(TChatPage::EndAIContent()), 1);
    EXPECT_EQ(Form->Scripts.last(), TChatPage::EndAIContent());
    EXPECT_TRUE(Memo().toPlainText().isEmpty()) << "a whole answer empties the prompt";
    EXPECT_EQ(SentMessages().last().toObject().value("content").toString(), c.Sent);
  }
  // The first request went on the Ollama road with its model and streaming on; the last went on
  // the Open AI road with its own model.
  const QJsonObject body = QJsonDocument::fromJson(Peer.Requests().first().Body).object();
  EXPECT_EQ(body.value("model").toString(), QStringLiteral("chatter"));
  EXPECT_TRUE(body.value("stream").toBool());
  EXPECT_EQ(QJsonDocument::fromJson(Peer.Requests().last().Body).object().value("model").toString(),
            QStringLiteral("gpt-chatter"));
}

// The Ollama road sends the whole conversation; the page's Clear empties it for both tools.
TEST_F(ChatPanePageTest, TheConversationGoesWithEveryPromptUntilThePageClearsIt) {
  // After two prompts the second request holds three messages: the first prompt, the assistant's
  // "Paris." and the new prompt.
  Peer.SetScenario(Answer({"Paris."}));
  Chat(QStringLiteral("Capital of France?"));
  ASSERT_TRUE(WaitForEnd());
  Peer.SetScenario(Answer({"Berlin."}));
  Chat(QStringLiteral("And of Germany?"));
  ASSERT_TRUE(WaitForEnd());
  const QJsonArray second = SentMessages();
  ASSERT_EQ(second.size(), 3);
  EXPECT_EQ(second[1].toObject(), (QJsonObject{{"role", "assistant"}, {"content", "Paris."}}));
  EXPECT_EQ(second[2].toObject().value("content").toString(), QStringLiteral("And of Germany?"));

  // The page's own Clear button empties the history and the page's messages, so the next request
  // carries only its own prompt.
  Evaluate("document.getElementById('clear').click(), 0");
  ASSERT_TRUE(WaitUntil([this] { return Ollama.ChatHistory().GetMessages().isEmpty(); }, 10000));
  EXPECT_EQ(Evaluate("document.querySelectorAll('.message').length").toInt(-1), 0);
  Peer.SetScenario(Answer({"Rome."}));
  Chat(QStringLiteral("And of Italy?"));
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(SentMessages().size(), 1);
}

TEST_F(ChatPanePageTest, AStopEndsTheAnswerAtOnceAndKeepsItOutOfTheConversation) {
  // The peer sends the headers and one piece, then holds the connection for 60 s, so the answer is
  // still running when it is stopped.
  Peer.SetScenario({TPeerStep::Write(HttpHead(200, "OK", Ndjson) + Piece("Once upon")), TPeerStep::Delay(60000)});
  Chat(QStringLiteral("A story"));
  ASSERT_TRUE(WaitUntil([this] { return Text(".answer:last-child .bubble") == "Once upon"; }, 30000));
  EXPECT_EQ(Button().text(), QStringLiteral("Cancel"));

  // Ctrl+Return in the memo stops the running answer. The transfer must end before the key call
  // returns, the prompt stays in the memo, and only the prompt stays in the history.
  QTest::keyClick(&Memo(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(Running()) << "the transfer ends at once";
  EXPECT_EQ(Button().text(), QStringLiteral("Chat"));
  EXPECT_TRUE(WaitUntil([this] { return AnswerEnded(); }, 10000));
  EXPECT_EQ(Form->Count(TChatPage::EndAIContent()), 1);
  EXPECT_EQ(Memo().toPlainText(), QStringLiteral("A story"));
  ASSERT_EQ(Ollama.ChatHistory().GetMessages().size(), 1) << "only the prompt";
  EXPECT_EQ(Peer.Requests().size(), 1);
}

// The first case is a 404 whose JSON error the pane repeats. The second is a stream cut after
// "Half <a", where the page keeps the partial text and appends the fault.
TEST_F(ChatPanePageTest, AFaultIsShownInThePageAndTheAnswerEndsOnce) {
  const struct {
    const char *Name;
    TPeerScenario Scenario;
    QString Fault;
  } cases[] = {
      {"a server error", WholeReply(404, "Not Found", "application/json", R"({"error":"model \"chatter\" not found"})"),
       R"(The Ollama AI tool respond with an error. The error message is: model "chatter" not found)"},
      {"an answer cut short",
       {TPeerStep::Write(HttpHead(200, "OK", Ndjson) + Piece("Half <a")), TPeerStep::Close()},
       "Half <aAn error occur while calling the Ollama AI tool, please, be sure that is well configured and is "
       "running in your system. The error message is: The answer ended before it was complete."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Form->Scripts.clear();
    Peer.SetScenario(c.Scenario);
    Chat(QStringLiteral("Hi"));
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(WaitUntil([this] { return AnswerEnded(); }, 10000));
    EXPECT_EQ(Text(".answer:last-child .bubble"), c.Fault);
    EXPECT_EQ(Form->Count(TChatPage::EndAIContent()), 1);
    EXPECT_EQ(Form->Scripts.last(), TChatPage::EndAIContent());
    // For the cut stream only the part after "An error" is looked for on standard error. For the
    // server error, which lacks those words, section returns the whole fault.
    EXPECT_TRUE(WaitUntil([&] { return Errors.Text().contains(c.Fault.section("An error", -1)); }, 10000));
    EXPECT_EQ(Memo().toPlainText(), QStringLiteral("Hi")) << "the prompt stays";
  }
  // Neither fault removes its prompt from the conversation.
  EXPECT_EQ(Ollama.ChatHistory().GetMessages().size(), 2) << "both prompts stay in the conversation";
}

// A second answer would interleave with the first in the page: any press while one runs stops it instead.
TEST_F(ChatPanePageTest, APressWhileAnAnswerRunsStopsItWhicheverWayItComes) {
  // The three presses are the pane's button, the button after switching tool and typing a new
  // prompt, and the page's send button. Each must stop the running answer rather than start
  // another.
  const struct {
    const char *Name;
    std::function<void()> Press;
  } cases[] = {
      {"the button", [this] { Button().click(); }},
      {"the button with the other tool chosen",
       [this] {
         Tools().setCurrentText(QStringLiteral("Open AI"));
         Memo().setPlainText(QStringLiteral("Another question"));
         Button().click();
       }},
      {"the page's own button", [this] { Evaluate("document.getElementById('send').click(), 0"); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts on the Ollama road with a fresh script record and a peer that stalls after
    // "Think".
    Tools().setCurrentText(QStringLiteral("Ollama AI"));
    Form->Scripts.clear();
    const qsizetype before = Peer.Requests().size();
    Peer.SetScenario({TPeerStep::Write(HttpHead(200, "OK", Ndjson) + Piece("Think")), TPeerStep::Delay(60000)});
    Chat(QStringLiteral("A long answer"));
    ASSERT_TRUE(WaitUntil([this] { return Text(".answer:last-child .bubble") == "Think"; }, 30000));
    c.Press();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(WaitUntil([this] { return AnswerEnded(); }, 10000));
    // Exactly one request, one start and one end per case; the Open AI road must not have started
    // a chat.
    EXPECT_EQ(Peer.Requests().size(), before + 1) << "no second request";
    EXPECT_EQ(Form->Count(TChatPage::StartAIContent()), 1);
    EXPECT_EQ(Form->Count(TChatPage::EndAIContent()), 1);
    EXPECT_FALSE(OpenAI.ChatIsRunning());
    EXPECT_EQ(Button().text(), QStringLiteral("Chat"));
  }
}

} // namespace
