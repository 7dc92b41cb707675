#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <set>

class QMessageBox;

namespace vantorel {

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };
// Standard button kinds, in the order a box shows them from left to right.
enum class TMsgDlgBtn { Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help, Close };
using TMsgDlgButtons = std::set<TMsgDlgBtn>;

// When a box counts as seen by nobody.
enum class TDisplayRule {
  // Only a program without a widget application has no display: the runtime stub always shows its boxes.
  WidgetApplication,
  // The offscreen and minimal platforms count as no display too: the command-line compiler falls back to them.
  VisiblePlatform,
};

// What one message box shows and how it answers.
struct TMessageDlgParams {
  QString Text{};
  TMsgDlgType Type = TMsgDlgType::Information;
  TMsgDlgButtons Buttons{TMsgDlgBtn::OK};
  QString Caption{};
  // The n-th button takes ButtonCaptions[n]; buttons beyond keep the toolkit's standard caption.
  QStringList ButtonCaptions{};
  // Also the answer where nobody sees the box; without one, the answer of closing the box.
  std::optional<TMsgDlgBtn> DefaultButton{};
  bool StayOnTop = false;
  TDisplayRule DisplayRule = TDisplayRule::VisiblePlatform;
};

// The one message box of the programs: the language module and the runtime's start-up messages each bring their
// own texts. Closing a box answers its Cancel button, else its No button, else its first button.
class TMessageDialog {
public:
  // Shows the box modally and returns the button that ended it. Where nobody can see it, its caption and text go
  // to standard error and the default button (else the closing answer) is the answer.
  static TMsgDlgBtn Execute(const TMessageDlgParams &params);
  // The box Execute shows, not yet shown.
  static std::unique_ptr<QMessageBox> Create(const TMessageDlgParams &params);
  // Shows the box modally with the arrow over it, whatever cursor the program shows meanwhile (the hourglass of a
  // save that asks or fails); that cursor comes back afterwards.
  static void Exec(QMessageBox &box);
  static bool HasDisplay(TDisplayRule rule);
  // Writes "caption: text" (the text alone without a caption) to standard error.
  static void WriteToStandardError(const QString &caption, const QString &text);

private:
  static TMsgDlgBtn EscapeButton(const TMsgDlgButtons &buttons);
};

} // namespace vantorel
