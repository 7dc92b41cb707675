/*
 * Answers the page's window requests by translating between page text and IBridgeWindow values.
 * Styles, states and borders map to fixed words, and sizes and zoom go through the parsers below.
 * Setters reply true even when the text names nothing known, except SetZoom, which reports whether
 * the factor parsed. ParseZoomFactor reads only C-locale decimals, while FormatZoomFactor writes
 * in the locale it is given.
 */
#include "runtime/bridge/operations/BridgeWindowOperations.h"

#include "runtime/bridge/BridgeMembers.h"

#include <QJsonObject>
#include <QLocale>
#include <cmath>
#include <limits>

namespace vantorel {

namespace {

struct TBorderName {
  const char *Name;
  TFormBorderStyle Style;
};

// Looked up in both directions; names match exactly, so case matters.
const TBorderName BorderNames[] = {
    {"none", TFormBorderStyle::bsNone},
    {"single", TFormBorderStyle::bsSingle},
    {"sizeable", TFormBorderStyle::bsSizeable},
    {"dialog", TFormBorderStyle::bsDialog},
    {"toolwindow", TFormBorderStyle::bsToolWindow},
    {"sizetoolwindow", TFormBorderStyle::bsSizeToolWindow},
};

// Gives the digit's value in base, or -1 for anything that is not a digit there: "7" in base 10
// gives 7, "b" in base 16 gives 11, and "b" in base 10 maps to base and so gives -1.
int DigitValue(QChar ch, int base) {
  const int value = ch.isDigit() ? ch.unicode() - '0'
                    : (ch.toLower() >= QLatin1Char('a') && ch.toLower() <= QLatin1Char('f'))
                        ? ch.toLower().unicode() - 'a' + 10
                        : base;
  return value < base ? value : -1;
}

} // namespace

TBridgeReply TBridgeWindowOperations::GetStyle(const QJsonObject &) {
  // Only stays-on-top is told apart; every other style reads "normal".
  return TBridgeReply::String(FWindow.StaysOnTop() ? QStringLiteral("ontop") : QStringLiteral("normal"));
}

TBridgeReply TBridgeWindowOperations::SetStyle(const QJsonObject &data) {
  // A missing style, or any text other than exactly "ontop", clears stays-on-top.
  FWindow.SetStaysOnTop(TBridgeMembers::Read(data, "style", QStringLiteral("normal")) == QLatin1String("ontop"));
  return TBridgeReply::Boolean(true);
}

TBridgeReply TBridgeWindowOperations::GetState(const QJsonObject &) {
  switch (FWindow.State()) {
  case TBridgeWindowState::Minimized: return TBridgeReply::String(QStringLiteral("minimized"));
  case TBridgeWindowState::Maximized: return TBridgeReply::String(QStringLiteral("maximized"));
  default: return TBridgeReply::String(QStringLiteral("normal"));
  }
}

TBridgeReply TBridgeWindowOperations::SetState(const QJsonObject &data) {
  // Any other text, such as "Minimized", leaves the state alone and still replies true.
  const QString state = TBridgeMembers::Read(data, "state", QStringLiteral("normal"));
  // With the tray icon shown, a minimized app lives in the tray.
  if (state == QLatin1String("normal") || state == QLatin1String("maximized")) {
    FWindow.SetState(state == QLatin1String("normal") ? TBridgeWindowState::Normal : TBridgeWindowState::Maximized);
    // A window still in the tray comes back even when the icon has gone meanwhile: nothing else could bring it.
    if (FTrayIcon.Visible() || FWindow.InTray())
      FWindow.ShowAndBringToFront();
  } else if (state == QLatin1String("minimized")) {
    // Hidden without minimizing first: a window manager reports a minimize late, and that late report would
    // undo the state set next.
    if (FTrayIcon.Visible())
      FWindow.HideToTray();
    else
      FWindow.SetState(TBridgeWindowState::Minimized);
  }
  return TBridgeReply::Boolean(true);
}

TBridgeReply TBridgeWindowOperations::GetTitle(const QJsonObject &) { return TBridgeReply::String(FWindow.Title()); }

TBridgeReply TBridgeWindowOperations::SetTitle(const QJsonObject &data) {
  FWindow.SetTitle(TBridgeMembers::Read(data, "title"));
  return TBridgeReply::Boolean(true);
}

TBridgeReply TBridgeWindowOperations::GetZoom(const QJsonObject &) {
  IBrowserForm *form = FHost.BrowserForm();
  // Without a browser form the factor is 1. The text uses the system locale's decimal sign, so
  // 1.25 reads "1,25" under a comma locale.
  return TBridgeReply::String(FormatZoomFactor(form ? form->ZoomFactor() : 1.0, QLocale::system()));
}

TBridgeReply TBridgeWindowOperations::SetZoom(const QJsonObject &data) {
  // An unparsable factor resets the zoom to 1, but only when there is a form, and replies false.
  const std::optional<double> factor = ParseZoomFactor(TBridgeMembers::Read(data, "factor"));
  if (IBrowserForm *form = FHost.BrowserForm())
    form->SetZoomFactor(factor.value_or(1.0));
  return TBridgeReply::Boolean(factor.has_value());
}

TBridgeReply TBridgeWindowOperations::GetSize(const QJsonObject &) {
  const TBridgeWindowBounds bounds = FWindow.Bounds();
  // Built by hand from the four numbers, which need no escaping.
  return TBridgeReply::Json(QStringLiteral("{\"top\": %1, \"left\": %2, \"width\": %3, \"height\": %4}")
                                .arg(bounds.Top)
                                .arg(bounds.Left)
                                .arg(bounds.Width)
                                .arg(bounds.Height));
}

TBridgeReply TBridgeWindowOperations::SetSize(const QJsonObject &data) {
  const TBridgeWindowBounds current = FWindow.Bounds();
  // A missing member defaults to the current value's text and parses back unchanged, so {width:
  // "800"} keeps left, top and height.
  const auto member = [&data](const char *name, int currentValue) {
    return ParseInteger(TBridgeMembers::Read(data, name, QString::number(currentValue)));
  };
  FWindow.SetBounds({member("left", current.Left), member("top", current.Top), member("width", current.Width),
                     member("height", current.Height)});
  return TBridgeReply::Boolean(true);
}

TBridgeReply TBridgeWindowOperations::GetBorder(const QJsonObject &) {
  return TBridgeReply::String(BorderStyleName(FWindow.Border()));
}

TBridgeReply TBridgeWindowOperations::SetBorder(const QJsonObject &data) {
  // A missing name sets "sizeable"; an unknown name, including one that differs only in case,
  // leaves the border as it is.
  const QString name = TBridgeMembers::Read(data, "border", QStringLiteral("sizeable"));
  if (const std::optional<TFormBorderStyle> style = BorderStyleNamed(name))
    FWindow.SetBorder(*style);
  return TBridgeReply::Boolean(true);
}

// Never fails: it skips leading blanks, reads one sign, then "$" or "0x" for hex, then digits up
// to the first non-digit. "  -$1F px" gives -31, "abc" gives 0, and "99999999999" clamps to
// 2147483647.
int TBridgeWindowOperations::ParseInteger(const QString &text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' '))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
    negative = text[i++] == QLatin1Char('-');
  int base = 10;
  if (i < text.size() && text[i] == QLatin1Char('$')) {
    base = 16;
    ++i;
  } else if (text.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
    base = 16;
    i += 2;
  }
  // One past int's max, so "-2147483648" keeps its full magnitude. Capping at each step also keeps
  // value * base far inside qint64.
  constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
  qint64 value = 0;
  for (int digit; i < text.size() && (digit = DigitValue(text[i], base)) >= 0; ++i)
    value = std::min(value * base + digit, limit);
  const qint64 signedValue = negative ? -value : value;
  return int(std::clamp<qint64>(signedValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<double> TBridgeWindowOperations::ParseZoomFactor(const QString &text) {
  // The C locale with group separators refused: "1.5" parses, while "1,5" and "1,000" do not,
  // whatever the system locale is.
  QLocale locale = QLocale::c();
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double factor = locale.toDouble(text.trimmed(), &ok);
  // NaN, infinities, zero and negatives are refused, so a form only ever gets factors above 0.
  if (!ok || !std::isfinite(factor) || factor <= 0)
    return std::nullopt;
  return factor;
}

QString TBridgeWindowOperations::FormatZoomFactor(double factor, const QLocale &locale) {
  QLocale format = locale;
  // Keeps 1000 from being written as "1,000", which ParseZoomFactor would refuse.
  format.setNumberOptions(QLocale::OmitGroupSeparator);
  // 'g' with 15 significant digits drops trailing zeros and hides binary noise: 1.1 gives "1.1"
  // and 2 gives "2".
  return format.toString(factor, 'g', 15);
}

std::optional<TFormBorderStyle> TBridgeWindowOperations::BorderStyleNamed(const QString &name) {
  for (const TBorderName &entry : BorderNames)
    if (name == QLatin1String(entry.Name))
      return entry.Style;
  return std::nullopt;
}

QString TBridgeWindowOperations::BorderStyleName(TFormBorderStyle style) {
  for (const TBorderName &entry : BorderNames)
    if (entry.Style == style)
      return QLatin1String(entry.Name);
  // A style missing from the table reads "sizeable", the same default SetBorder uses for a missing
  // name.
  return QStringLiteral("sizeable");
}

} // namespace vantorel
