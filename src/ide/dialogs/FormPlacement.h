#pragma once

class QWidget;

namespace vantorel {
class TFormPosition;
}

namespace vantorel::ide {

// A dialog's placement kept in the configuration between showings.
class TFormPlacement {
public:
  TFormPlacement() = delete;

  // Nothing saved yet keeps the designed bounds; a saved place off every screen now is not taken either.
  static void Restore(QWidget &form, const TFormPosition &position);
  static void Save(const QWidget &form, TFormPosition &position);
};

} // namespace vantorel::ide
