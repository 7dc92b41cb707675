#include "runtime/host/FakeBrowserForm.h"

#include <gtest/gtest.h>

using namespace vantorel;

// The rule holds for every form, not only the engine's: a text reaches the page only when it is exactly one valid
// JSON value.
TEST(BrowserFormInterfaceTest, OnlyValidJsonReachesThePage) {
  const struct {
    const char *Text;
    bool Delivered;
  } cases[] = {
      {R"({"uuid": "1", "success": true, "data": [1, "a\"b"]})", true},
      {R"(["a", null])", true},
      {R"("text")", true},
      {"12.5", true},
      {"", false},
      {R"({"uuid": "1")", false},
      {"{} {}", false},
      {"{'uuid': 1}", false},
      {"undefined", false},
      {"alert(1)", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    test::TFakeBrowserForm form;
    IBrowserForm &asSeenByTheBridge = form;
    asSeenByTheBridge.PostWebMessageAsJson(QString::fromUtf8(c.Text));
    EXPECT_EQ(form.Posted, c.Delivered ? QStringList{QString::fromUtf8(c.Text)} : QStringList{});
  }
}
