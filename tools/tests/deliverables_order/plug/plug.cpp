/*
 * Returns the constant 2 from a function whose signature fits PlugFn.
 */
#include "mid/plug_face.h"
int Plug() { return 2; }
