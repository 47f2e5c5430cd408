/*
 * Declares upperValue() alone; floorTwice(), defined beside it, is declared in floor.h.
 */
#pragma once

int upperValue();
