#pragma once

#include "ide/project/AppDialogs.h"

#include <QStringList>
#include <deque>

namespace vantorel::ide::test {

// Answers the projects' questions from scripts and records what was asked; an unscripted question is cancelled.
class TScriptedAppDialogs final : public IAppDialogs {
public:
  std::deque<QString> SavePaths;
  std::deque<TMsgDlgBtn> Answers;
  QStringList OpenPaths;
  QStringList OpenFolders; // the folder of each "Open app" dialog asked for

  QStringList Questions;
  std::vector<TMsgDlgButtons> QuestionButtons;
  QStringList Errors;
  int SaveDialogs = 0;

  QString AskSavePath(const QString &, const QString &) override {
    ++SaveDialogs;
    if (SavePaths.empty())
      return {};
    const QString path = SavePaths.front();
    SavePaths.pop_front();
    return path;
  }
  QStringList AskOpenPaths(const QString &folder) override {
    OpenFolders << folder;
    return OpenPaths;
  }
  TMsgDlgBtn Ask(const QString &text, const TMsgDlgButtons &buttons, TMsgDlgBtn) override {
    Questions << text;
    QuestionButtons.push_back(buttons);
    if (Answers.empty())
      return TMsgDlgBtn::Cancel;
    const TMsgDlgBtn answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  void ShowError(const QString &text) override { Errors << text; }
};

} // namespace vantorel::ide::test
