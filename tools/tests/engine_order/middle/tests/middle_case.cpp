/*
 * Turns a comparison of middleValue() into the exit code, 0 on equality.
 */
#include "../middle.h"

int main() { return middleValue() == 1 ? 0 : 1; }
