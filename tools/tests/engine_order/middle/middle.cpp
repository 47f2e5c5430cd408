/*
 * Adds one to floorValue(), so middleValue() returns 1 + 1 = 2.
 */
#include "middle/middle.h"

#include <stdint.h>

#include "floor/floor.h"

int middleValue() { return floorValue() + 1; }
