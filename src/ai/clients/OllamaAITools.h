#pragma once

#include "ai/clients/OllamaChatHistory.h"
#include "ai/clients/OllamaChatRequest.h"

namespace vantorel::ai {

// The Ollama side of the assistant for the main window's lifetime: one request for each pane and the chat
// pane's conversation. The two cancel flags start cleared; nothing of ours reads them, as a request is stopped by
// its own Stop.
class TOllamaAITools {
public:
  static constexpr int ChatHistoryLimit = 50;

  explicit TOllamaAITools(const QString &apiUrl);
  TOllamaAITools(const TOllamaAITools &) = delete;
  TOllamaAITools &operator=(const TOllamaAITools &) = delete;

  TChatRequest &ChatRequest() { return FChatRequest; }
  bool CancelChat() const { return FCancelChat; }
  void SetCancelChat(bool cancel) { FCancelChat = cancel; }
  TChatHistory &ChatHistory() { return FChatHistory; }
  TChatRequest &CodeRequest() { return FCodeRequest; }
  bool CancelCode() const { return FCancelCode; }
  void SetCancelCode(bool cancel) { FCancelCode = cancel; }

  // While a request runs the main window does not close.
  bool IsRunning() const { return FChatRequest.IsRunning() || FCodeRequest.IsRunning(); }

private:
  TChatRequest FChatRequest;
  bool FCancelChat = false;
  TChatHistory FChatHistory{true, ChatHistoryLimit};
  TChatRequest FCodeRequest;
  bool FCancelCode = false;
};

} // namespace vantorel::ai
