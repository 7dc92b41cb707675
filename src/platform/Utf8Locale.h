#pragma once

namespace vantorel::platform {

// The toolkit needs a character set of UTF-8 and, when the environment names none (LANG unset, or C), switches
// to one itself with a notice on standard error, which then stands in every message a program writes there (the
// icon tool's reason among them). Each program chooses it before its application object: the same run and the
// same output with LANG unset, C or C.UTF-8, and the programs it starts inherit the choice.
void ChooseUtf8Locale();

} // namespace vantorel::platform
