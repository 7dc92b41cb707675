#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QList>

#include <functional>
#include <type_traits>

namespace vantorel::ide {

// Controls bound each to the setting it shows, so that loading and saving a pane are one loop each. A setting is
// named by a member pointer or by a callable that returns the setting from the settings (for nested parts:
// `[](auto &config) -> auto & { return config.GUI.ShowHints; }`).
template <class TSettings> class TOptionBindings {
public:
  template <class TField> void Text(QLineEdit *edit, TField field) {
    Bind([=](const TSettings &from) { edit->setText(std::invoke(field, from)); },
         [=](TSettings &to) { std::invoke(field, to) = edit->text(); });
  }

  template <class TField> void Flag(QAbstractButton *box, TField field) {
    Bind([=](const TSettings &from) { box->setChecked(std::invoke(field, from)); },
         [=](TSettings &to) { std::invoke(field, to) = box->isChecked(); });
  }

  // A spin box or a slider; a slider keeps a value outside its range at the bound.
  template <class TControl, class TField> void Number(TControl *edit, TField field) {
    Bind([=](const TSettings &from) { edit->setValue(std::invoke(field, from)); },
         [=](TSettings &to) { std::invoke(field, to) = edit->value(); });
  }

  // The setting is the item's index. A stored value that no item shows stays as it was.
  template <class TField> void Choice(QComboBox *list, TField field) {
    Bind([=](const TSettings &from) { list->setCurrentIndex(std::invoke(field, from)); },
         [=](TSettings &to) {
           if (list->currentIndex() >= 0)
             std::invoke(field, to) = list->currentIndex();
         });
  }

  // The setting is the item's text, matched without regard to case; no item chosen saves an empty text.
  template <class TField> void ChoiceText(QComboBox *list, TField field) {
    Bind(
        [=](const TSettings &from) {
          list->setCurrentIndex(list->findText(std::invoke(field, from), Qt::MatchExactly));
        },
        [=](TSettings &to) { std::invoke(field, to) = list->currentText(); });
  }

  // The setting is the item's data. A stored value that no item carries stays as it was.
  template <class TField> void ChoiceData(QComboBox *list, TField field) {
    Bind([=](const TSettings &from) { list->setCurrentIndex(list->findData(std::invoke(field, from))); },
         [=](TSettings &to) {
           if (list->currentIndex() >= 0)
             std::invoke(field, to) = list->currentData().toString();
         });
  }

  void Load(const TSettings &from) const {
    for (const TBinding &binding : FBindings)
      binding.Load(from);
  }

  void Save(TSettings &to) const {
    for (const TBinding &binding : FBindings)
      binding.Save(to);
  }

private:
  struct TBinding {
    std::function<void(const TSettings &)> Load;
    std::function<void(TSettings &)> Save;
  };

  void Bind(std::function<void(const TSettings &)> load, std::function<void(TSettings &)> save) {
    FBindings << TBinding{std::move(load), std::move(save)};
  }

  QList<TBinding> FBindings;
};

} // namespace vantorel::ide
