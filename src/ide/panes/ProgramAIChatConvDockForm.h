#pragma once

#include "ide/panes/AIPromptDockForm.h"

#include <functional>

namespace vantorel {
class IDesignBrowserForm;
}

namespace vantorel::ide {

class TPendingPieces;

// The docked pane for a chat with the chosen AI tool. The conversation is shown by the chat page, into which the
// pane pushes the prompt and the streamed answer; the page asks for the IDE's facts, sends prompts of its own, clears
// the conversation and opens links. The Ollama road sends the whole conversation with every prompt. One answer runs
// at a time: while one runs, a press stops it, whichever tool is chosen.
class TProgramAIChatConvDockForm : public TAIPromptDockForm {
  Q_OBJECT

public:
  // Makes the form that shows the chat page, as a child of the given panel; nullptr when there is none.
  using TCreateDesignBrowserForm = std::function<IDesignBrowserForm *(QWidget *parent)>;

  TProgramAIChatConvDockForm(const TProgramConfig &config, ai::TOllamaAITools &ollamaAITools,
                             ai::TOpenAITools &openAITools, TActionImages &images,
                             const TCreateDesignBrowserForm &createBrowserForm, QWidget *parent = nullptr);
  ~TProgramAIChatConvDockForm() override;

  // Shows the chat page: the first call creates the browser, every later one reloads the page (the histories stay).
  void LoadChatBrowser();

protected:
  void RunOllama(const QString &prompt) override;
  void RunOpenAI(const QString &prompt) override;
  bool StopRunningAnswer() override;

private:
  void ChatBrowserWebMessageReceived(const QString &messageJson);
  bool ShowsChatPage() const;
  void PushToPage(const QString &script);
  void BeginAnswer(const QString &prompt);
  void OllamaEnded(const ai::TRequestEnd &end);
  void OpenAIEnded(const ai::TRequestEnd &end);
  void EndAnswer(const QString &fault);

  IDesignBrowserForm *FChatConversationBrowserForm = nullptr;
  TPendingPieces *FPendingPieces = nullptr;
};

} // namespace vantorel::ide
