// Climbs sideways: a folder of the same level is not below.
#include "upper/upper.h"
