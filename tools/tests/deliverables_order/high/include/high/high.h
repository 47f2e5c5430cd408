/*
 * Declares High(), so callers need no header from the low folder.
 */
#pragma once
int High();
