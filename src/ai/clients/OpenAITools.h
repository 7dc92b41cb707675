#pragma once

#include "ai/clients/OpenAI.h"
#include "ai/clients/OpenAIChatHistory.h"

namespace vantorel::ai {

// The OpenAI side of the assistant for the main window's lifetime: one client for each pane and the chat pane's
// conversation. The panes keep the running and cancel flags; the tools object only starts them cleared.
class TOpenAITools {
public:
  explicit TOpenAITools(const QString &apiKey);
  TOpenAITools(const TOpenAITools &) = delete;
  TOpenAITools &operator=(const TOpenAITools &) = delete;

  openai::TOpenAI &ChatRequest() { return FChatRequest; }
  bool CancelChat() const { return FCancelChat; }
  void SetCancelChat(bool cancel) { FCancelChat = cancel; }
  bool ChatIsRunning() const { return FChatIsRunning; }
  void SetChatIsRunning(bool running) { FChatIsRunning = running; }
  openai::TChatHistory &ChatHistory() { return FChatHistory; }
  openai::TOpenAI &CodeRequest() { return FCodeRequest; }
  bool CancelCode() const { return FCancelCode; }
  void SetCancelCode(bool cancel) { FCancelCode = cancel; }
  bool CodeIsRunning() const { return FCodeIsRunning; }
  void SetCodeIsRunning(bool running) { FCodeIsRunning = running; }

  // While a pane's stream runs the main window does not close; a transfer still under way counts too.
  bool IsRunning() const {
    return FChatIsRunning || FCodeIsRunning || FChatRequest.IsRunning() || FCodeRequest.IsRunning();
  }

private:
  bool FCancelChat = false;
  bool FChatIsRunning = false;
  openai::TOpenAI FChatRequest;
  openai::TChatHistory FChatHistory;
  bool FCancelCode = false;
  bool FCodeIsRunning = false;
  openai::TOpenAI FCodeRequest;
};

} // namespace vantorel::ai
