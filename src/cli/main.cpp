#include <cstdio>

int main() {
  std::puts("Vantorel command-line compiler");
  return 0;
}
