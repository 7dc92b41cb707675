#pragma once

#include "ui/Form.h"

#include <QWidget>
#include <cstdint>

namespace vantorel {
class TActivityIndicator;
}

namespace vantorel::runtime {

// The borderless square with an activity indicator that stays on screen while the web engine installs. It
// never closes by itself or on request; it goes away with its owner or the process.
class TEdgeInstallerForm : public TForm<QWidget> {
public:
  TEdgeInstallerForm();

  // The values as the app settings give them; a value outside its range gives the default.
  void SetFormColor(std::int32_t Value); // a colour value, system colours included (default: hot track)
  void SetIndicatorColor(int Value);     // 0 black, 1 white (default)
  void SetIndicatorType(int Value);      // 0 momentum dots (default), 1 rotating sector, 2 sector ring

  TActivityIndicator *ActivityIndicator() const { return FActivityIndicator; }

protected:
  void closeEvent(QCloseEvent *Event) override;

private:
  TActivityIndicator *FActivityIndicator;
};

} // namespace vantorel::runtime
