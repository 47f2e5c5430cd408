/*
 * Forwards middleValue() unchanged, reaching the floor only through the middle.
 */
#include "middle/middle.h"

int sideValue() { return middleValue(); }
