// Call contexts of script-callable native functions.
#include <windows.h>

#include <deque>
#include <memory>
#include <new>
#include <vector>

#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"

// Carries the arguments and result of one native call between its caller and the function called.
// The caller creates a context, pushes arguments, and afterwards reads the result and the
// by-reference arguments from it. The function takes its arguments front to back: the typed
// getters share one cursor, so they must be called in parameter order. Setters overwrite a
// variable in place. Strings are duplicated with the context's sub-pool and new arrays belong to
// the context, so RtCallDestroy has to come last.
struct RtArray {
  std::deque<RtValue> elements;  // stable addresses while it grows
};

struct RtCallContext {
  KCPOOL pool = nullptr;
  bool ownsPool = false;
  KCSUBPOOL sub = nullptr;
  uint32_t options = 0;
  // A deque, because RtCallPushArg hands out element addresses that must survive later pushes.
  std::deque<RtValue> args;
  // Parallel to args: the same index tells whether that argument was pushed by reference.
  std::vector<bool> byReference;
  // Index of the argument the next getter takes; it only moves forward.
  size_t next = 0;
  bool hasResult = false;
  RtValue result{};
  std::vector<std::unique_ptr<RtArray>> arrays;
};

namespace {

// Steps past a null argument too, so the getters after it stay aligned. Beyond the last argument
// the cursor stays put and isNull gets 1, just as for a null argument.
const RtValue* NextArg(RtCallContext* call, int* isNull) {
  const RtValue* item = call && call->next < call->args.size() ? &call->args[call->next] : nullptr;
  if (call && item) ++call->next;
  if (isNull) *isNull = !item || (item->info & RT_VALUE_NULL) ? 1 : 0;
  return item && !(item->info & RT_VALUE_NULL) ? item : nullptr;
}

}  // namespace

RTAPI RtCallContext* RtCallCreate(RtSession* session) {
  auto* call = new (std::nothrow) RtCallContext;
  if (!call) return nullptr;
  call->pool = session ? RtSessionPool(session) : KcPoolCreate(0);
  // Without a session the context makes its own pool and must destroy it; a session's pool is only
  // borrowed.
  call->ownsPool = !session;
  if (!call->pool) {
    delete call;
    return nullptr;
  }
  call->sub = KcSubPoolOpen(call->pool);
  return call;
}

RTAPI void RtCallDestroy(RtCallContext* call) {
  if (!call) return;
  if (call->ownsPool) KcPoolDestroy(call->pool);
  else if (call->sub) KcSubPoolClose(call->pool, call->sub);
  delete call;
}

// Returns the new, zeroed slot for the caller to fill in.
RTAPI RtValue* RtCallPushArg(RtCallContext* call, int byReference) {
  if (!call) return nullptr;
  try {
    call->args.push_back(RtValue{});
    call->byReference.push_back(byReference != 0);
    return &call->args.back();
  } catch (...) {
    return nullptr;
  }
}

RTAPI int RtCallArgCount(RtCallContext* call) { return call ? static_cast<int>(call->args.size()) : 0; }

RTAPI RtValue* RtCallArgValue(RtCallContext* call, int index) {
  if (!call || index < 0 || static_cast<size_t>(index) >= call->args.size()) return nullptr;
  return &call->args[index];
}

RTAPI int RtCallArgIsReference(RtCallContext* call, int index) {
  return RtCallArgValue(call, index) && call->byReference[index] ? 1 : 0;
}

RTAPI const RtValue* RtCallResult(RtCallContext* call) { return call && call->hasResult ? &call->result : nullptr; }

RTAPI wchar_t* RtCallStrDup(RtCallContext* call, const wchar_t* text) {
  return call && text ? KcPoolStrDup(call->pool, text, call->sub) : nullptr;
}

RTAPI KCPOOL RtCallPool(RtCallContext* call) { return call ? call->pool : nullptr; }
RTAPI KCSUBPOOL RtCallSubPool(RtCallContext* call) { return call ? call->sub : nullptr; }
RTAPI uint32_t RtCallOptions(RtCallContext* call) { return call ? call->options : 0; }
RTAPI void RtSetCallOptions(RtCallContext* call, uint32_t options) {
  if (call) call->options = options;
}

RTAPI const wchar_t* RtArgString(RtCallContext* call, int* isNull) {
  const RtValue* item = NextArg(call, isNull);
  return item ? item->value.text : nullptr;
}

RTAPI int16_t RtArgInt(RtCallContext* call, int* isNull) {
  const RtValue* item = NextArg(call, isNull);
  // Keeps the low 16 bits: a stored 70000 comes back as 4464.
  return item ? static_cast<int16_t>(item->value.number) : 0;
}

RTAPI int32_t RtArgLong(RtCallContext* call, int* isNull) {
  const RtValue* item = NextArg(call, isNull);
  return item ? item->value.number : 0;
}

RTAPI uint32_t RtArgULong(RtCallContext* call, int* isNull) {
  const RtValue* item = NextArg(call, isNull);
  return item ? item->value.unsigned_number : 0;
}

// Null and false both return 0; only isNull tells them apart.
RTAPI int RtArgBoolean(RtCallContext* call, int* isNull) {
  const RtValue* item = NextArg(call, isNull);
  return item && item->value.number ? 1 : 0;
}

RTAPI RtArray* RtArgArray(RtCallContext* call, int* isNull) {
  const RtValue* item = NextArg(call, isNull);
  // An argument of another type gives nullptr although isNull is 0, and it is used up all the
  // same.
  return item && item->type == RT_T_ARRAY ? item->value.array : nullptr;
}

RTAPI uint32_t RtArgObject(RtCallContext* call, int* isNull) {
  const RtValue* item = NextArg(call, isNull);
  // Strings and arrays hold pointers in the value, so they give 0 instead of a number read from
  // one.
  return item && item->type != RT_T_STRING && item->type != RT_T_ARRAY ? item->value.unsigned_number : 0;
}

// Shares the getters' cursor and uses up a by-value argument as well, returning nullptr for it.
// The null flag is not looked at, so a variable that is null now can still be set.
RTAPI RtValue* RtArgRef(RtCallContext* call) {
  if (!call || call->next >= call->args.size()) return nullptr;
  const size_t index = call->next++;
  return call->byReference[index] ? &call->args[index] : nullptr;
}

RTAPI void RtSetReturnValue(RtCallContext* call, const RtValue* value) {
  if (!call || !value) return;
  call->result = *value;
  call->hasResult = true;
}

RTAPI int RtSetRefString(RtCallContext* call, RtValue* variable, const wchar_t* text, int) {
  if (!call || !variable) return 0;
  // Copied before the variable is touched: if the copy fails, the old value stays whole. A null
  // text is no failure; it stores a null string and returns 1.
  wchar_t* copy = text ? RtCallStrDup(call, text) : nullptr;
  if (text && !copy) return 0;
  variable->value.text = copy;
  variable->type = RT_T_STRING;
  variable->info = static_cast<uint16_t>(RT_INFO_STRING | (copy ? 0 : RT_VALUE_NULL));
  return 1;
}

RTAPI int RtSetRefInt(RtCallContext* call, RtValue* variable, int16_t value) {
  if (!call || !variable) return 0;
  variable->value.number = value;
  variable->type = RT_T_INT;
  variable->info = RT_INFO_NUMBER;
  return 1;
}

RTAPI int RtSetRefLong(RtCallContext* call, RtValue* variable, int32_t value) {
  if (!call || !variable) return 0;
  variable->value.number = value;
  variable->type = RT_T_LONG;
  variable->info = RT_INFO_LONG;
  return 1;
}

RTAPI int RtSetRefBoolean(RtCallContext* call, RtValue* variable, int value) {
  if (!call || !variable) return 0;
  variable->value.number = value ? 1 : 0;
  variable->type = RT_T_BOOLEAN;
  variable->info = RT_INFO_NUMBER;
  return 1;
}

// Stores the pointer, not the elements, so the array must live as long as the variable is read.
RTAPI int RtSetRefArray(RtCallContext* call, RtValue* variable, RtArray* array, int, int) {
  if (!call || !variable || !array) return 0;
  variable->value.array = array;
  variable->type = RT_T_ARRAY;
  variable->info = RT_INFO_ARRAY;
  return 1;
}

// The context keeps ownership and frees the array in RtCallDestroy. The pointer stays valid while
// more arrays are added, since the vector moves only the owning pointers.
RTAPI RtArray* RtNewArray(RtCallContext* call, uint32_t, int) {
  if (!call) return nullptr;
  try {
    call->arrays.push_back(std::make_unique<RtArray>());
    return call->arrays.back().get();
  } catch (...) {
    return nullptr;
  }
}

RTAPI int RtArrayElements(const RtArray* array) { return array ? static_cast<int>(array->elements.size()) : 0; }

// Counts from 1, whereas RtArraySlot counts from 0: what was written to slot 0 is read here as
// index 1.
RTAPI const RtValue* RtArrayElementAt(const RtArray* array, int index) {
  if (!array || index < 1 || static_cast<size_t>(index) > array->elements.size()) return nullptr;
  return &array->elements[index - 1];
}

RTAPI RtValue* RtArraySlot(RtCallContext* call, RtArray* array, int index) {
  // The upper bound, 1048575, limits how far one index can make the array grow.
  if (!call || !array || index < 0 || index > 0xFFFFF) return nullptr;
  try {
    // Fills the gap with null strings: slot 3 of an empty array appends four elements and returns
    // the last.
    while (array->elements.size() <= static_cast<size_t>(index)) {
      RtValue empty{};
      empty.info = RT_INFO_STRING | RT_VALUE_NULL;
      empty.type = RT_T_STRING;
      array->elements.push_back(empty);
    }
    return &array->elements[index];
  } catch (...) {
    return nullptr;
  }
}
