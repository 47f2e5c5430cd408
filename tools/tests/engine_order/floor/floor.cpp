/*
 * Supplies the constant 1 on which middleValue() and upperValue() build.
 */
#include "floor/floor.h"

int floorValue() { return 1; }
