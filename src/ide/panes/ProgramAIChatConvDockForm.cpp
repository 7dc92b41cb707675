/*
 * Runs the chat pane: each prompt goes to Ollama or OpenAI as a streamed request, and the prompt,
 * the answer pieces and the answer's end are pushed to the chat page as script calls. A run starts
 * with BeginAnswer and finishes with EndAnswer through the tool's end callback. Answer pieces pass
 * through TPendingPieces so that they reach the page in batches. Messages from the page are acted
 * on only while the browser shows the chat page file: hello gets the facts and texts, and prompts,
 * history clearing and link opening are handled by their ids.
 */
#include "ide/panes/ProgramAIChatConvDockForm.h"

#include "ai/clients/OllamaAITools.h"
#include "ai/clients/OpenAITools.h"
#include "ai/clients/UsAsciiText.h"
#include "ide/panes/ChatPage.h"
#include "ide/panes/PageFacts.h"
#include "ide/panes/PageMessage.h"
#include "ide/panes/PendingPieces.h"
#include "runtime/host/DesignBrowserFormInterface.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/core/SysUtils.h"
#include "ui/PanelFocus.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace vantorel::ide {

namespace {

const TAIPromptPaneLook ChatConversationLook{"ProgramAIChatConvDockForm",
                                             "ChatConversation",
                                             "ChatConversationButton",
                                             "AIToolChatConversationComboBox",
                                             "Chat conversation",
                                             "Ask anything you want below and press the "
                                             "Chat button or the CTRL + RETURN keys.",
                                             "Chat conversation",
                                             "Chat",
                                             "#ai-chat"};

QString ChatPagePath() { return TProgramPaths::GetAIToolsChatIndexHtml(); }

} // namespace

TProgramAIChatConvDockForm::TProgramAIChatConvDockForm(const TProgramConfig &config, ai::TOllamaAITools &ollamaAITools,
                                                       ai::TOpenAITools &openAITools, TActionImages &images,
                                                       const TCreateDesignBrowserForm &createBrowserForm,
                                                       QWidget *parent)
    : TAIPromptDockForm(ChatConversationLook, config.AITools.ChatConversationAITool, config, ollamaAITools, openAITools,
                        images, parent) {
  // The layout belongs to the bottom panel, so the browser form fills it with margins of 10 on
  // every side but the top.
  auto *layout = new QVBoxLayout(BottomPanel());
  layout->setContentsMargins(10, 0, 10, 10);
  // Without a factory, or when it returns nullptr, the pane has no browser, and every later load
  // and page call is skipped.
  if (createBrowserForm)
    FChatConversationBrowserForm = createBrowserForm(BottomPanel());
  if (FChatConversationBrowserForm) {
    layout->addWidget(FChatConversationBrowserForm->AsWidget());
    FChatConversationBrowserForm->SetOnWebMessageReceived(
        [this](const QString &messageJson) { ChatBrowserWebMessageReceived(messageJson); });
    // The browser is not initialized here; LoadChatBrowser does that when the browser is not yet
    // visible.
    FChatConversationBrowserForm->SetStartPageURL(ChatPagePath());
  }
  // Batched answer pieces reach the page only through this callback, each batch as one
  // addAIContent call.
  FPendingPieces = new TPendingPieces([this](const QString &text) { PushToPage(TChatPage::AddAIContent(text)); }, this);
}

TProgramAIChatConvDockForm::~TProgramAIChatConvDockForm() {
  // A request still under way would report to a pane that is gone, and so would the page.
  if (FChatConversationBrowserForm)
    FChatConversationBrowserForm->SetOnWebMessageReceived({});
  if (OllamaAITools().ChatRequest().IsRunning())
    OllamaAITools().ChatRequest().Stop();
  // OpenAI is checked through its own running flag, which RunOpenAI sets and OpenAIEnded clears.
  if (OpenAITools().ChatIsRunning())
    OpenAITools().ChatRequest().Stop();
}

void TProgramAIChatConvDockForm::LoadChatBrowser() {
  if (!FChatConversationBrowserForm)
    return;
  // A visible browser is taken as already initialized, so only the page is loaded again.
  if (FChatConversationBrowserForm->BrowserVisible()) {
    FChatConversationBrowserForm->Navigate(ChatPagePath());
    return;
  }
  FChatConversationBrowserForm->SetStartPageURL(ChatPagePath());
  FChatConversationBrowserForm->InitializeBrowser();
}

// The form gives its page object to any page it shows: only the chat page is listened to, and only the chat page
// hears the conversation.
bool TProgramAIChatConvDockForm::ShowsChatPage() const {
  const QUrl address(FChatConversationBrowserForm ? FChatConversationBrowserForm->Address() : QString());
  // A local file with an empty host rules out file addresses that name a remote machine, and
  // cleanPath makes /a/./b/index.html and /a/b/index.html compare equal.
  return address.isLocalFile() && address.host().isEmpty() &&
         QDir::cleanPath(address.toLocalFile()) == QDir::cleanPath(ChatPagePath());
}

void TProgramAIChatConvDockForm::PushToPage(const QString &script) {
  // While another page is shown, scripts are dropped, not queued, and nothing is replayed when the
  // chat page returns.
  if (ShowsChatPage())
    FChatConversationBrowserForm->ExecuteScript(script);
}

void TProgramAIChatConvDockForm::ChatBrowserWebMessageReceived(const QString &messageJson) {
  if (!ShowsChatPage())
    return;
  const TPageMessage message = TPageMessage::Parse(messageJson);
  // The click string carries no id, so it is handled before the checks for requests.
  if (message.Kind == TPageMessage::TKind::Click) {
    TPanelFocus::TakeOnClick(parentWidget(), FChatConversationBrowserForm->AsWidget());
    return;
  }
  // A request of this page always carries its data.
  if (message.Kind != TPageMessage::TKind::Request || message.Data.isUndefined())
    return;
  switch (message.Id) {
  case TPageMessage::HelloId: {
    // Version, theme and run count come first, followed by the page's translated texts, and Result
    // keeps that order.
    TPageFacts::TMembers facts{TPageFacts::Version(), TPageFacts::DarkTheme(Config()), TPageFacts::ExecCount(Config())};
    const auto texts = TChatPage::Texts();
    facts.insert(facts.end(), texts.begin(), texts.end());
    // The reply carries the request's uuid, so the page can match it to its hello.
    FChatConversationBrowserForm->PostReply(message.Uuid, true, TPageFacts::Result(facts));
    return;
  }
  case TChatPage::Prompt: {
    const QString prompt = TChatPage::DataText(message.Data, QStringLiteral("prompt"));
    if (prompt.isEmpty())
      return;
    // The page's prompt replaces the prompt box's text and is sent only if the action is enabled;
    // otherwise it just waits in the box.
    PromptMemo()->setPlainText(prompt);
    if (Action()->isEnabled())
      Action()->trigger();
    return;
  }
  case TChatPage::ClearHistory:
    // Both tools' histories are cleared whichever tool is chosen, and an answer that is running is
    // not stopped.
    OpenAITools().ChatHistory().Clear();
    OllamaAITools().ChatHistory().ClearMessages();
    return;
  case TChatPage::OpenLink: {
    // Anything OpenableLink refuses, such as a file address, is dropped without a word.
    const QString link = TChatPage::OpenableLink(TChatPage::DataText(message.Data, QStringLiteral("url")));
    if (!link.isEmpty())
      TSysUtils::ShellOpen(link);
    return;
  }
  default: return;
  }
}

// Two answers at once would interleave in the page: a press while either tool answers stops that answer.
bool TProgramAIChatConvDockForm::StopRunningAnswer() {
  // Ollama is checked first, so if both tools were running, only Ollama's answer would stop on
  // this press.
  if (OllamaAITools().ChatRequest().IsRunning()) {
    OllamaAITools().ChatRequest().Stop();
    return true;
  }
  if (OpenAITools().ChatIsRunning()) {
    // The cancel flag is set before Stop, so the chunk callback, which reads it, also hands back
    // cancel.
    OpenAITools().SetCancelChat(true);
    OpenAITools().ChatRequest().Stop();
    return true;
  }
  return false;
}

void TProgramAIChatConvDockForm::BeginAnswer(const QString &prompt) {
  // The user's prompt goes to the page first, then the call that opens a new answer, and pieces
  // follow only after both.
  ShowAnswerRunning(true);
  PushToPage(TChatPage::AddUserContent(prompt));
  PushToPage(TChatPage::StartAIContent());
}

// The prompt enters the conversation before it is sent and stays there if the request fails.
void TProgramAIChatConvDockForm::RunOllama(const QString &prompt) {
  BeginAnswer(prompt);
  ai::TChatHistory &history = OllamaAITools().ChatHistory();
  // The prompt is recorded before the request is sent, so it goes out as the last message of the
  // history.
  history.AddMessage({ai::TChatMessageRole::cmrUser, prompt, {}, {}});
  // The params lambda captures this list and the model by value, so the request uses the history
  // and model as they are at this moment.
  const QList<ai::TChatMessage> messages = history.GetMessages();
  const QString model = Config().OllamaAIToolConfig.ChatConversationModel;
  OllamaAITools().ChatRequest().Run(
      [messages, model](ai::TChatParams &params) {
        params.Stream = true;
        params.Model = model;
        params.SetMessages(messages);
      },
      [this](const ai::TChatResponseResult &result, bool &) {
        // Every result before Done is a streamed piece and goes into the batch.
        if (!result.Done) {
          FPendingPieces->Add(result.Message.Content);
          return;
        }
        // Only a whole answer joins the conversation; a stopped one never reports its end.
        PromptMemo()->clear();
        // A role text that cannot be read as a role falls back to the assistant role.
        const auto role = ai::StringToChatRole(result.Message.Role);
        OllamaAITools().ChatHistory().AddMessage(
            {role.value_or(ai::TChatMessageRole::cmrAssistant), result.Message.Content, {}, {}});
      },
      {}, [this](const ai::TRequestEnd &end) { OllamaEnded(end); });
}

// When the fault text is empty, EndAnswer adds no fault to the page.
void TProgramAIChatConvDockForm::OllamaEnded(const ai::TRequestEnd &end) { EndAnswer(OllamaFaultText(end)); }

// The service keeps no conversation of its own: the user's prompts so far go with every request (answers are not
// kept), in US-ASCII.
void TProgramAIChatConvDockForm::RunOpenAI(const QString &prompt) {
  // Cancel is cleared and the running flag is set first, so StopRunningAnswer sees this answer
  // from its start.
  OpenAITools().SetCancelChat(false);
  OpenAITools().SetChatIsRunning(true);
  BeginAnswer(prompt);
  ai::openai::TChatHistory &history = OpenAITools().ChatHistory();
  // The prompt is turned into US-ASCII before it enters the history, so every stored prompt is
  // already in that form.
  history.AddMessage(QStringLiteral("user"), ai::UsAsciiText(prompt), QString());
  const QList<ai::openai::TChatMessage> messages = history.Messages();
  const QString model = Config().OpenAIToolConfig.ChatConversationModel;
  OpenAITools().ChatRequest().CreateChatCompletionStream(
      [messages, model](ai::openai::TChatCompletionParams &params) {
        params.Model = model;
        params.Messages = messages;
      },
      [this](const ai::openai::TChatChunk *chunk, bool done, bool &cancel) {
        // The cancel flag is handed back on every chunk, so a stop press reaches the stream at its
        // next chunk.
        cancel = OpenAITools().CancelChat();
        // The end of the stream only clears the prompt box, and nothing joins the OpenAI history.
        if (done)
          PromptMemo()->clear();
        else if (chunk != nullptr)
          FPendingPieces->Add(chunk->Text());
      },
      [this](const ai::TRequestEnd &end) { OpenAIEnded(end); });
}

void TProgramAIChatConvDockForm::OpenAIEnded(const ai::TRequestEnd &end) {
  // Both flags are reset before EndAnswer, so a press made from then on starts a fresh request.
  OpenAITools().SetCancelChat(false);
  OpenAITools().SetChatIsRunning(false);
  EndAnswer(OpenAIFaultText(end));
}

// Every answer ends here exactly once, whatever its outcome: what arrived, then the fault if any, then the end.
void TProgramAIChatConvDockForm::EndAnswer(const QString &fault) {
  // Flush runs even when no piece is pending, and then it hands on nothing.
  FPendingPieces->Flush();
  if (!fault.isEmpty())
    PushToPage(TChatPage::AddAIContent(fault));
  PushToPage(TChatPage::EndAIContent());
  // ShowFaultLater comes last, once the page and the running state are settled.
  ShowAnswerRunning(false);
  ShowFaultLater(fault);
}

} // namespace vantorel::ide
