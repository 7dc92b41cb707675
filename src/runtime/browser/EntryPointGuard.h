#pragma once

#include <QString>

#include <exception>
#include <type_traits>

namespace vantorel {

// Runs the body of one of the module's entry points so that no exception crosses into the program that loaded the
// module (it would end that program without a word): an exception gives the failed result and its reason.
template <class TBody>
std::invoke_result_t<TBody> GuardEntryPoint(TBody body, std::invoke_result_t<TBody> failed, QString &errorText) {
  try {
    return body();
  } catch (const std::exception &error) {
    errorText = QString::fromLocal8Bit(error.what());
  } catch (...) {
    errorText = QStringLiteral("Unknown exception");
  }
  return failed;
}

} // namespace vantorel
