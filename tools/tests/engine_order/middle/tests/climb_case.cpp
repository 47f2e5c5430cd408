// A test climbs like any other file, through a relative path too.
#include "../../upper/upper.h"
