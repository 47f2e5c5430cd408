/*
 * Supplies the constant 1 that High() returns and Mid() adds to.
 */
#include "low/low.h"
int Low() { return 1; }
