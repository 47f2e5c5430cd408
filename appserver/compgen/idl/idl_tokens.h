// The readers of IDL declarations out of an existing IDL text: an attribute's type and name,
// and an operation's return type, name and arguments. They read the text between the
// positions given and leave it as it was. Each token found is a new text from KcNew that
// the caller frees with KcDelete; a token not found leaves its out value as it was.
#pragma once

#include <windows.h>

#include <cstdint>

// The type (the first word after white space, up to white space) and the name (the next
// word, up to white space or ";") of the declaration from `start` up to `end` (the ";",
// not read). KXG_FAIL for a null `start` or `end`, or `end` before `start`; else 0.
HRESULT KXOCGParseTypeAndName(const wchar_t* start, const wchar_t* end, wchar_t** name, wchar_t** type);

// A parameter: its mode (the first word: in, out, inout), then KXOCGParseTypeAndName of the
// rest up to `end` (its answer).
HRESULT KXOCGParseArgument(const wchar_t* start, const wchar_t* end, wchar_t** mode, wchar_t** name, wchar_t** type);

// An operation whose "(" stands at `open` and whose ";" at `declarationEnd`: the name is the
// word before the "(" (not reaching before `limit`), the return type the word before that;
// the arguments are counted between "(" and the first ")" after it (0 for only white
// space, else one more than the commas) and, with at least one, three arrays of that many
// texts (KcNew, zeroed; the caller frees each text and each array) receive each argument's
// mode, name and type. KXG_FAIL, with nothing set, for null positions, positions out of
// order, or no ")" before the ";"; else the last argument's answer, or 0.
HRESULT KXOCGParseOperation(const wchar_t* limit, const wchar_t* open, const wchar_t* declarationEnd,
                            wchar_t** returnType, wchar_t** name, int32_t* argumentCount, wchar_t*** modes,
                            wchar_t*** names, wchar_t*** types);
