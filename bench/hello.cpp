// The baseline: the cheapest C++ process that prints a line, linked statically.
#include <iostream>

int main() {
  std::cout << "hello\n";
  return 0;
}
