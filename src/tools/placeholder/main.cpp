// Placeholder for the runtime stub: it only says what it is.
#include <cstdio>

int main() {
  std::puts("Vantorel runtime placeholder");
  return 0;
}
