// The frame of the script-callable functions: results, by-reference strings and
// string arrays in the forms the run-time reads them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"

#define KXDV_SCRIPT(name) extern "C" int __stdcall name(RtCallContext* call, int count)

namespace kxdv {

inline void ReturnInt(RtCallContext* call, int value, bool isNull) {
  RtValue item{};
  item.value.number = static_cast<int16_t>(value);
  item.info = static_cast<uint16_t>(RT_INFO_NUMBER | (isNull ? RT_VALUE_NULL : 0));
  item.type = RT_T_INT;
  RtSetReturnValue(call, &item);
}

inline void ReturnLong(RtCallContext* call, int32_t value, bool isNull) {
  RtValue item{};
  item.value.number = value;
  item.info = static_cast<uint16_t>(RT_INFO_LONG | (isNull ? RT_VALUE_NULL : 0));
  item.type = RT_T_LONG;
  RtSetReturnValue(call, &item);
}

inline void ReturnBoolean(RtCallContext* call, bool value, bool isNull) {
  RtValue item{};
  item.value.number = value ? 1 : 0;
  item.info = static_cast<uint16_t>(RT_INFO_NUMBER | (isNull ? RT_VALUE_NULL : 0));
  item.type = RT_T_BOOLEAN;
  RtSetReturnValue(call, &item);
}

// A pool copy of the text; a null text (or no memory) gives the null string.
inline void ReturnString(RtCallContext* call, const wchar_t* text, bool isNull) {
  RtValue item{};
  item.value.text = text ? RtCallStrDup(call, text) : nullptr;
  const bool none = isNull || !item.value.text;
  item.info = static_cast<uint16_t>(RT_INFO_STRING | (none ? RT_VALUE_NULL : 0));
  item.type = RT_T_STRING;
  RtSetReturnValue(call, &item);
}

// The variable was null when the caller passed it.
inline bool RefNull(const RtValue* variable) { return !variable || (variable->info & RT_VALUE_NULL); }

inline void SetRefString(RtCallContext* call, RtValue* variable, const wchar_t* text) {
  if (variable) RtSetRefString(call, variable, text, 0);
}

// A string array of the texts assigned to the variable.
inline bool SetRefArray(RtCallContext* call, RtValue* variable, const std::vector<std::wstring>& texts) {
  RtArray* array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
  if (!array) return false;
  for (size_t i = 0; i < texts.size(); ++i) {
    RtValue* slot = RtArraySlot(call, array, static_cast<int>(i));
    if (!slot) return false;
    slot->value.text = RtCallStrDup(call, texts[i].c_str());
    slot->info = RT_INFO_STRING;
    slot->type = RT_T_STRING;
  }
  return variable ? RtSetRefArray(call, variable, array, 0, 0) != 0 : false;
}

// The texts of a string array argument (a null element reads as ""); a null array
// gives none.
inline std::vector<std::wstring> ArrayTexts(const RtArray* array) {
  std::vector<std::wstring> texts;
  const int n = RtArrayElements(array);
  for (int i = 1; i <= n; ++i) {
    const RtValue* element = RtArrayElementAt(array, i);
    const bool none = !element || (element->info & RT_VALUE_NULL) || !element->value.text;
    texts.push_back(none ? std::wstring() : std::wstring(element->value.text));
  }
  return texts;
}

// Splits at ";" without the empty pieces.
inline std::vector<std::wstring> SplitList(const std::wstring& text) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(L';', start);
    if (end == std::wstring::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// A function of a module of this product loaded by full path from kxdevcore's folder;
// the module stays loaded. Null when the module or the function is missing.
FARPROC ProductFunction(const wchar_t* module, const char* function, HMODULE* loaded = nullptr);

// Deletes the subkey (its "\\" and "/" made "$") of the key `keyName` of the IDE's
// settings store `store`, the key opened with `access`; nothing when any is missing.
void DeleteSettingsSubkey(int store, const wchar_t* keyName, unsigned long access, std::wstring subkey);

}  // namespace kxdv
