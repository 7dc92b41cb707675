#pragma once

#include <QPushButton>
#include <cstdint>

namespace vantorel::ide {

// A button showing a colour as the app settings store it, that lets the user choose another. A system colour
// stays as stored until the user picks a colour of their own.
class TColorButton : public QPushButton {
  Q_OBJECT

public:
  explicit TColorButton(const QString &caption, QWidget *parent = nullptr);

  std::int32_t Value() const { return FValue; }
  void SetValue(std::int32_t value);
  QColor Color() const;

signals:
  void ValueChanged();

private:
  void ChooseColor();
  void ShowColor();

  std::int32_t FValue = 0;
};

} // namespace vantorel::ide
