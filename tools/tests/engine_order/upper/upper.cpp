/*
 * Sums the lower values, 2 + 1 + 2 = 5, and defines floorTwice(), which floor.h declares.
 */
#include "floor/floor.h"
#include "middle/middle.h"
#include "upper/upper.h"

int upperValue() { return middleValue() + floorValue() + floorInline(); }

int floorTwice(int value) { return 2 * value; }
