#pragma once

namespace vantorel::platform {

// A system service that tests stand in for. T declares `static T &System()` (the real one, defined
// in its _linux.cpp); callers always go through Current(). Main thread only.
template <class T> class TReplaceable {
public:
  static T &Current() { return Replacement ? *Replacement : T::System(); }

  // Puts a stand-in in place for the life of this object; the previous one comes back after it.
  class TScopedReplacement {
  public:
    explicit TScopedReplacement(T &standIn) : FPrevious(Replacement) { Replacement = &standIn; }
    ~TScopedReplacement() { Replacement = FPrevious; }
    TScopedReplacement(const TScopedReplacement &) = delete;
    TScopedReplacement &operator=(const TScopedReplacement &) = delete;

  private:
    T *FPrevious;
  };

protected:
  TReplaceable() = default;
  ~TReplaceable() = default;

private:
  static inline T *Replacement = nullptr;
};

} // namespace vantorel::platform
