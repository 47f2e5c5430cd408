/*
 * Declares middleValue() and also passes floor.h on to its includers.
 */
#pragma once

#include "floor/floor.h"

int middleValue();
