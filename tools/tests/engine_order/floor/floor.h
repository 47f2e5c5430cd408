// The lowest folder: includes nothing of the tree.
#pragma once

int floorValue();
