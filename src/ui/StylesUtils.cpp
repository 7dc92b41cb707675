/*
 * Provides the named colour styles. Each table entry holds four colours, from which MakePalette
 * derives a full palette. Our styles pair that palette with a Fusion proxy style that redraws
 * check box and radio rings on dark windows. The first switch to one of our styles saves the
 * desktop's style name and palette as application properties, so "Windows" can restore them; the
 * active name is kept in a third property. Previews build a throwaway sample window, give it a
 * style and palette, and render it into a pixmap for a label. GetActiveTheme and TrySetStyle check
 * for a widget application first.
 */
#include "ui/StylesUtils.h"

#include "shared/i18n/I18nModule.h"

#include "shared/i18n/MessageDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>

namespace vantorel {

namespace {

const QString SystemStyleName = QStringLiteral("Windows");
const QString FusionStyleName = QStringLiteral("Fusion");

// Application properties: the active style of ours, and the desktop's look saved before the first switch away.
const char *const ActiveThemeProperty = "vantorelActiveTheme";
// A valid value here means a switch away from the desktop's look has happened. The saved values
// stay fixed after that.
const char *const SystemStyleProperty = "vantorelSystemStyle";
const char *const SystemPaletteProperty = "vantorelSystemPalette";

// The few colours a palette is derived from.
struct TStyleColors {
  // Compared without regard to case by FindStyle, and used as the caption of previews and as the
  // stored active name.
  const char16_t *Name;
  // Written as 0xRRGGBB. QColor's QRgb constructor ignores the alpha byte, so every colour is
  // opaque.
  QRgb Window;
  QRgb Text;
  QRgb Base;
  QRgb Highlight;
};

// The styles of ours, in the order they are listed.
constexpr std::array<TStyleColors, 39> Styles = {{
    {u"Amakrits", 0x3a3330, 0xe6e1dc, 0x2a2522, 0xd98a3c},
    {u"Amethyst Kamri", 0xe8e0f0, 0x201a28, 0xffffff, 0x8a5cc2},
    {u"Aqua Graphite", 0x3c3f41, 0xe0e0e0, 0x2b2d2e, 0x29a3cc},
    {u"Aqua Light Slate", 0xdfe4ea, 0x1e1e1e, 0xffffff, 0x2fa4d8},
    {u"Auric", 0x2b2b2b, 0xf0e6c8, 0x1f1f1f, 0xc9a227},
    {u"Carbon", 0x262626, 0xd8d8d8, 0x1a1a1a, 0x3d7ab8},
    {u"Charcoal Dark Slate", 0x32363a, 0xdcdcdc, 0x25282b, 0x5a7a94},
    {u"Cobalt XEMedia", 0x1f2a44, 0xe4e9f2, 0x16203a, 0x3f7fdc},
    {u"Cyan Dusk", 0x2e3a44, 0xe0f0f4, 0x222c34, 0x22b8cf},
    {u"Cyan Night", 0x1c2329, 0xd6eef2, 0x141a1f, 0x1fa6bd},
    {u"Emerald Light Slate", 0xe0e6e4, 0x1e1e1e, 0xffffff, 0x2e9e6a},
    {u"Glossy", 0x2f2f2f, 0xf2f2f2, 0x1e1e1e, 0x4aa3df},
    {u"Glow", 0x2a2d33, 0xe8e8e8, 0x1d1f23, 0xf08a24},
    {u"Golden Graphite", 0x3a3a3a, 0xececec, 0x2a2a2a, 0xd4a017},
    {u"Iceberg Classico", 0xe6eef5, 0x1b2a38, 0xffffff, 0x5b9bd5},
    {u"Lavender Classico", 0xebe6f2, 0x2a2238, 0xffffff, 0x9370db},
    {u"Light", 0xf0f0f0, 0x000000, 0xffffff, 0x3399ff},
    {u"Luna", 0xece9d8, 0x000000, 0xffffff, 0x316ac5},
    {u"Metropolis UI Black", 0x1e1e1e, 0xffffff, 0x000000, 0x1ba1e2},
    {u"Metropolis UI Blue", 0x1f5a94, 0xffffff, 0x184a7a, 0x7cc0ff},
    {u"Metropolis UI Dark", 0x2d2d30, 0xf1f1f1, 0x1e1e1e, 0x007acc},
    {u"Metropolis UI Green", 0x1e6b3a, 0xffffff, 0x185a30, 0x8cd98c},
    {u"Obsidian", 0x33393f, 0xe6e6e6, 0x272b30, 0x7a8c9e},
    {u"Onyx Blue", 0x25303b, 0xe0e6ec, 0x1b242d, 0x3c8dde},
    {u"Ruby Graphite", 0x3a3a3a, 0xececec, 0x2a2a2a, 0xc0392b},
    {u"Sapphire Kamri", 0xdde6f3, 0x1a2433, 0xffffff, 0x2c5aa0},
    {u"Silver", 0xd9dce1, 0x000000, 0xffffff, 0x6d8fbf},
    {u"Sky", 0xdbeaf7, 0x0f2438, 0xffffff, 0x3a8ee6},
    {u"Slate Classico", 0xd5dbe1, 0x1c2733, 0xffffff, 0x567189},
    {u"Smokey Quartz Kamri", 0xe4dfdc, 0x2b2522, 0xffffff, 0x8c6f5a},
    {u"Tablet Dark", 0x2b2b2b, 0xffffff, 0x1f1f1f, 0xf5a623},
    {u"Tablet Light", 0xf5f5f5, 0x202020, 0xffffff, 0xf5a623},
    {u"Turquoise Gray", 0xdde3e3, 0x1e2a2a, 0xffffff, 0x1abc9c},
    {u"Windows10", 0xf0f0f0, 0x000000, 0xffffff, 0x0078d7},
    {u"Windows10 Blue", 0x2b579a, 0xffffff, 0x1e3f73, 0x5ea0ef},
    {u"Windows10 Dark", 0x2b2b2b, 0xffffff, 0x1e1e1e, 0x0078d7},
    {u"Windows10 Green", 0x217346, 0xffffff, 0x1a5c38, 0x6fd39b},
    {u"Windows10 Purple", 0x5c2d91, 0xffffff, 0x4a2475, 0xb48be0},
    {u"Windows10 SlateGray", 0x4a5459, 0xffffff, 0x3b4347, 0x8ab4c8},
}};

// A linear search that returns nullptr for "Windows" and for any name not in the table.
const TStyleColors *FindStyle(const QString &ThemeName) {
  const auto found = std::find_if(Styles.begin(), Styles.end(), [&](const TStyleColors &style) {
    return QStringView(style.Name).compare(ThemeName, Qt::CaseInsensitive) == 0;
  });
  return found == Styles.end() ? nullptr : &*found;
}

// Blends each channel linearly: Amount 0 gives From and 1 gives To. For example, black and white
// at 0.5 give 0.5 per channel, about 0x808080; alpha is always opaque.
QColor Mix(const QColor &From, const QColor &To, double Amount) {
  return QColor::fromRgbF(float(From.redF() + (To.redF() - From.redF()) * Amount),
                          float(From.greenF() + (To.greenF() - From.greenF()) * Amount),
                          float(From.blueF() + (To.blueF() - From.blueF()) * Amount));
}

// Lightness is the HSL value from 0 to 255. For example, 0x3a3330 has (58+48)/2 = 53 and counts as
// dark, while 0xe8e0f0 has (240+224)/2 = 232 and counts as light.
bool IsDark(const QColor &Color) { return Color.lightness() < 128; }

// Fusion draws the rings of radio buttons and the frames of check boxes a shade darker than the window, which on a
// dark window is dark on dark: with a dark palette they get a ring in a light grey that stands out at least 3:1.
class TIndicatorStyle : public QProxyStyle {
public:
  // QProxyStyle takes ownership of the Fusion style created here.
  TIndicatorStyle() : QProxyStyle(QStyleFactory::create(FusionStyleName)) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
    // Fusion draws first, and the ring is painted over its result. This happens only for the two
    // indicators, and only when the window colour is dark.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool radio = element == PE_IndicatorRadioButton;
    if ((!radio && element != PE_IndicatorCheckBox) || !IsDark(option->palette.color(QPalette::Window)))
      return;
    // Saving and restoring the painter keeps the pen and antialiasing from leaking into the
    // caller's later drawing.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(
        Mix(option->palette.color(QPalette::Window), option->palette.color(QPalette::WindowText), RingShare), 1.5));
    // The inset keeps the 1.5-wide pen, which straddles the outline, inside the indicator's rect
    // on every side.
    const QRectF ring = QRectF(option->rect).adjusted(1.5, 1.5, -1, -1);
    if (radio)
      painter->drawEllipse(ring);
    else
      painter->drawRect(ring);
    painter->restore();
  }

private:
  // For example, window 0x2b2b2b and text 0xffffff give 43 + (255-43) × 0.6 ≈ 170 per channel, a
  // ring of about 0xaaaaaa.
  static constexpr double RingShare = 0.6; // of the way from the window's colour to its text's
};

// The threshold of 160 is above IsDark's 128, so mid-tone highlights get white text. For example,
// 0x0078d7 has lightness 107 and gets white, while 0x8cd98c has lightness 178 and gets black.
QColor Contrasting(const QColor &Color) { return Color.lightness() < 160 ? QColor(Qt::white) : QColor(Qt::black); }

// setColor without a group sets a role in every colour group. Only the three text roles and
// Highlight get separate Disabled colours afterwards.
QPalette MakePalette(const TStyleColors &Colors) {
  const QColor window(Colors.Window), text(Colors.Text), base(Colors.Base), highlight(Colors.Highlight);
  const bool dark = IsDark(window);
  // On a dark window, buttons are made 25% lighter so they stand apart. For example, 0x2b2b2b
  // becomes about 0x363636.
  const QColor button = dark ? window.lighter(125) : window;
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, Mix(base, text, 0.05));
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::PlaceholderText, Mix(text, base, 0.5));
  palette.setColor(QPalette::Button, button);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, dark ? QColor(Qt::white) : QColor(Qt::red));
  palette.setColor(QPalette::Light, button.lighter(150));
  palette.setColor(QPalette::Midlight, button.lighter(125));
  palette.setColor(QPalette::Mid, button.darker(130));
  // A dark button is divided by 1.5 rather than halved, so Dark does not sink almost to black.
  palette.setColor(QPalette::Dark, button.darker(dark ? 150 : 200));
  palette.setColor(QPalette::Shadow, Mix(button, Qt::black, 0.8));
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, Contrasting(highlight));
  palette.setColor(QPalette::Link, dark ? highlight.lighter(130) : highlight.darker(115));
  palette.setColor(QPalette::LinkVisited, Mix(palette.color(QPalette::Link), text, 0.4));
  palette.setColor(QPalette::ToolTipBase, base);
  palette.setColor(QPalette::ToolTipText, text);
  // Disabled text sits halfway between the text colour and the window colour.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, Mix(text, window, 0.5));
  palette.setColor(QPalette::Disabled, QPalette::Highlight, Mix(highlight, window, 0.5));
  return palette;
}

// Keeps the desktop's look before the first switch away from it, so "Windows" can bring it back.
void SaveSystemLook() {
  // Only the first call records anything. A later call would otherwise save one of our own styles
  // as the desktop's look.
  if (qApp->property(SystemStyleProperty).isValid())
    return;
  qApp->setProperty(SystemStyleProperty, QApplication::style()->name());
  qApp->setProperty(SystemPaletteProperty, QApplication::palette());
}

void RestoreSystemLook() {
  const QVariant style = qApp->property(SystemStyleProperty);
  if (style.isValid()) {
    // The palette is set after the style, because switching the application style resets the
    // palette to its initial or system colours.
    QApplication::setStyle(style.toString());
    QApplication::setPalette(qApp->property(SystemPaletteProperty).value<QPalette>());
  }
  // Cleared even when nothing was saved, so GetActiveTheme reports "Windows".
  qApp->setProperty(ActiveThemeProperty, QVariant());
}

void ActivateStyle(const TStyleColors &Colors) {
  SaveSystemLook();
  // An installed TIndicatorStyle is reused between our styles. A new one passes to the
  // application, which owns it.
  if (!dynamic_cast<TIndicatorStyle *>(QApplication::style()))
    QApplication::setStyle(new TIndicatorStyle);
  // The palette comes after setStyle for the same reason as in RestoreSystemLook.
  QApplication::setPalette(MakePalette(Colors));
  qApp->setProperty(ActiveThemeProperty, QString::fromUtf16(Colors.Name));
}

QString StyleNotFound(const QString &ThemeName) { return QStringLiteral("Style \"%1\" not found.").arg(ThemeName); }

// False with no application at all, or with an application that is not a QApplication.
bool HasWidgetApplication() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

// A small window of a look: its caption bar, a button, a check box and an edit box, in the user's language.
QPixmap RenderSampleWindow(const QString &Caption, const QString &StyleName, const QPalette &Palette,
                           const QSize &Size) {
  // QStyleFactory returns null for an unknown name, and the sample then keeps the application
  // style. The style is declared before the window, so it is destroyed after the widgets that use
  // it.
  const std::unique_ptr<QStyle> style(QStyleFactory::create(StyleName));
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  layout->setContentsMargins(1, 1, 1, 1);
  auto *caption = new QLabel(Caption);
  QPalette captionPalette = Palette;
  // The caption label imitates a title bar by painting its background in the highlight colours.
  captionPalette.setColor(QPalette::Window, Palette.color(QPalette::Highlight));
  captionPalette.setColor(QPalette::WindowText, Palette.color(QPalette::HighlightedText));
  caption->setAutoFillBackground(true);
  caption->setMargin(4);
  layout->addWidget(caption);
  auto *body = new QVBoxLayout;
  body->setContentsMargins(8, 8, 8, 8);
  body->addWidget(new QPushButton(Tr("Button")));
  auto *check = new QCheckBox(Tr("Check box"));
  check->setChecked(true);
  body->addWidget(check);
  body->addWidget(new QLineEdit(Tr("Edit")));
  body->addStretch();
  layout->addLayout(body, 1);
  window.setAutoFillBackground(true);
  if (style) {
    window.setStyle(style.get());
    // A widget's style does not reach its existing children, so each child gets the style too.
    for (QWidget *child : window.findChildren<QWidget *>())
      child->setStyle(style.get());
  }
  window.setPalette(Palette);
  // The caption's explicitly set roles override what it inherits from the window's palette.
  caption->setPalette(captionPalette);
  window.resize(Size);
  // The window is never shown, so the layout is activated by hand; otherwise the children would be
  // rendered without positions.
  layout->activate();
  QPixmap picture(Size);
  // Filling first means no pixel of the pixmap is left undefined where the render paints nothing.
  picture.fill(Palette.color(QPalette::Shadow));
  window.render(&picture);
  return picture;
}

} // namespace

tl::expected<void, QString> TStylesUtils::DrawThemePreview(const QString &ThemeName, QLabel *targetImage) {
  // This comparison is exact and case-sensitive. Another spelling such as "windows" goes on to
  // FindStyle and gets the not-found error.
  if (ThemeName == SystemStyleName)
    return tl::make_unexpected(QStringLiteral("Not available \"Windows\" preview."));
  const TStyleColors *colors = FindStyle(ThemeName);
  if (!colors)
    return tl::make_unexpected(StyleNotFound(ThemeName));
  // An empty contents rect, for example a label not yet laid out, clears the pixmap instead of
  // rendering a zero-size window.
  const QSize size = targetImage->contentsRect().size();
  targetImage->setPixmap(size.isEmpty() ? QPixmap()
                                        : RenderSampleWindow(QString::fromUtf16(colors->Name), FusionStyleName,
                                                             MakePalette(*colors), size));
  return {};
}

void TStylesUtils::DrawSystemLookPreview(QLabel *targetImage) {
  const QVariant savedStyle = qApp->property(SystemStyleProperty);
  // Before any switch, the current application style and palette are the desktop's own, so they
  // are drawn as they are.
  const QString style = savedStyle.isValid() ? savedStyle.toString() : QApplication::style()->name();
  const QPalette palette =
      savedStyle.isValid() ? qApp->property(SystemPaletteProperty).value<QPalette>() : QApplication::palette();
  const QSize size = targetImage->contentsRect().size();
  targetImage->setPixmap(size.isEmpty() ? QPixmap() : RenderSampleWindow(SystemStyleName, style, palette, size));
}

QString TStylesUtils::GetActiveTheme() {
  // Without a widget application, or before any switch, the property is invalid and the answer is
  // "Windows".
  const QVariant active = HasWidgetApplication() ? qApp->property(ActiveThemeProperty) : QVariant();
  return active.isValid() ? active.toString() : SystemStyleName;
}

QStringList TStylesUtils::GetAvailables(bool Sorted) {
  // "Windows" comes first, then the table order. With Sorted, "Windows" lands between "Turquoise
  // Gray" and "Windows10".
  QStringList names{SystemStyleName};
  for (const TStyleColors &style : Styles)
    names.append(QString::fromUtf16(style.Name));
  if (Sorted)
    names.sort(Qt::CaseInsensitive);
  return names;
}

void TStylesUtils::TrySetStyle(const QString &ThemeName, bool ShowError) {
  if (!HasWidgetApplication())
    return;
  // Matching here ignores case, so "windows" also restores the desktop's look.
  if (ThemeName.compare(SystemStyleName, Qt::CaseInsensitive) == 0) {
    RestoreSystemLook();
  } else if (const TStyleColors *colors = FindStyle(ThemeName)) {
    ActivateStyle(*colors);
  } else if (ShowError) {
    TMessageDialog::Execute({.Text = StyleNotFound(ThemeName),
                             .Type = TMsgDlgType::Error,
                             .Caption = QGuiApplication::applicationDisplayName(),
                             .DisplayRule = TDisplayRule::WidgetApplication});
  }
}

QPalette TStylesUtils::GetStylePalette(const QString &ThemeName) {
  const TStyleColors *colors = FindStyle(ThemeName);
  // The palette is built fresh on each call and is not installed anywhere.
  return colors ? MakePalette(*colors) : QPalette();
}

} // namespace vantorel
