#include <cstdio>

int main() {
  std::fputs("jouons nous ensemble ? \n", stdout);
  return 0;
}
