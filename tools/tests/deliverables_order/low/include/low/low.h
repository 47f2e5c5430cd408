/*
 * Declares Low(), the int source that High() and Mid() call.
 */
#pragma once
int Low();
