/*
 * Tests for the dialog operations against a fake file dialog, which records the options it was
 * asked with and returns a preset answer. ParseFileTypes is checked on its own, as a static
 * function over filter text. The other tests call OpenFile, SaveFile and SelFolder with JSON
 * options, then compare the reply and the recorded options.
 */
#include "runtime/bridge/BridgeFakes.h"
#include "runtime/bridge/operations/BridgeDialogsOperations.h"

using namespace vantorel;
using namespace vantorel::test;

namespace {

// Filter text splits at ';' into pieces, and a piece is kept only when it splits at '|' into
// exactly two parts. So "A|b|c" is dropped, as is the empty piece after a trailing ';'. A lone '|'
// gives an empty name and an empty mask.
TEST(DialogsOperations, FileTypeFilterKeepsOnlyNameMaskPairs) {
  using T = TBridgeFileType;
  struct Case {
    const char *Text;
    QList<TBridgeFileType> Expected;
  };
  const Case cases[] = {
      {"", {}},
      {"Text|*.txt", {T{"Text", "*.txt"}}},
      {"Text|*.txt;All|*.*", {T{"Text", "*.txt"}, T{"All", "*.*"}}},
      {"Pictures|*.png;*.jpg", {T{"Pictures", "*.png"}}}, // the second mask is a piece of its own
      {"A|b|c;Ok|*.ok", {T{"Ok", "*.ok"}}},
      {"Text|*.txt;", {T{"Text", "*.txt"}}},
      {"|;Empty|", {T{"", ""}, T{"Empty", ""}}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TBridgeDialogsOperations::ParseFileTypes(c.Text), c.Expected) << c.Text;
}

// With no options, each dialog gets its default title and a cancel replies the empty JSON string.
// overwritePrompt is honored only as a JSON true, so the string "true" leaves it off.
TEST(DialogsOperations, DialogsGetTheirOptionsAndACancelIsTheEmptyText) {
  TFakeFileDialogs dialogs;
  TBridgeDialogsOperations operations(dialogs);
  EXPECT_EQ(operations.OpenFile({}), Success("\"\""));
  EXPECT_EQ(dialogs.Asked.Title, "Open file");
  EXPECT_EQ(operations.SaveFile({}), Success("\"\""));
  EXPECT_EQ(dialogs.Asked.Title, "Save file");
  EXPECT_FALSE(dialogs.Asked.OverwritePrompt);

  dialogs.Answer = "/home/u/a \"b\".txt";
  EXPECT_EQ(operations.SaveFile(Data(R"({"fileName": "a.txt", "title": "T", "fileTypes": "Text|*.txt",
                                         "overwritePrompt": true})")),
            TBridgeReply::String("/home/u/a \"b\".txt"));
  EXPECT_EQ(dialogs.Asked.Title, "T");
  EXPECT_EQ(dialogs.Asked.FileName, "a.txt");
  EXPECT_EQ(dialogs.Asked.FileTypes.size(), 1);
  EXPECT_TRUE(dialogs.Asked.OverwritePrompt);
  operations.SaveFile(Data(R"({"overwritePrompt": "true"})")); // read as a Boolean only
  EXPECT_FALSE(dialogs.Asked.OverwritePrompt);
}

// SelFolder adds one slash unless the path already ends in one, so "/" stays "/". A cancel
// (nullopt) replies the empty string.
TEST(DialogsOperations, ChosenFolderEndsInOneSlash) {
  TFakeFileDialogs dialogs;
  TBridgeDialogsOperations operations(dialogs);
  struct Case {
    std::optional<QString> Answer;
    const char *Expected;
  };
  for (const Case &c :
       {Case{"/home/u/docs", "/home/u/docs/"}, {"/home/u/docs/", "/home/u/docs/"}, {"/", "/"}, {std::nullopt, ""}}) {
    dialogs.Answer = c.Answer;
    EXPECT_EQ(operations.SelFolder({}), TBridgeReply::String(c.Expected));
  }
  EXPECT_EQ(dialogs.Asked.Title, "Select folder");
}

} // namespace
