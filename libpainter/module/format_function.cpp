// The prototype text of a function as the generators' pages list it.
#include <windows.h>

#include <string>

#include "kxlibrary/kxlibformat.h"

// Two arguments give "f ( ref long a, string b )  returns int", none gives "f ( )". The buffer
// must hold PL_FORMAT_FUNCTION_ROOM characters; longer text is cut to leave room for the
// terminator.
extern "C" void PL_UtilFormatFunction(void*, wchar_t* buffer, const wchar_t* name, uint32_t argCount,
                                      const RtPrototypeArg* args, const wchar_t* returnType) {
  if (!buffer) return;
  // Emptied first, so that the caller finds an empty string if building the text throws.
  buffer[0] = 0;
  std::wstring text;
  try {
    text = name ? name : L"";
    text += L" (";
    if (argCount && args) text += L" ";
    for (uint32_t i = 0; args && i < argCount; ++i) {
      const RtPrototypeArg& a = args[i];
      if (i) text += L", ";
      if (a.pass_mode == 2) {
        text += L"...";
        continue;
      }
      if (a.pass_mode == 1) text += L"ref ";
      else if (a.pass_mode == 3) text += L"readonly ";
      text += a.type ? a.type : L"";
      text += L" ";
      text += a.name ? a.name : L"";
      if (a.is_array && a.bounds) text += a.bounds;
    }
    text += L" )";
    // A return type whose first character has the value 1 counts as none, like a null or empty
    // one.
    if (returnType && *returnType && *returnType != 1) {
      text += L"  returns ";
      text += returnType;
    }
  } catch (...) {
    return;
  }
  const size_t n = text.size() < PL_FORMAT_FUNCTION_ROOM - 1 ? text.size() : PL_FORMAT_FUNCTION_ROOM - 1;
  text.copy(buffer, n);
  buffer[n] = 0;
}
