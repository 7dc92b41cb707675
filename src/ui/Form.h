#pragma once

namespace vantorel {

// Corner preference of a top-level window: the window manager's own default, square, round, small round.
enum class TRoundedCornerType { rcDefault, rcOff, rcOn, rcSmall };

// The preference every form gets unless it sets its own.
inline constexpr TRoundedCornerType DefaultRoundedCorners = TRoundedCornerType::rcOn;

// Base of every main window and dialog of the programs (TBase: QWidget, QDialog or QMainWindow), so that
// window-wide behaviour has one place. The window managers here take no corner preference from a program,
// so the preference is only kept; the windows look as the window manager draws them.
template <class TBase> class TForm : public TBase {
public:
  using TBase::TBase;

  TRoundedCornerType RoundedCorners() const { return FRoundedCorners; }
  void SetRoundedCorners(TRoundedCornerType Value) { FRoundedCorners = Value; }

private:
  TRoundedCornerType FRoundedCorners = TRoundedCornerType::rcDefault;
};

} // namespace vantorel
