#pragma once

#include <QJsonValue>
#include <QString>

#include <utility>
#include <vector>

namespace vantorel::ide {

// What the chat page and the chat pane say to each other. The pane calls four functions of the page with texts made
// safe for it: every text is HTML-escaped, so markup from a model shows as text, and is quoted as a script string
// literal, so no text can end the call early. The page answers with the IDE page messages and these ids.
class TChatPage {
public:
  TChatPage() = delete;

  enum TMessageId { Prompt = 10002, ClearHistory = 10003, OpenLink = 10004 };

  // A string member of a message's data; empty when missing or of another kind.
  static QString DataText(const QJsonValue &data, const QString &name);

  // Only addresses of the web (http, https) and mail (mailto, with its addresses, subject and body only) may be
  // opened from the page: the address to open, or an empty text for any other.
  static QString OpenableLink(const QString &url);

  // The page's own texts in the user's language, members of its hello reply ("text_send": "Senden", ...): the page
  // comes in one language and shows these in place of its own.
  static std::vector<std::pair<QString, QString>> Texts();

  // The calls of the page's functions.
  static QString AddUserContent(const QString &prompt);
  static QString StartAIContent();
  static QString AddAIContent(const QString &text);
  static QString EndAIContent();

  // The prompt's line breaks (CR LF, CR or LF) become "<br>"; an answer's stay as they are.
  static QString PromptForPage(const QString &prompt);
  static QString AnswerForPage(const QString &text);
};

} // namespace vantorel::ide
