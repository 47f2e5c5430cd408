// What the script-callable exports share: the integer result, the readers of their
// arguments that tell a missing or null argument (the export then answers 0 and sets
// nothing), and the profile store each call makes for itself.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_string.h"
#include "kxprofiles.h"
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

// The next argument as text: null when it is missing or null.
inline const wchar_t* ArgText(RtCallContext* call) {
  int isNull = 0;
  const wchar_t* text = RtArgString(call, &isNull);
  return isNull ? nullptr : text;
}

// The next argument as a window: null when it is missing, null or 0.
inline HWND ArgWindow(RtCallContext* call) {
  int isNull = 0;
  const int32_t value = RtArgLong(call, &isNull);
  return isNull ? nullptr : reinterpret_cast<HWND>(static_cast<intptr_t>(value));
}

// The next argument as text, then `count` variables (all read whatever they are): false
// when the text or a variable is missing or null.
inline bool ArgTextAndVariables(RtCallContext* call, const wchar_t** text, RtValue** variables, int count) {
  *text = ArgText(call);
  bool all = *text != nullptr;
  for (int i = 0; i < count; ++i)
    if (!(variables[i] = ArgVariable(call))) all = false;
  return all;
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

// A profile store of one call: made by `kMake` (null when it could not be), released at
// the end of the call.
template <class Manager, Manager* (*kMake)()>
struct CallStore {
  Manager* manager = kMake();
  CallStore() = default;
  ~CallStore() {
    if (manager) manager->Release();
  }
  CallStore(const CallStore&) = delete;
  CallStore& operator=(const CallStore&) = delete;
};

// The names of a store (null or failing: none).
template <class Manager>
std::vector<std::wstring> StoredNames(Manager* manager) {
  std::vector<std::wstring> names;
  IKcEnumUnknown* list = nullptr;
  if (manager && SUCCEEDED(manager->GetProfileNames(&list)) && list) {
    names = ListTexts(list);
    list->Release();
  }
  return names;
}

// Opens the store's profile of the name and hands it to `read` (then releases it); the
// call's result is 0 when it opened, else -1.
template <class Manager, class Read>
void ReadProfileResult(RtCallContext* call, Manager* manager, const wchar_t* name, Read read) {
  int result = -1;
  IKX_Profile* profile = nullptr;
  if (manager && SUCCEEDED(manager->OpenProfile(name, &profile)) && profile) {
    result = 0;
    read(profile);
    profile->Release();
  }
  SetIntResult(call, result);
}

// Sets the variable to the store's most recently used name and the call's result to 0;
// -1 (the variable untouched) when the store is null or holds no such name.
template <class Manager>
void SetMRUResult(RtCallContext* call, Manager* manager, RtValue* variable) {
  int result = -1;
  IKcString* name = nullptr;
  if (manager && SUCCEEDED(manager->GetMRUProfile(&name)) && name) {
    RtSetRefString(call, variable, TakeText(name).c_str(), 0);
    result = 0;
  }
  SetIntResult(call, result);
}

}  // namespace kxsrv
