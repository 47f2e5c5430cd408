#include <cstdio>

int wmain(int, wchar_t**) {
  std::fputs("usage: kxc compile FILE [--options N]\n", stderr);
  return 2;
}
