/*
 * Gives the function pointer type for functions taking nothing and returning int.
 */
#pragma once
typedef int (*PlugFn)();
