// The lowest folder: includes nothing of the tree.
#pragma once

int floorValue();
// Defined by upper/upper.cpp: a floor declaration defined above the floor.
int floorTwice(int value);
// Inline: defined in every object that uses it.
inline int floorInline() { return 2; }
