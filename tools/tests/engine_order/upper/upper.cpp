#include "floor/floor.h"
#include "middle/middle.h"

int upperValue() { return middleValue() + floorValue(); }
