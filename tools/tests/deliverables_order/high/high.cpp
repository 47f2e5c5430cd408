/*
 * Passes through the value of Low(), so High() returns 1.
 */
#include "high/high.h"
#include "low/low.h"
#include "include/low/low_internal.h"
int High() { return Low(); }
