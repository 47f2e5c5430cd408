// Climbs: a middle file that includes an upper header.
#include "middle/middle.h"

#include "upper/upper.h"
