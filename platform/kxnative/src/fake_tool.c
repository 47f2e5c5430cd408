/* The command-line tools of the outside toolchain as the build starts them (cl, lib, link,
 * cvpack): each prints its arguments, one a line, and ends with 0. */
#include <stdio.h>

int main(int argc, char** argv) {
  int i;
  for (i = 0; i < argc; ++i) printf("argv[%d]=%s\n", i, argv[i]);
  return 0;
}
