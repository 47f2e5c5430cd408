// The library painter's prototype formatter that the generators call (kxlibrary.dll).
#pragma once

#include <stdint.h>
#include <wchar.h>

#include "kxruntime/rt_meta.h"

// Room of the formatter's buffer, in characters (8000 bytes).
#define PL_FORMAT_FUNCTION_ROOM 4000

// Writes the prototype text of a function into `buffer` (room for PL_FORMAT_FUNCTION_ROOM
// characters, the terminator counted; a longer text is cut there): the name, " (", a blank
// when there are arguments, the arguments ", "-separated (each "..." for a variable
// argument list (pass mode 2), else "ref " for by reference or "readonly " for read-only,
// the type, a blank, the name and for an array its bounds text), " )", and, when the return
// type is given and is not the run-time's no-value marker (U+0001 first), two blanks,
// "returns " and the return type. `context` (the caller's context record) is not read; the
// argument records are only read.
extern "C" void PL_UtilFormatFunction(void* context, wchar_t* buffer, const wchar_t* name, uint32_t argCount,
                                      const RtPrototypeArg* args, const wchar_t* returnType);
