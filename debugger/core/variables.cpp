// Variable views: scalars, arrays, objects, shared headers, instantiated types and
// evaluated expressions, with the value text rules.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_format.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "core.h"

namespace kxdbg {

wchar_t* PoolCopy(RtSession* session, const wchar_t* text) {
  return text && session ? KcPoolStrDup(RtSessionPool(session), text, RtSessionSubPool(session)) : nullptr;
}

void PoolFree(RtSession* session, const void* text) {
  if (text && session) KcPoolFree(RtSessionPool(session), const_cast<void*>(text));
}

int CompareNoCase(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return a == b ? 0 : 1;
  for (; *a && *b; ++a, ++b) {
    const wint_t x = std::towlower(*a), y = std::towlower(*b);
    if (x != y) return x < y ? -1 : 1;
  }
  return *a == *b ? 0 : (*a ? 1 : -1);
}

std::wstring ElementLabel(int32_t dims, const int32_t* pairs, int32_t index) {
  std::wstring text = L"[";
  int32_t rest = index;
  for (int32_t d = 0; d < dims; ++d) {
    const int32_t lower = pairs[d * 2 + 1], extent = pairs[d * 2] - lower + 1;
    const int32_t value = (extent > 0 ? rest % extent : 0) + lower;
    if (extent > 0) rest /= extent;
    const std::wstring part = (d ? L", " : L"") + std::to_wstring(value);
    if (text.size() + part.size() + 2 > 128) break;
    text += part;
  }
  return text + L"]";
}

namespace {

bool IsObjectReference(const RtValueItem& item) {
  const uint32_t cls = RT_VI_CLASS(item.info);
  return item.type >= 0x4000 && (cls == 3 || cls == 4);
}

RtValueItem Allocated(RtSession* rt, const void* data, size_t bytes, uint16_t info, uint16_t type) {
  void* block = KcPoolAlloc(RtSessionPool(rt), bytes, RtSessionSubPool(rt));
  if (!block) return RtValueItem{0, RT_VI_NULL, 0};
  std::memcpy(block, data, bytes);
  return RtValueItem{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)), info, type};
}

// A number in the user's locale rewritten to plain form: its decimal separator becomes
// ".", its grouping separators go.
std::wstring PlainNumber(const wchar_t* text) {
  wchar_t decimal[8] = L".", grouping[8] = L",";
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, grouping, 8);
  std::wstring out;
  for (const wchar_t* p = text; *p; ++p) {
    if (*p == decimal[0]) out += L'.';
    else if (*p == grouping[0] && grouping[0] != decimal[0]) continue;
    else out += *p;
  }
  return out;
}

// The value text of an accepted text for a type code; false when refused.
bool ItemFromText(RtSession* rt, uint16_t type, const wchar_t* text, RtValueItem& item) {
  switch (type) {
    case 1:
    case 2:
    case 5:
    case 9:
    case 10:
    case 21: {
      if ((type == 9 || type == 10) && std::wcschr(text, L'-')) return false;
      KcDecimal value{};
      if (KcDecFromText(&value, text) != KC_DEC_OK) return false;
      item = Allocated(rt, &value, sizeof value, 0x0d00, 5);
      return true;
    }
    case 3:
    case 4: {
      const std::wstring plain = PlainNumber(text);
      wchar_t* end = nullptr;
      double value = std::wcstod(plain.c_str(), &end);
      if (end == plain.c_str()) value = 0;
      item = Allocated(rt, &value, sizeof value, 0x0d00, 4);
      return true;
    }
    case 6: {
      const wchar_t* copy = PoolCopy(rt, text);
      if (!copy) return false;
      item = RtValueItem{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)), 0x0d00, 6};
      return true;
    }
    case 7:
      if (std::wcscmp(text, L"1") == 0 || CompareNoCase(text, L"true") == 0) item = RtValueItem{1, 0x0500, 7};
      else if (std::wcscmp(text, L"0") == 0 || CompareNoCase(text, L"false") == 0) item = RtValueItem{0, 0x0500, 7};
      else return false;
      return true;
    case 12:
    case 13:
    case 14: {
      KcDateTime value{};
      const int kind = type == 12 ? KC_DT_KIND_DATE : type == 13 ? KC_DT_KIND_TIME : KC_DT_KIND_DATETIME;
      if (KcDateTimeParse(&value, text, kind) != KC_DT_OK) return false;
      item = Allocated(rt, &value, sizeof value, 0x0d00, type);
      return true;
    }
    case 18:
      item = RtValueItem{static_cast<uint32_t>(text[0]), 0x0500, 18};
      return true;
    case 19: {
      const long long value = std::wcstoll(text, nullptr, 10);
      item = RtValueItem{static_cast<uint32_t>(value), 0x1900, 19};
      return true;
    }
    case 20: {
      const long long value = std::wcstoll(text, nullptr, 10);
      item = Allocated(rt, &value, sizeof value, 0x0d00, 20);
      return true;
    }
    default:
      return false;
  }
}

// The call frame of a method call on an owner: its class, the owner, 0, 0.
struct CallFrame {
  uint32_t classHandle, owner, a, b;
};

int32_t IndirectCount(RtSession* rt, const VarRecord& v, const RtValueItem* item) {
  if (!v.rt.countFn) {
    RtBoundsRecord* bounds = item ? RtArrayBounds(rt, item) : nullptr;
    if (!bounds) return 0;
    int32_t count = 1;
    for (int32_t d = 0; d < bounds->dims; ++d) {
      const int32_t extent = bounds->pairs[d * 2] - bounds->pairs[d * 2 + 1] + 1;
      count *= extent < 0 ? 0 : extent;
    }
    RtSessionFree(rt, bounds);
    return count;
  }
  const CallFrame frame{RtObjectClass(rt, v.owner), v.owner, 0, 0};
  if (!RtInvokeMethod(rt, v.rt.countFn, frame.classHandle, frame.owner, frame.a, frame.b, nullptr, 0, 0, 1)) return 0;
  const RtValueItem* result = RtDebugCallResult(rt);
  return result ? static_cast<int32_t>(result->value) : 0;
}

}  // namespace

// ---- VariableBase.

template <class I>
VariableBase<I>::VariableBase(CKXX_DebugSession* session, const RtDebugVariable& record, uint32_t owner, int scope,
                              int origin) {
  v_.rt = record;
  v_.session = session;
  v_.owner = owner;
  v_.scope = scope;
  v_.origin = origin;
  RtSession* rt = session->Rt();
  v_.rt.name = PoolCopy(rt, record.name);
  v_.rt.message = PoolCopy(rt, record.message);
}

template <class I>
VariableBase<I>::~VariableBase() {
  RtSession* rt = Rt();
  PoolFree(rt, v_.rt.name);
  PoolFree(rt, v_.rt.message);
  PoolFree(rt, v_.display);
  PoolFree(rt, v_.text);
}

template <class I>
IKXX_DebugSession* VariableBase<I>::GetSession() {
  return v_.session;
}

template <class I>
RtSession* VariableBase<I>::Rt() const {
  return v_.session->Rt();
}

template <class I>
void VariableBase<I>::SetDisplayName(const wchar_t* name) {
  PoolFree(Rt(), v_.display);
  v_.display = PoolCopy(Rt(), name);
}

template <class I>
const RtValueItem* VariableBase<I>::Item() {
  if (v_.rt.flags & 2) return RtVariableValueItem(Rt(), v_.owner, &v_.rt);
  return &v_.rt.item;
}

template <class I>
IKXX_Type* VariableBase<I>::GetType() {
  return v_.session->TypeOf(v_.rt.classHandle);
}

template <class I>
IKXX_Type* VariableBase<I>::GetDeclaringType() {
  if (v_.scope != KXX_SCOPE_SHARED || v_.origin != KXX_ORIGIN_DIRECT) return nullptr;
  RtSession* rt = Rt();
  RtSetErrorWord(rt, 0);
  const uint32_t groupId = RT_HANDLE_GROUP(v_.rt.classHandle);
  RtClassGroup* holder = groupId == 0xFFFF ? nullptr : RtGetClassGroup(rt, groupId);
  if (!holder) return nullptr;
  const uint32_t cls = RtFindVariable(rt, &holder, RT_HANDLE_CLASS(v_.rt.classHandle));
  if (!holder || cls == RT_NO_ENTRY) return nullptr;
  return v_.session->TypeOf(RT_CLASS_HANDLE(RtGroupId(holder), cls));
}

template <class I>
const wchar_t* VariableBase<I>::GetValueText() {
  if (v_.text) return v_.text;
  RtSession* rt = Rt();
  std::wstring text;
  bool none = false;
  const RtValueItem* item = &v_.rt.item;
  bool array = (v_.rt.item.info & RT_VI_ARRAY) != 0;
  if (v_.rt.item.info & RT_VI_NULL) {
    text = L"null";
  } else {
    if (v_.rt.flags & 2) {
      item = RtVariableValueItem(rt, v_.owner, &v_.rt);
      if (!item) return nullptr;
      array = array || (item->info & RT_VI_ARRAY);
    }
    if (item->info & RT_VI_NULL) {
      text = L"null";
    } else if (array) {
      if (v_.rt.flags & 2) {
        wchar_t shown[32];
        swprintf(shown, 32, L"[%d]", IndirectCount(rt, v_, item));
        text = shown;
      } else {
        RtBoundsRecord* bounds = RtArrayBounds(rt, item);
        text = L" [";
        for (int32_t d = 0; bounds && d < bounds->dims; ++d) {
          const std::wstring number = std::to_wstring(bounds->pairs[d * 2] - bounds->pairs[d * 2 + 1] + 1);
          const std::wstring part = (d ? L", " : L"") + number;
          if (text.size() + part.size() + 1 > 129) break;
          text += part;
        }
        text += L"]";
        RtSessionFree(rt, bounds);
      }
    } else if (IsObjectReference(v_.rt.item)) {
      none = true;
    } else if (item->type == 13) {
      wchar_t compiled[64] = L"", shown[128] = L"";
      KcFormatCompileDateTime(compiled, L"h:mm:ss.ffffff", 64);
      const auto* value = static_cast<const KcDateTime*>(RtValueDataPtr(rt, item));
      KcFormatDateTime(shown, 128, compiled, value, value ? 0 : KC_FORMAT_NULL);
      text = shown;
    } else if (item->type == 6) {
      const auto* data = static_cast<const wchar_t*>(RtValueDataPtr(rt, item));
      if (!data) {
        text = L"null";
      } else {
        const size_t length = std::wcslen(data);
        if (length + 2 > 128) text = L"\"" + std::wstring(data, 120) + L"\"(more)";
        else text = L"\"" + std::wstring(data) + L"\"";
      }
    } else {
      wchar_t shown[128] = L"";
      if (RtFormatValue(rt, item, shown, 128)) {
        text = shown;
      } else if (v_.rt.message) {
        text = std::wstring(v_.rt.message).substr(0, 128) + L"!";
      } else {
        none = true;
      }
    }
  }
  if (none) return nullptr;
  v_.text = PoolCopy(rt, text.c_str());
  return v_.text;
}

template class VariableBase<IKXX_SimpleVariable>;
template class VariableBase<IKXX_ArrayVariable>;
template class VariableBase<IKXX_ObjectVariable>;

IKXX_Variable* MakeVariable(CKXX_DebugSession* session, const RtDebugVariable& record, uint32_t owner, int scope,
                            int origin, const wchar_t* display) {
  const RtValueItem* item = &record.item;
  if (record.flags & 2) item = RtVariableValueItem(session->Rt(), owner, &record);
  if (!item) item = &record.item;
  IKXX_Variable* made = nullptr;
  if (item->info & RT_VI_ARRAY) {
    auto* v = Make<CKXX_ArrayVariable>(session, record, owner, scope, origin);
    if (v && display) v->SetDisplayName(display);
    made = v;
  } else if (IsObjectReference(*item)) {
    auto* v = Make<CKXX_ObjectVariable>(session, record, owner, scope, origin);
    if (v && display) v->SetDisplayName(display);
    made = v;
  } else {
    auto* v = Make<CKXX_SimpleVariable>(session, record, owner, scope, origin);
    if (v && display) v->SetDisplayName(display);
    made = v;
  }
  return made;
}

// ---- Simple variables.

int CKXX_SimpleVariable::CanModify() {
  if (IsConstant()) return 0;
  if (v_.origin == KXX_ORIGIN_MEMBER && (v_.rt.flags & 2) && !v_.rt.storeName) return 0;
  if (v_.rt.message) return 0;
  if (v_.rt.item.type == 11) return 0;
  return 1;
}

int CKXX_SimpleVariable::SetValue(const wchar_t* text) {
  if (!text || !CanModify()) return -1;
  RtValueItem item{};
  if (!ItemFromText(Rt(), v_.rt.item.type, text, item)) return -1;
  return StoreItem(item);
}

int CKXX_SimpleVariable::SetNull() {
  if (!CanModify()) return -1;
  return StoreItem(RtValueItem{0, RT_VI_NULL, 0});
}

int CKXX_SimpleVariable::StoreItem(const RtValueItem& value) {
  RtSession* rt = Rt();
  RtValueItem item = value;
  const uint32_t group = RT_HANDLE_GROUP(v_.rt.classHandle);
  switch (v_.origin) {
    case KXX_ORIGIN_DIRECT:
      if (v_.scope == KXX_SCOPE_LOCAL) RtAssignLocal(rt, v_.rt.id, &item);
      else RtAssignGroupVariable(rt, v_.rt.storage ? v_.rt.container : group, v_.rt.id, &item);
      break;
    case KXX_ORIGIN_ELEMENT:
      if (v_.scope == KXX_SCOPE_LOCAL) RtAssignLocalElement(rt, v_.rt.id, v_.rt.elementIndex, &item);
      else if (v_.scope == KXX_SCOPE_SHARED)
        RtAssignSharedElement(rt, v_.rt.container, v_.rt.id, v_.rt.elementIndex, &item);
      else RtAssignMemberElement(rt, v_.owner, v_.rt.id, v_.rt.elementIndex, &item);
      break;
    case KXX_ORIGIN_MEMBER:
    case KXX_ORIGIN_SPECIAL:
      if (v_.rt.flags & 2) {
        const CallFrame frame{RtObjectClass(rt, v_.owner), v_.owner, 0, 0};
        RtInvokeMethod(rt, v_.rt.storeName, frame.classHandle, frame.owner, frame.a, frame.b, &item, 1, 0, 0);
      } else {
        RtAssignInstanceVariable(rt, v_.owner, v_.rt.id, &item);
      }
      RtMemberChanged(rt, v_.owner, v_.rt.id, 0);
      break;
    default:
      break;
  }
  return 0;
}

const wchar_t* CKXX_SimpleVariable::GetStringData() {
  const RtValueItem* item = Item();
  return item && item->type == 6 && !(item->info & RT_VI_NULL)
             ? reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(item->value))
             : nullptr;
}

// ---- Arrays.

CKXX_ArrayVariable::~CKXX_ArrayVariable() {
  for (IKXX_Variable* child : children_) child->Destroy(1);
}

int32_t CKXX_ArrayVariable::GetDimensionCount() {
  if (IsNull()) return 0;
  if (v_.rt.flags & 2) return 1;
  RtBoundsRecord* bounds = RtArrayBounds(Rt(), &v_.rt.item);
  const int32_t dims = bounds ? bounds->dims : 0;
  RtSessionFree(Rt(), bounds);
  return dims;
}

int32_t CKXX_ArrayVariable::Bound(int32_t dimension, bool upper) {
  if (IsNull() || dimension < 0 || dimension >= GetDimensionCount()) return 0;
  if (v_.rt.flags & 2) return upper ? IndirectCount(Rt(), v_, Item()) : 1;
  RtBoundsRecord* bounds = RtArrayBounds(Rt(), &v_.rt.item);
  const int32_t value = bounds ? bounds->pairs[dimension * 2 + (upper ? 0 : 1)] : 0;
  RtSessionFree(Rt(), bounds);
  return value;
}

int32_t CKXX_ArrayVariable::GetLowerBound(int32_t dimension) { return Bound(dimension, false); }
int32_t CKXX_ArrayVariable::GetUpperBound(int32_t dimension) { return Bound(dimension, true); }

int32_t CKXX_ArrayVariable::GetElementCount() {
  if (IsNull()) return 0;
  if (v_.rt.flags & 2) return IndirectCount(Rt(), v_, Item());
  RtBoundsRecord* bounds = RtArrayBounds(Rt(), &v_.rt.item);
  if (!bounds) return 0;
  int32_t count = 1;
  for (int32_t d = 0; d < bounds->dims; ++d) count *= bounds->pairs[d * 2] - bounds->pairs[d * 2 + 1] + 1;
  RtSessionFree(Rt(), bounds);
  return count < 0 ? 0 : count;
}

IKXX_Variable* CKXX_ArrayVariable::GetElement(int32_t index) {
  if (index < 0 || index >= GetElementCount()) return nullptr;
  RtSession* rt = Rt();
  RtDebugVariable element{};
  element.id = v_.rt.id;
  element.classHandle = v_.rt.classHandle;
  element.container = v_.rt.container;
  element.elementIndex = static_cast<uint32_t>(index) + 1;
  element.element = 1;
  wchar_t label[128] = L"";
  const RtValueItem* item = nullptr;
  if ((v_.rt.flags & 2) && v_.rt.elementFn) {
    if (index >= IndirectCount(rt, v_, Item())) return nullptr;
    swprintf(label, 128, L"[%d]", index + 1);
    RtValueItem args[2] = {RtValueItem{1, 0x0500, 9}, RtValueItem{0, 0x2d00, 2}};
    void* subscripts = RtDebugNewArray(rt, 0x2ffff, 0);
    args[1].value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(subscripts));
    if (RtValueItem* slot = RtDebugArraySlot(rt, subscripts, 0))
      *slot = RtValueItem{static_cast<uint32_t>(index + 1), 0x1d00, 2};
    const CallFrame frame{RtObjectClass(rt, v_.owner), v_.owner, 0, 0};
    if (RtInvokeMethod(rt, v_.rt.elementFn, frame.classHandle, frame.owner, frame.a, frame.b, args, 2, 0, 1))
      item = RtDebugCallResult(rt);
    if (!item) return nullptr;
  } else {
    RtBoundsRecord* bounds = RtArrayBounds(rt, Item());
    if (!bounds) return nullptr;
    std::wcsncpy(label, ElementLabel(bounds->dims, bounds->pairs, index).c_str(), 127);
    item = RtDebugElementAt(rt, bounds->elements, static_cast<uint32_t>(index) + 1);
    RtSessionFree(rt, bounds);
    if (!item) return nullptr;
  }
  element.item = *item;
  element.name = label;
  IKXX_Variable* child = MakeVariable(v_.session, element, v_.owner, v_.scope, KXX_ORIGIN_ELEMENT, label);
  if (!child) return nullptr;
  try {
    children_.push_back(child);
  } catch (...) {
    child->Destroy(1);
    return nullptr;
  }
  return child;
}

// ---- Objects.

CKXX_ObjectVariable::~CKXX_ObjectVariable() {
  for (IKXX_Variable* member : members_) member->Destroy(1);
}

uint32_t CKXX_ObjectVariable::Object() {
  if (v_.rt.item.value) return v_.rt.item.value;
  if (v_.rt.flags & 2) {
    const RtValueItem* item = Item();
    if (item && !(item->info & RT_VI_NULL) && item->value && RtIsObjectValue(Rt(), item) &&
        (item->type & 0xC000) == 0x8000)
      return item->value;
  }
  return 0;
}

int CKXX_ObjectVariable::IsInstance() {
  if (IsNull()) return 0;
  return Object() ? 1 : 0;
}

int32_t CKXX_ObjectVariable::GetMemberCount() {
  if (count_ >= 0) return count_;
  count_ = 0;
  if (IsNull() || !IsInstance()) return 0;
  RtSession* rt = Rt();
  const uint32_t object = Object();
  const uint32_t saved = RtCurrentException(rt);
  int count = 0;
  RtDebugVariable* records = RtListObjectMembers(rt, object, &count, 0);
  RtSetCurrentException(rt, saved);
  for (int i = 0; records && i < count; ++i) {
    if ((records[i].flags & 0x20) && records[i].memberKind == 1) continue;
    IKXX_Variable* member = MakeVariable(v_.session, records[i], object, v_.scope, GetMemberOrigin());
    if (!member) continue;
    try {
      members_.push_back(member);
    } catch (...) {
      member->Destroy(1);
    }
  }
  RtSessionFree(rt, records);
  count_ = static_cast<int32_t>(members_.size());
  return count_;
}

IKXX_Variable* CKXX_ObjectVariable::GetMember(int32_t index) {
  if (index < 0 || index >= GetMemberCount()) return nullptr;
  return members_[static_cast<size_t>(index)];
}

IKXX_Variable* CKXX_ObjectVariable::FindMember(const wchar_t* name) {
  if (!name || GetMemberCount() <= 0) return nullptr;
  for (IKXX_Variable* member : members_)
    if (CompareNoCase(member->GetName(), name) == 0) return member;
  return nullptr;
}

// ---- Shared headers.

CKXX_SharedHeader::~CKXX_SharedHeader() {
  for (IKXX_Variable* member : members_) member->Destroy(1);
}

IKXX_DebugSession* CKXX_SharedHeader::GetSession() { return session_; }

int32_t CKXX_SharedHeader::GetMemberCount() {
  if (count_ >= 0) return count_;
  count_ = 0;
  auto* listed = static_cast<CKXX_Type*>(listed_);
  if (!listed || RT_HANDLE_GROUP(listed->Handle()) == 0xFFFF) return 0;
  RtSession* rt = session_->Rt();
  int count = 0;
  RtDebugVariable* records = RtListVariablesOfScope(rt, listed->Handle(), 1, 0, &count);
  for (int i = 0; records && i < count; ++i)
    if (IKXX_Variable* member = MakeVariable(session_, records[i], 0, KXX_SCOPE_SHARED, KXX_ORIGIN_DIRECT)) {
      try {
        members_.push_back(member);
      } catch (...) {
        member->Destroy(1);
      }
    }
  RtSessionFree(rt, records);
  count_ = static_cast<int32_t>(members_.size());
  return count_;
}

IKXX_Variable* CKXX_SharedHeader::GetMember(int32_t index) {
  if (index < 0 || index >= GetMemberCount()) return nullptr;
  return members_[static_cast<size_t>(index)];
}

// ---- Instantiated types.

CKXX_InstantiatedType::~CKXX_InstantiatedType() {
  for (IKXX_ObjectVariable* instance : instances_) instance->Destroy(1);
}

IKXX_DebugSession* CKXX_InstantiatedType::GetSession() { return session_; }

const wchar_t* CKXX_InstantiatedType::GetName() { return RtInstanceClassName(session_->Rt(), classId_); }

int32_t CKXX_InstantiatedType::GetInstanceCount() {
  if (count_ >= 0) return count_;
  count_ = 0;
  RtSession* rt = session_->Rt();
  RtNodeList* list = RtListClassInstances(rt, classId_);
  RtInstanceClassName(rt, classId_);
  for (RtListNode* node = list ? list->first : nullptr; node && node->datum; node = node->next) {
    RtTouchInstance(rt, node->datum);
    wchar_t display[32];
    swprintf(display, 32, L"(%lu)", static_cast<unsigned long>(node->datum));
    if (IKXX_ObjectVariable* instance = session_->MakeObjectOf(node->datum, KXX_SCOPE_INSTANCE, false, display)) {
      try {
        instances_.push_back(instance);
      } catch (...) {
        instance->Destroy(1);
      }
    }
  }
  RtSessionFree(rt, list);
  count_ = static_cast<int32_t>(instances_.size());
  return count_;
}

IKXX_ObjectVariable* CKXX_InstantiatedType::GetInstance(int32_t index) {
  if (index < 0 || index >= GetInstanceCount()) return nullptr;
  return instances_[static_cast<size_t>(index)];
}

// ---- Expressions.

CKXX_Expression::CKXX_Expression(CKXX_DebugSession* session, const wchar_t* text, const wchar_t* value)
    : session_(session), text_(PoolCopy(session->Rt(), text)), value_(PoolCopy(session->Rt(), value)) {}

CKXX_Expression::~CKXX_Expression() {
  PoolFree(session_->Rt(), text_);
  PoolFree(session_->Rt(), value_);
}

IKXX_DebugSession* CKXX_Expression::GetSession() { return session_; }

}  // namespace kxdbg
