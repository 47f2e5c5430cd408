// The debuggee objects of a remote stop.
#include "remote_model.h"

#include <kxruntime/rt_group.h>
#include <kxruntime/rt_session.h>
#include <kxscript/sc_debug.h>

#include <algorithm>
#include <cwchar>
#include <deque>
#include <string>

#include "core.h"

namespace kxremote {

using kxdbg::CompareNoCase;
using kxdbg::DestroyObject;
using kxdbg::Make;
using kxdbg::PoolCopy;
using kxdbg::PoolFree;

namespace {

// An array record can satisfy this test too, so both callers, ValueText and MakeRemoteVariable,
// look at RT_VI_ARRAY first.
bool IsObjectReference(const RtValueItem& item) {
  const uint32_t cls = RT_VI_CLASS(item.info);
  return item.type >= 0x4000 && (cls == 3 || cls == 4);
}

// For an array record the item's value is the address of a bounds block, and a value of 0 gives
// null. The pointer means nothing unless RT_VI_ARRAY is set. In `pairs` the upper bound of
// dimension d is at d * 2 and the lower bound right after it.
const RemoteBounds* BoundsOf(const RtDebugVariable& record) {
  return reinterpret_cast<const RemoteBounds*>(static_cast<uintptr_t>(record.item.value));
}

// ---- Types.

class RemoteType final : public IKXX_Type {
 public:
  RemoteType(ModelSession* session, uint32_t handle) : session_(session), handle_(handle) {}
  IKXX_DebugSession* GetSession() override { return session_->HostView(); }
  // Simple types have no ancestor. The chain of a class ends when the group half of the ancestor's
  // handle equals that of RT_NO_CLASS_HANDLE; the lower half is ignored in that comparison.
  IKXX_Type* GetAncestor() override {
    if (!IsClass()) return nullptr;
    const uint32_t ancestor = RtNextClass(session_->Rt(), handle_);
    return (ancestor >> 16) == (RT_NO_CLASS_HANDLE >> 16) ? nullptr : session_->TypeOf(ancestor);
  }
  // The two top bits of the 16-bit class part decide: 1 and 2 are classes, 0 and 3 are not. A
  // class part of 0x8002 gives 2, a class; 0x0005 gives 0, a simple type.
  int IsClass() override {
    const uint32_t top = (RT_HANDLE_CLASS(handle_) >> 14) & 3;
    return top == 1 || top == 2;
  }
  // Simple types count as system types, and so do classes whose top bits are 1; a class whose top
  // bits are 2 is the one case that answers 0.
  int IsSystemType() override { return !IsClass() || ((RT_HANDLE_CLASS(handle_) >> 14) & 3) == 1; }
  const wchar_t* GetName() override {
    const uint32_t group = RT_HANDLE_GROUP(handle_);
    // This group is answered before RtGetClassGroup is asked for it.
    if (group == 0xFFFF) return L"unsupported";
    RtSession* rt = session_->Rt();
    // A simple type's name is the same in every group.
    if (!IsClass()) return RtClassNameInGroup(rt, nullptr, RT_HANDLE_CLASS(handle_));
    return RtClassNameInGroup(rt, RtGetClassGroup(rt, group), RT_HANDLE_CLASS(handle_));
  }
  const wchar_t* GetDisplayName() override { return GetName(); }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  uint32_t Handle() const { return handle_; }

 private:
  ModelSession* session_;
  uint32_t handle_;
};

// ---- Variables.

template <class I>
class RemoteVariable : public I {
 public:
  // The name and the message are copied to the session's pool, so the caller's strings may go once
  // the constructor returns. The item's value is copied as a bare number: where it is an address,
  // as for strings and array bounds, the server's record block behind it must outlive this object,
  // either through Keep or in the parent's Children.
  RemoteVariable(ModelSession* session, const RtDebugVariable& record, uint32_t owner, int scope, int origin)
      : session_(session), record_(record), owner_(owner), scope_(scope), origin_(origin) {
    record_.name = PoolCopy(session->Rt(), record.name);
    record_.message = PoolCopy(session->Rt(), record.message);
  }
  // The three strings are this object's own pool copies. The blocks in kept_ go after this body,
  // with the fields.
  ~RemoteVariable() {
    RtSession* rt = session_->Rt();
    PoolFree(rt, record_.name);
    PoolFree(rt, record_.message);
    PoolFree(rt, text_);
  }
  IKXX_DebugSession* GetSession() override { return session_->HostView(); }
  int GetScope() override { return scope_; }
  int GetOrigin() override { return origin_; }
  int IsConstant() override { return (record_.flags & 1) ? 1 : 0; }
  int IsError() override { return 0; }
  const wchar_t* GetName() override { return record_.name; }
  IKXX_Type* GetType() override { return session_->TypeOf(record_.classHandle); }
  int IsNull() override { return (record_.item.info & RT_VI_NULL) ? 1 : 0; }
  IKXX_Type* GetDeclaringType() override { return nullptr; }
  // The text is made at the first call and kept, so the returned pointer stays good until the
  // object dies. A failure is not remembered: the next call tries again, which for an array means
  // another request to the server.
  const wchar_t* GetValueText() override {
    if (text_) return text_;
    std::wstring text;
    if (!ValueText(text)) return nullptr;
    text_ = PoolCopy(session_->Rt(), text.c_str());
    return text_;
  }
  const RtDebugVariable& Record() const { return record_; }
  // Takes ownership of the blocks and leaves the caller's vector empty. Moving a block hands over
  // its pointer without moving the records, so addresses held in record_ stay valid.
  void Keep(std::vector<RecordBlock>& blocks) {
    for (RecordBlock& block : blocks) kept_.push_back(std::move(block));
    blocks.clear();
  }
  // The pointer an earlier GetName returned dies here.
  void Rename(const wchar_t* name) {
    PoolFree(session_->Rt(), record_.name);
    record_.name = PoolCopy(session_->Rt(), name);
  }

 protected:
  // The value text as the server's records give it; false for none.
  bool ValueText(std::wstring& text) {
    // The order of the tests matters: null comes before anything that reads the value as an
    // address, and the array test comes before the object test, because an array record may pass
    // both.
    const RtValueItem& item = record_.item;
    if (item.info & RT_VI_NULL) {
      text = L"null";
      return true;
    }
    // The search respects letter case and finds the word anywhere in the name. A match shows the
    // name itself as the value, whatever the type, and skips the request an array would need.
    if (record_.name && std::wcsstr(record_.name, L"Exception")) {
      text = record_.name;
      return true;
    }
    if (item.info & RT_VI_ARRAY) {
      const RemoteBounds* bounds = BoundsOf(record_);
      RemoteSessionCore* remote = session_->Remote();
      RtDebugVariable* elements = nullptr;
      int count = 0;
      // Just the success of the request counts here; the element records are given back at once,
      // on failure too. The bounds are read after the server has answered.
      const HRESULT result =
          bounds && remote ? remote->DoGetRemoteArrayInfo(bounds->reference, &elements, &count) : E_FAIL;
      FreeRemoteVarRecords(elements, count);
      if (FAILED(result)) return false;
      text = L" [";
      for (int32_t d = 0; d < bounds->dims; ++d) {
        // Each extent is upper minus lower plus 1. The pairs {10, 1} and {5, 0} give 10 and 6, so
        // the whole text is " [10, 6]", with its leading blank.
        const std::wstring part =
            (d ? L", " : L"") + std::to_wstring(bounds->pairs[d * 2] - bounds->pairs[d * 2 + 1] + 1);
        // The 1 reserves room for the closing bracket, which keeps the text within 129 characters.
        // The dimension that does not fit and those after it are dropped without a mark.
        if (text.size() + part.size() + 1 > 129) break;
        text += part;
      }
      text += L"]";
      return true;
    }
    // Objects have no value text, so GetValueText returns null for them; their content is reached
    // through the members.
    if (IsObjectReference(item)) return false;
    switch (item.type) {
      case 5:
      case 12:
      case 13:
      case 14:
        // The server formats these: its text travels as the record's message.
        text = record_.message ? record_.message : L"undefined value";
        return true;
      case 6: {
        const auto* data = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(item.value));
        if (!data) {
          text = L"null";
        } else if (std::wcslen(data) + 2 > 128) {
          text = L"\"" + std::wstring(data, 120) + L"\"(more)";
        } else {
          text = L"\"" + std::wstring(data) + L"\"";
        }
        return true;
      }
      default: {
        wchar_t shown[128] = L"";
        // When the run-time cannot format the value, the server's message stands in, cut to 128
        // characters and marked with a final "!". Without a message there is no text.
        if (RtFormatValue(session_->Rt(), &item, shown, 128)) {
          text = shown;
          return true;
        }
        if (!record_.message) return false;
        text = std::wstring(record_.message).substr(0, 128) + L"!";
        return true;
      }
    }
  }

  ModelSession* session_;
  RtDebugVariable record_;
  // Blocks handed over through Keep, on which addresses in record_ may depend. It stays empty for
  // children, whose blocks the parent holds.
  std::vector<RecordBlock> kept_;
  // The object value the variable was read from, or 0; an array passes it on to its elements.
  uint32_t owner_;
  int scope_;
  int origin_;
  wchar_t* text_ = nullptr;
};

// Children of a variable and the server records they were made from.
struct Children {
  std::vector<IKXX_Variable*> list;
  std::vector<RecordBlock> blocks;
  ~Children() { Clear(); }
  // Children go before the blocks, because their records can hold addresses inside those blocks.
  // The destructor relies on the same order.
  void Clear() {
    for (IKXX_Variable* child : list) child->Destroy(1);
    list.clear();
    blocks.clear();
  }
  // Takes ownership of the child. A null child is skipped, so the list holds no nulls and may be
  // shorter than the records it was made from; a child the list cannot store is destroyed.
  void Add(IKXX_Variable* child) {
    if (!child) return;
    try {
      list.push_back(child);
    } catch (...) {
      child->Destroy(1);
    }
  }
};

class RemoteSimpleVariable final : public RemoteVariable<IKXX_SimpleVariable> {
 public:
  using RemoteVariable::RemoteVariable;
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  // RemoteVariableBreakpoint::SetEnabled casts a watch to this class on the strength of this kind,
  // so another class must not return it.
  int GetVariableKind() override { return KXX_VAR_SIMPLE; }
  int HasChildren() override { return 0; }
  // The server's values are read-only here.
  int CanModify() override { return 0; }
  int SetValue(const wchar_t*) override { return -1; }
  int SetNull() override { return -1; }
  // Gives the whole string without quotes or shortening, unlike GetValueText. The pointer leads
  // into the server's records, not to a pool copy, and must not be used after the block that holds
  // them is gone.
  const wchar_t* GetStringData() override {
    return record_.item.type == 6 && !IsNull()
               ? reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(record_.item.value))
               : nullptr;
  }
};

class RemoteArrayVariable final : public RemoteVariable<IKXX_ArrayVariable> {
 public:
  using RemoteVariable::RemoteVariable;
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  int GetVariableKind() override { return KXX_VAR_ARRAY; }
  // Asks the server each time for an array that is not null, since GetElementCount goes through
  // GetDimensionCount.
  int HasChildren() override { return !IsNull() && GetElementCount() > 0; }
  // Asks the server for the elements at every call; their records replace the kept ones.
  int32_t GetDimensionCount() override {
    const RemoteBounds* bounds = BoundsOf(record_);
    RemoteSessionCore* remote = session_->Remote();
    if (IsNull() || !bounds || !remote) return 0;
    RtDebugVariable* records = nullptr;
    int count = 0;
    const HRESULT result = remote->DoGetRemoteArrayInfo(bounds->reference, &records, &count);
    // The block takes the records before the result is tested, so they are given back on failure
    // as well. In that case elements_ keeps its earlier content.
    RecordBlock block(records, count);
    if (FAILED(result)) return 0;
    // Move assignment swaps the two blocks: the old records leave with the local block at the end
    // of the method.
    elements_ = std::move(block);
    return bounds->dims;
  }
  int32_t GetLowerBound(int32_t d) override { return Bound(d, false); }
  int32_t GetUpperBound(int32_t d) override { return Bound(d, true); }
  // The call to GetDimensionCount also refills elements_, which GetElement depends on. An array
  // with no dimensions or a failed request counts 0 elements.
  int32_t GetElementCount() override {
    if (GetDimensionCount() <= 0) return 0;
    return Extent(BoundsOf(record_));
  }
  // Each successful call makes a new child, even for an index asked before, and the array owns it
  // until the array dies; the caller must not destroy it.
  IKXX_Variable* GetElement(int32_t index) override {
    // GetElementCount must run before elements_.count() is read, because it fetches the records.
    // The second limit covers an answer with fewer records than the bounds promise.
    if (index < 0 || index >= GetElementCount() || index >= elements_.count()) return nullptr;
    const RemoteBounds* bounds = BoundsOf(record_);
    RtDebugVariable element = elements_.records()[index];
    // The element's record carries the array's identity, and elementIndex tells which element it
    // is, counted from 1: index 0 is stored as 1.
    element.id = record_.id;
    element.classHandle = record_.classHandle;
    element.container = record_.container;
    element.elementIndex = static_cast<uint32_t>(index) + 1;
    element.element = 1;
    const std::wstring label = kxdbg::ElementLabel(bounds->dims, bounds->pairs, index);
    // The label is a local string; this pointer serves until the child's constructor has copied
    // the name.
    element.name = label.c_str();
    IKXX_Variable* child = MakeRemoteVariable(session_, element, owner_, scope_, KXX_ORIGIN_ELEMENT);
    // The element's values stay with the records this array keeps.
    if (child) {
      children_.Add(child);
      // Moved after the child was made from it. elements_ is empty from here until the next
      // GetDimensionCount, while the child's addresses stay valid in the block the array now
      // keeps.
      children_.blocks.push_back(std::move(elements_));
    }
    return child;
  }

 private:
  // The product of the extents: {10, 1} and {5, 0} give 10 * 6 = 60. A negative extent counts as 0
  // and makes the whole product 0. Zero dimensions would give 1, which GetElementCount prevents by
  // testing the dimension count first.
  static int32_t Extent(const RemoteBounds* bounds) {
    if (!bounds) return 0;
    int32_t count = 1;
    for (int32_t d = 0; d < bounds->dims; ++d) {
      const int32_t extent = bounds->pairs[d * 2] - bounds->pairs[d * 2 + 1] + 1;
      count *= extent < 0 ? 0 : extent;
    }
    return count;
  }
  // Dimensions count from 0. A null array, a dimension out of range or a failed request gives 0,
  // which a caller cannot tell from a real bound of 0. Each valid call costs a request to the
  // server.
  int32_t Bound(int32_t d, bool upper) {
    const RemoteBounds* bounds = BoundsOf(record_);
    if (IsNull() || !bounds || d < 0 || d >= GetDimensionCount()) return 0;
    return bounds->pairs[d * 2 + (upper ? 0 : 1)];
  }
  // The records of the latest successful answer that no child has claimed yet.
  RecordBlock elements_;
  Children children_;
};

class RemoteObjectVariable : public RemoteVariable<IKXX_ObjectVariable> {
 public:
  RemoteObjectVariable(ModelSession* session, const RtDebugVariable& record, uint32_t owner, int scope, int origin,
                       bool special)
      : RemoteVariable(session, record, owner, scope, origin), special_(special) {}
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  int GetVariableKind() override { return KXX_VAR_OBJECT; }
  // An object whose value is 0 reports no children, even where GetMemberCount could list some, as
  // for the object MakeThisObject makes.
  int HasChildren() override { return !IsNull() && IsInstance() && GetMemberCount() > 0; }
  int IsInstance() override { return !IsNull() && record_.item.value != 0 ? 1 : 0; }
  int GetMemberOrigin() override { return special_ ? KXX_ORIGIN_SPECIAL : KXX_ORIGIN_MEMBER; }
  // Members are listed once and then served from members_, so later changes on the server do not
  // show in this object. count_ stays at -1 when there is no remote session, the request fails or
  // the scope is not handled; the next call then tries again.
  int32_t GetMemberCount() override {
    if (count_ >= 0) return count_;
    RemoteSessionCore* remote = session_->Remote();
    if (!remote) return count_;
    RtDebugVariable* records = nullptr;
    int count = 0;
    HRESULT result = E_FAIL;
    bool fromObject = false;
    const bool instance = IsInstance() != 0;
    // The scope chooses the request. Global and local variables ask for the fields of the object
    // the value names, and a global one without an instance is settled as 0 members without a
    // request. The "this" scope does the same with an instance and otherwise asks for a list by
    // number, as the shared and parent scopes do whatever the value.
    switch (scope_) {
      case KXX_SCOPE_GLOBAL:
        if (!instance) {
          count_ = 0;
          return count_;
        }
        fromObject = true;
        break;
      case KXX_SCOPE_LOCAL:
        fromObject = true;
        break;
      case KXX_SCOPE_THIS:
        fromObject = instance;
        if (!instance) result = remote->DoGetRemoteVars(11, &records, &count);
        break;
      case KXX_SCOPE_SHARED:
        result = remote->DoGetRemoteVars(18, &records, &count);
        break;
      case KXX_SCOPE_PARENT:
        result = remote->DoGetRemoteVars(12, &records, &count);
        break;
      default:
        return count_;
    }
    if (fromObject) result = remote->DoGetRemoteObjVar(record_.item.value, &records, &count);
    RecordBlock block(records, count);
    if (FAILED(result)) return count_;
    for (int i = 0; i < block.count(); ++i) {
      const RtDebugVariable& member = block.records()[i];
      // Skipped records make the member count smaller than the record count, so member indexes
      // must not be used as record indexes.
      if ((member.flags & 0x20) && member.memberKind == 1) continue;
      // Members inherit this object's scope. Their owner is this object's value when they were
      // read from it, else 0.
      members_.Add(
          MakeRemoteVariable(session_, member, fromObject ? record_.item.value : 0, scope_, GetMemberOrigin()));
    }
    // The members' values may be addresses in these records, so the block must live as long as
    // they do.
    members_.blocks.push_back(std::move(block));
    count_ = static_cast<int32_t>(members_.list.size());
    return count_;
  }
  // The member still belongs to this object. After a failed listing the count is -1 and every
  // index gives null.
  IKXX_Variable* GetMember(int32_t index) override {
    if (index < 0 || index >= GetMemberCount()) return nullptr;
    return members_.list[static_cast<size_t>(index)];
  }
  // "text" (exactly) names the object itself; any other name a member, letter case ignored.
  IKXX_Variable* FindMember(const wchar_t* name) override {
    if (!name) return nullptr;
    if (std::wcscmp(name, L"text") == 0) return this;
    if (GetMemberCount() < 1) return nullptr;
    for (IKXX_Variable* member : members_.list)
      if (CompareNoCase(member->GetName(), name) == 0) return member;
    return nullptr;
  }

 private:
  bool special_;
  Children members_;
  int32_t count_ = -1;
};

// A watch text without a variable behind it: no value is computed here.
class RemoteExpression final : public IKXX_Expression {
 public:
  RemoteExpression(ModelSession* session, const wchar_t* text)
      : session_(session), text_(PoolCopy(session->Rt(), text)) {}
  ~RemoteExpression() { PoolFree(session_->Rt(), text_); }
  IKXX_DebugSession* GetSession() override { return session_->HostView(); }
  int GetVariableKind() override { return KXX_VAR_EXPRESSION; }
  int GetScope() override { return KXX_SCOPE_WATCH; }
  int GetOrigin() override { return KXX_ORIGIN_SPECIAL; }
  int IsConstant() override { return 0; }
  // Marks the watch as one without a value, to match the null value text and null type.
  int IsError() override { return 1; }
  const wchar_t* GetName() override { return text_; }
  IKXX_Type* GetType() override { return nullptr; }
  int IsNull() override { return 0; }
  int HasChildren() override { return 0; }
  const wchar_t* GetValueText() override { return nullptr; }
  IKXX_Type* GetDeclaringType() override { return nullptr; }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }

 private:
  ModelSession* session_;
  wchar_t* text_;
};

// The shared variables of a run-time class under a name of the header's own.
class RemoteSharedHeader final : public IKXX_SharedHeader {
 public:
  RemoteSharedHeader(ModelSession* session, const wchar_t* name, IKXX_Type* type)
      : session_(session), name_(PoolCopy(session->Rt(), name)), type_(type) {}
  ~RemoteSharedHeader() {
    // The members must go while their records still exist. Left to the field's own destructor they
    // would go after this body, with the records already freed.
    members_.Clear();
    RtSessionFree(session_->Rt(), records_);
    PoolFree(session_->Rt(), name_);
  }
  IKXX_DebugSession* GetSession() override { return session_->HostView(); }
  int GetVariableKind() override { return KXX_VAR_SHARED_HEADER; }
  int GetScope() override { return KXX_SCOPE_SHARED; }
  int GetOrigin() override { return KXX_ORIGIN_DIRECT; }
  int IsConstant() override { return 0; }
  int IsError() override { return 0; }
  const wchar_t* GetName() override { return name_; }
  IKXX_Type* GetType() override { return type_; }
  int IsNull() override { return 0; }
  int HasChildren() override { return GetMemberCount() > 0; }
  const wchar_t* GetValueText() override { return nullptr; }
  IKXX_Type* GetDeclaringType() override { return nullptr; }
  void Destroy(uint32_t flags) override { DestroyObject(this, flags); }
  // Listed once; the records stay while the members show them.
  int32_t GetMemberCount() override {
    if (count_ >= 0) return count_;
    // Set before the work, so a type without a usable group or an empty answer settles the count
    // at 0 and is not asked again; RemoteObjectVariable retries instead.
    count_ = 0;
    // TypeHandle accepts null, so calling it ahead of the null test does no harm.
    const uint32_t handle = TypeHandle(type_);
    if (!type_ || RT_HANDLE_GROUP(handle) == 0xFFFF) return count_;
    int count = 0;
    // These records come from the run-time, not from a server answer. They are therefore freed
    // with RtSessionFree in the destructor and are not put in a RecordBlock.
    records_ = RtListVariablesOfScope(session_->Rt(), handle, 1, 0, &count);
    for (int i = 0; records_ && i < count; ++i)
      members_.Add(MakeRemoteVariable(session_, records_[i], 0, KXX_SCOPE_SHARED, KXX_ORIGIN_DIRECT));
    count_ = static_cast<int32_t>(members_.list.size());
    return count_;
  }
  IKXX_Variable* GetMember(int32_t index) override {
    if (index < 0 || index >= GetMemberCount()) return nullptr;
    return members_.list[static_cast<size_t>(index)];
  }

 private:
  ModelSession* session_;
  wchar_t* name_;
  // Borrowed from the session, which caches its types; not destroyed here.
  IKXX_Type* type_;
  RtDebugVariable* records_ = nullptr;
  Children members_;
  int32_t count_ = -1;
};

// The watch parser's lookups on the server: the first name by the server's lookup, members
// of the object a value names, elements of the array a bounds block names. The records the
// result lives in stay in `blocks`.
class RemoteLookup final : public kxdbg::PathLookup {
 public:
  RemoteLookup(RtSession* rt, RemoteSessionCore* remote) : rt_(rt), remote_(remote) {}
  // Holds the block of every step that succeeded, because out.record and its bounds may point into
  // any of them. Whoever uses the result must take these over before the lookup dies.
  std::vector<RecordBlock> blocks;

  // Starts the path: fills `out`, which Member and Element then replace step by step. Of the
  // records in the answer the first is used, and the code the server returns becomes the scope.
  bool First(const std::wstring& name) override {
    uint32_t code = 0;
    RtDebugVariable* records = nullptr;
    int count = 0;
    const HRESULT result =
        remote_->DoLookupRemoteVariable(name.c_str(), static_cast<uint8_t>(hint), &code, &records, &count);
    RecordBlock block(records, count);
    if (FAILED(result) || block.count() < 1) return false;
    out.record = block.records()[0];
    out.scope = static_cast<int>(code);
    // For these two scopes the variable is a member of an object, so the owner is the record's
    // container; a variable of another scope gets owner 0.
    const bool member = code == KXX_SCOPE_THIS || code == KXX_SCOPE_PARENT;
    out.owner = member ? out.record.container : 0;
    out.origin = member ? KXX_ORIGIN_SPECIAL : KXX_ORIGIN_DIRECT;
    blocks.push_back(std::move(block));
    return true;
  }

  // Replaces the record and the owner in `out`, while scope and origin stay those of the path's
  // first name. Names are compared without regard to letter case.
  bool Member(const std::wstring& name) override {
    const RtValueItem& item = out.record.item;
    if (item.info & (RT_VI_NULL | RT_VI_ARRAY)) return false;
    // Copied now because `item` refers into out.record, which is overwritten below before the
    // owner is stored.
    const uint32_t owner = item.value;
    RtDebugVariable* records = nullptr;
    int count = 0;
    const HRESULT result = remote_->DoGetRemoteObjVar(owner, &records, &count);
    RecordBlock block(records, count);
    if (FAILED(result)) return false;
    for (int i = 0; i < block.count(); ++i)
      if (CompareNoCase(block.records()[i].name, name.c_str()) == 0) {
        out.record = block.records()[i];
        out.owner = owner;
        blocks.push_back(std::move(block));
        return true;
      }
    return false;
  }

  bool Element(const std::vector<int32_t>& subscripts) override {
    const RtValueItem& item = out.record.item;
    const RemoteBounds* bounds = BoundsOf(out.record);
    if (!(item.info & RT_VI_ARRAY) || (item.info & RT_VI_NULL) || !bounds) return false;
    RtDebugVariable* records = nullptr;
    int count = 0;
    const HRESULT result = remote_->DoGetRemoteArrayInfo(bounds->reference, &records, &count);
    RecordBlock block(records, count);
    const int32_t dims = bounds->dims;
    // Extra subscripts are accepted and ignored; too few fail. With `ok` false the loop below does
    // not run, so no missing subscript is read.
    bool ok = SUCCEEDED(result) && dims > 0 && static_cast<int32_t>(subscripts.size()) >= dims;
    // Both bounds are inclusive: the pair {10, 1} admits 1 to 10.
    for (int32_t d = 0; ok && d < dims; ++d)
      ok = subscripts[d] >= bounds->pairs[d * 2 + 1] && subscripts[d] <= bounds->pairs[d * 2];
    if (!ok) return false;
    const int32_t index = RtArrayElementIndex(rt_, dims, bounds->pairs, subscripts.data());
    if (index < 0 || index >= block.count()) return false;
    // Built before out.record is replaced, since it starts with the array's own name: an array `a`
    // gives a label that begins with "a".
    labels_.push_back((out.record.name ? out.record.name : L"") + kxdbg::ElementLabel(dims, bounds->pairs, index));
    out.record = block.records()[index];
    out.record.elementIndex = static_cast<uint32_t>(index) + 1;
    out.record.element = 1;
    out.record.name = labels_.back().c_str();
    blocks.push_back(std::move(block));
    return true;
  }

 private:
  RtSession* rt_;
  RemoteSessionCore* remote_;
  // Owns the names given to element records. A deque leaves its strings in place when it grows, so
  // the c_str pointers stored earlier in a path stay valid; a vector could move them.
  std::deque<std::wstring> labels_;
};

}  // namespace

// Tries the shared header form first, then the variable lookups, then falls back to an expression.
// No exception leaves this function: a failure anywhere gives null. The caller owns the result.
IKXX_Variable* CreateRemoteWatch(ModelSession* session, const wchar_t* source, int32_t hint) {
  if (!source) return nullptr;
  try {
    RtSession* rt = session->Rt();
    const std::wstring trimmed = kxdbg::WatchText(rt, source);
    if (trimmed.empty()) return nullptr;
    // "For NAME CLASS": the shared variables of a class the run-time knows, under the name.
    std::wstring name;
    uint32_t handle = 0;
    if (kxdbg::SharedHeaderForm(rt, trimmed, 127, &name, &handle))
      return Make<RemoteSharedHeader>(session, name.c_str(), session->TypeOf(handle));
    std::wstring text = trimmed;
    // The prefix must match in lower case with its blank, 9 characters: "constant x" is looked up
    // as "x". The fallback expression still shows the text with the prefix.
    if (text.compare(0, 9, L"constant ") == 0) text = kxdbg::TrimBlanks(text.substr(9));
    const std::wstring candidate = kxdbg::WatchCandidate(text);
    if (RemoteSessionCore* remote = session->Remote()) {
      const std::wstring* tries[] = {&candidate, &text};
      for (const std::wstring* resolved : tries) {
        // When both forms are equal the second try would repeat the first, so it is left out.
        if (resolved == &text && candidate == text) break;
        // A fresh lookup for each try keeps blocks and results of a failed path out of the next
        // one.
        RemoteLookup lookup(rt, remote);
        if (kxdbg::ParsePath(lookup, resolved->c_str(), hint) == 0) {
          const kxdbg::PathResult& found = lookup.out;
          // The variable is named by the whole text that resolved, not by the name of the last
          // record in the path. The blocks pass to the variable here, before `lookup` dies at the
          // end of the loop body.
          return MakeRemoteVariable(session, found.record, found.owner, found.scope, found.origin, resolved->c_str(),
                                    &lookup.blocks);
        }
      }
    }
    return Make<RemoteExpression>(session, trimmed.c_str());
  } catch (...) {
    return nullptr;
  }
}

namespace {

// If the blocks cannot be stored, the new object is destroyed and null returned, as it could
// outlive its records. When `made` is null the blocks stay with the caller.
template <class V>
IKXX_Variable* Kept(V* made, std::vector<RecordBlock>* keep) {
  if (made && keep) {
    try {
      made->Keep(*keep);
    } catch (...) {
      made->Destroy(1);
      return nullptr;
    }
  }
  return made;
}

}  // namespace

// The array test comes first because an array record may also look like an object reference.
// `name` replaces the record's name in a local copy, and the constructor makes its own copy of the
// string. Without `keep`, the caller must hold the records for the object's lifetime.
IKXX_Variable* MakeRemoteVariable(ModelSession* session, const RtDebugVariable& record, uint32_t owner, int scope,
                                  int origin, const wchar_t* name, std::vector<RecordBlock>* keep) {
  RtDebugVariable copy = record;
  if (name) copy.name = name;
  if (copy.item.info & RT_VI_ARRAY) return Kept(Make<RemoteArrayVariable>(session, copy, owner, scope, origin), keep);
  if (IsObjectReference(copy.item))
    return Kept(Make<RemoteObjectVariable>(session, copy, owner, scope, origin, false), keep);
  return Kept(Make<RemoteSimpleVariable>(session, copy, owner, scope, origin), keep);
}

// Made directly, not through MakeRemoteVariable, to set `special`, which gives the members their
// special origin. The value stays 0, so GetMemberCount takes the branch without an instance.
IKXX_ObjectVariable* MakeThisObject(ModelSession* session) {
  RtDebugVariable record{};
  record.item.info = 0x0d00;
  record.item.type = 0x8002;
  return Make<RemoteObjectVariable>(session, record, 0u, KXX_SCOPE_THIS, KXX_ORIGIN_SPECIAL, true);
}

// With the message as its name, a thrown object that is not null shows the message as value text
// too, provided it contains "Exception". Otherwise it has none, like other objects.
IKXX_ObjectVariable* MakeThrownObject(ModelSession* session, const RtDebugVariable& record, const wchar_t* message) {
  RtDebugVariable copy = record;
  copy.name = message;
  return Make<RemoteObjectVariable>(session, copy, 0u, 0, 0, false);
}

IKXX_Type* MakeRemoteType(ModelSession* session, uint32_t handle) { return Make<RemoteType>(session, handle); }

// The cast is unchecked: the type must come from MakeRemoteType. Null gives RT_NO_CLASS_HANDLE.
uint32_t TypeHandle(IKXX_Type* type) { return type ? static_cast<RemoteType*>(type)->Handle() : RT_NO_CLASS_HANDLE; }

// ---- Frames.

RemoteFrame::~RemoteFrame() {
  // Both names were allocated through the session by the frame calls below, hence RtSessionFree
  // and not PoolFree.
  RtSessionFree(session_->Rt(), objectName_);
  RtSessionFree(session_->Rt(), scriptName_);
}

// Looked up at the first call with the line of that moment and then kept; a later SetLine does not
// change it. While the result is null, each call asks again.
const wchar_t* RemoteFrame::GetObjectName() {
  if (!objectName_) ScFrameObjectName(classHandle_, scriptId_, line_, &objectName_, session_->Rt());
  return objectName_;
}

const wchar_t* RemoteFrame::GetScriptName() {
  if (!scriptName_) ScFrameScriptName(classHandle_, scriptId_, &scriptName_, session_->Rt());
  return scriptName_;
}

void RemoteFrame::Destroy(uint32_t flags) { DestroyObject(this, flags); }

// ---- Breakpoints.

RemoteRoutineBreakpoint::~RemoteRoutineBreakpoint() {
  // Disarming comes first because the armed record holds the condition_ pointer itself, which is
  // freed next.
  if (armed_) SetEnabled(0);
  PoolFree(session_->Rt(), condition_);
}

void RemoteRoutineBreakpoint::Destroy(uint32_t flags) { DestroyObject(this, flags); }

// On: armed in the run-time, then registered with the server; a refusal disarms it again.
// Off: disarmed and taken off the server.
int RemoteRoutineBreakpoint::SetEnabled(int on) {
  RtSession* rt = session_->Rt();
  RemoteSessionCore* remote = session_->Remote();
  if (on && !armed_) {
    RtStopRecord* record = RtArmLineBreakpoint(rt, 1, classHandle_, scriptId_, line_, passCount_, condition_, 1);
    if (!record) return 0;
    // The starting value makes a missing remote session count as a refusal, as does a
    // SystemException from the call.
    HRESULT result = E_FAIL;
    try {
      if (remote) result = remote->SetRemoteBreakpoint(rt, record);
    } catch (const SystemException&) {
      result = E_FAIL;
    }
    if (result != 0) {
      // Disarms at the line in the record, since line_ still holds the requested one and the
      // run-time may have armed another.
      RtArmLineBreakpoint(rt, 0, classHandle_, scriptId_, record->line, 0, nullptr, 1);
      return 0;
    }
    armed_ = record;
    // Takes over the line actually armed, so that GetLine reports it and the later disarm finds
    // it.
    line_ = record->line;
  } else if (!on && armed_) {
    // A copy, because the server's call comes after the disarm and armed_ is no longer used then.
    const RtStopRecord held = *armed_;
    RtArmLineBreakpoint(rt, 0, classHandle_, scriptId_, line_, 0, nullptr, 1);
    armed_ = nullptr;
    try {
      if (remote) remote->UnsetRemoteBreakpoint(&held);
    } catch (const SystemException&) {
    }
  }
  return IsEnabled();
}

// A negative count becomes 0. An armed breakpoint gets the new count written straight into its
// record, without arming again or calling the server.
int32_t RemoteRoutineBreakpoint::SetPassCount(int32_t count) {
  passCount_ = count < 0 ? 0 : count;
  if (armed_) armed_->passCount = passCount_;
  return passCount_;
}

const wchar_t* RemoteRoutineBreakpoint::SetCondition(const wchar_t* text) {
  PoolFree(session_->Rt(), condition_);
  condition_ = text && *text ? PoolCopy(session_->Rt(), text) : nullptr;
  // The record still held the string just freed, so it must be pointed at the new one, or at null
  // when the text is null or empty.
  if (armed_) armed_->condition = condition_;
  return condition_;
}

void RemoteExceptionBreak::Destroy(uint32_t flags) { DestroyObject(this, flags); }

RemoteVariableBreakpoint::~RemoteVariableBreakpoint() {
  if (watchId_) SetEnabled(0);
  // The name passed to the constructor belongs to this object and must come from the session's
  // pool.
  PoolFree(session_->Rt(), name_);
}

void RemoteVariableBreakpoint::Destroy(uint32_t flags) { DestroyObject(this, flags); }

// On: the name resolved in the stopped context must be a simple variable; the run-time's
// watch on it (kept by number: the variable lives on the server) is registered with the
// server, and a refusal leaves the breakpoint disabled. Off: the run-time's watch goes,
// then the server's.
int RemoteVariableBreakpoint::SetEnabled(int on) {
  RemoteSessionCore* remote = session_->Remote();
  if (!remote) return 0;
  RtSession* rt = session_->Rt();
  if (!on) {
    if (!watchId_) return 0;
    // Saved because watchId_ is cleared before the server is told, and the server knows the watch
    // by this number.
    const uint32_t number = watchId_;
    RtClearWatchpoint(rt, watchId_);
    watchId_ = 0;
    try {
      remote->DoUnSetWatchpoint(static_cast<int32_t>(number));
    } catch (const SystemException&) {
    }
    return 0;
  }
  // Already on: setting a second watch would lose the number of the first.
  if (watchId_) return 1;
  // The watch serves just to resolve the name and is destroyed at the end. A name that does not
  // resolve marks the breakpoint invalid; one that resolves to an array, object or expression
  // leaves valid_ as it was and the breakpoint off.
  IKXX_Variable* watch = session_->HostView()->CreateWatch(name_, scope_);
  if (!watch) {
    valid_ = 0;
    return 0;
  }
  HRESULT result = S_OK;
  if (watch->GetVariableKind() == KXX_VAR_SIMPLE) {
    // A shallow copy: its strings still belong to the watch, so the watch must live until the last
    // use of the record.
    RtDebugVariable record = static_cast<RemoteSimpleVariable*>(watch)->Record();
    record.storage = RT_STORAGE_REMOTE;
    // Scopes 1 and 2 keep their number, 4 and 5 both become 3, and any other scope becomes 0. The
    // run-time and the server get the same kind.
    const int kind = scope_ == 1 ? 1 : scope_ == 2 ? 2 : (scope_ == 4 || scope_ == 5) ? 3 : 0;
    const uint32_t id = RtSetWatchpoint(rt, &record, kind, 0, 0);
    if (id) {
      watchId_ = id;
      valid_ = 1;
      const std::string name = ToMultiByte(record.name);
      try {
        result = remote->DoSetWatchpoint(name.c_str(), static_cast<int32_t>(id), static_cast<uint8_t>(kind));
      } catch (const SystemException&) {
        result = E_FAIL;
      }
      // A watch the server refused is no watch: the run-time's goes again.
      if (result < 0) {
        RtClearWatchpoint(rt, id);
        watchId_ = 0;
      }
    } else {
      valid_ = 0;
    }
  }
  // Reached on each path that got a watch; SystemException is caught above so that a failed server
  // call does not skip it.
  watch->Destroy(1);
  return IsEnabled();
}

}  // namespace kxremote
