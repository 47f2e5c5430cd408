// What the script-callable exports share: the integer result and the readers of their
// arguments that tell a missing or null argument (the export then answers 0 and sets
// nothing).
#pragma once

#include <string>
#include <vector>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_string.h"
#include "kxruntime/rt_call.h"

namespace kxsrv {

// Sets the call's integer result (flags 0x0500, type 1).
inline void SetIntResult(RtCallContext* call, int value) {
  RtValue result{};
  result.value.number = static_cast<int16_t>(value);
  result.info = RT_INFO_NUMBER;
  result.type = 1;
  RtSetReturnValue(call, &result);
}

// The next argument as the caller's variable: null when it is missing, not passed by
// reference, or the variable is null.
inline RtValue* ArgVariable(RtCallContext* call) {
  RtValue* variable = RtArgRef(call);
  return variable && !(variable->info & RT_VALUE_NULL) ? variable : nullptr;
}

// The text of a string object (empty for null), the object released.
inline std::wstring TakeText(IKcString* text) {
  std::wstring out;
  if (text) {
    const wchar_t* chars = nullptr;
    text->GetText(&chars);
    if (chars) out = chars;
    text->Release();
  }
  return out;
}

// The texts of an enumerator of string objects, in its order (items of another kind are
// skipped).
inline std::vector<std::wstring> ListTexts(IKcEnumUnknown* list) {
  std::vector<std::wstring> texts;
  IUnknown* item = nullptr;
  while (list && list->Next(1, &item, nullptr) == S_OK && item) {
    IKcString* text = nullptr;
    if (SUCCEEDED(item->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&text))) && text)
      texts.push_back(TakeText(text));
    item->Release();
    item = nullptr;
  }
  return texts;
}

// Assigns a new string array of the texts (pool copies, in order) to the variable.
inline bool AssignTexts(RtCallContext* call, RtValue* variable, const std::vector<std::wstring>& texts) {
  RtArray* array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
  if (!array) return false;
  for (size_t i = 0; i < texts.size(); ++i) {
    RtValue* slot = RtArraySlot(call, array, static_cast<int>(i));
    if (!slot) return false;
    slot->value.text = RtCallStrDup(call, texts[i].c_str());
    slot->info = RT_INFO_STRING;
    slot->type = 6;
  }
  return RtSetRefArray(call, variable, array, 0, 0) != 0;
}

}  // namespace kxsrv
