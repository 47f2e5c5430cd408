// The property variable, its undo record and PGV_ResetHwnd.
#include "propertymodel/property_variable.h"

#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "kxcommon/kc_pool.h"
#include "kxdevcore/kxdevcore.h"
#include "layout/editable_session.h"
#include "layout/expression_check.h"
#include "propertymodel/value_text.h"

using gvprop::TextOf;

namespace {

// The returned manager carries a reference that the caller must release. Null covers both missing
// services and a failed query, and callers treat it as having no undo.
IKX_UndoManager* UndoManagerOf(IKcServiceSite* services) {
  IKX_UndoManager* undo = nullptr;
  if (!services ||
      FAILED(services->QueryService(IID_IKX_UndoManager, IID_IKX_UndoManager, reinterpret_cast<void**>(&undo))))
    return nullptr;
  return undo;
}

// A case property of an edit style ("Edit.Case", "ddlb.Case", "InkEdit.Case" ...): the
// report describes it as "upper", "lower" or "any", the property list shows 1, 2 or 0.
bool IsCaseProperty(const wchar_t* name) {
  const size_t length = name ? wcslen(name) : 0;
  // Compares the last five characters, so Edit.Case matches at offset 4. The length must exceed 5,
  // which rules out a bare .Case without a style in front.
  return length > 5 && _wcsicmp(name + length - 5, L".Case") == 0;
}

// The whole prefix must be there, so a shorter text never matches, while a text equal to the
// prefix does.
bool StartsWith(const wchar_t* text, const wchar_t* prefix, bool noCase = false) {
  const size_t length = wcslen(prefix);
  return noCase ? _wcsnicmp(text, prefix, length) == 0 : wcsncmp(text, prefix, length) == 0;
}

// The comparison respects letter case, so the names listed by callers must be spelled exactly as
// registered.
bool OneOf(const wchar_t* text, std::initializer_list<const wchar_t*> names) {
  for (const wchar_t* name : names)
    if (wcscmp(text, name) == 0) return true;
  return false;
}

// The undo record of one value or expression change.
class UndoProperty final : public IKX_Undo {
 public:
  UndoProperty(IKcServiceSite* services, int expression, IMT_VariableModify* variable, IKcString* oldText,
               IKcString* newText)
      : services_(services), expression_(expression), variable_(variable), old_(oldText), new_(newText) {
    // The record can outlive the call that made it by any number of edits, so it references
    // everything it needs for replay. Either text may be null.
    if (services_) services_->AddRef();
    variable_->AddRef();
    if (old_) old_->AddRef();
    if (new_) new_->AddRef();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Undo)) {
      *object = static_cast<IKX_Undo*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP Undo() override { return Set(old_); }
  STDMETHODIMP Redo() override { return Set(new_); }
  STDMETHODIMP GetDescription(IKcString** description) override {
    return KcStringCreate(L"Property Change", description);
  }

 private:
  ~UndoProperty() {
    if (old_) old_->Release();
    if (new_) new_->Release();
    variable_->Release();
    if (services_) services_->Release();
  }
  // Replays through the ordinary setters, so the type, the report and the subscribers are updated
  // just as for a direct edit. Locking the manager first makes FileUndo skip its record; otherwise
  // each undo would file a new change.
  HRESULT Set(IKcString* text) {
    IKX_UndoManager* undo = UndoManagerOf(services_);
    int32_t wasLocked = 0;
    if (undo) {
      undo->IsLocked(&wasLocked);
      undo->SetLocked(1);
    }
    // Here expression_ is a flag that chooses which of the two setters receives the text.
    const HRESULT result = expression_ ? variable_->SetExpression(text) : variable_->SetInitialValueAsString(text);
    if (undo) {
      // The earlier lock state is put back rather than simply cleared, so a caller that had
      // already locked the manager still finds it locked.
      undo->SetLocked(wasLocked);
      undo->Release();
    }
    return result;
  }
  LONG references_ = 1;
  IKcServiceSite* services_;
  int expression_;
  IMT_VariableModify* variable_;
  IKcString* old_;
  IKcString* new_;
};

}  // namespace

// The record starts with one reference that belongs to the caller. Services and both texts may be
// null, but the variable must be given because the record dereferences it without a test.
HRESULT CMT_GV_UndoProperty_Create(IKcServiceSite* services, int expression, IMT_VariableModify* variable,
                                   IKcString* oldText, IKcString* newText, IKX_Undo** out) {
  if (!out || !variable) return E_POINTER;
  *out = new (std::nothrow) UndoProperty(services, expression, variable, oldText, newText);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// ---- The variables' memory

namespace {

// Every variable's memory starts with the block it was taken from (null for one alone).
struct alignas(8) VariableHeader {
  // The header's size is a multiple of 8, so the variable right behind it stays aligned to 8.
  // operator delete steps back by one header to read this pointer.
  GvVariableBlock* block;
};

}  // namespace

GvVariableBlock* GvVariableBlock::Create(size_t count) {
  // A slot is the header plus the object size rounded up to 8: a size of 180 would give 184, and
  // 192 with a header of 8.
  const size_t slot = sizeof(VariableHeader) + (sizeof(CMT_GV_VARIABLE) + 7) / 8 * 8;
  // The 8 spare bytes cover the rounding in Take, which can move the first slot by up to 7 bytes.
  void* memory = std::malloc(sizeof(GvVariableBlock) + 8 + count * slot);
  if (!memory) return nullptr;
  auto* block = new (memory) GvVariableBlock();
  block->count_ = count;
  block->slot_ = slot;
  return block;
}

void* GvVariableBlock::Take(size_t size) {
  // The slots are sized for CMT_GV_VARIABLE itself, so a larger object is refused, and operator
  // new then allocates it alone.
  if (Full() || sizeof(VariableHeader) + size > slot_) return nullptr;
  // The slots start at the first multiple of 8 past the block's own fields.
  auto first = (reinterpret_cast<uintptr_t>(this + 1) + 7) / 8 * 8;
  // Slots are handed out in order, and deleting a variable only drops a block reference, so a used
  // slot is not given out again.
  auto* header = reinterpret_cast<VariableHeader*>(first + used_++ * slot_);
  header->block = this;
  // Every slot taken holds the block, so its memory stays until the type and the last variable in
  // it have let go.
  AddRef();
  return header + 1;
}

void GvVariableBlock::Release() {
  if (InterlockedDecrement(&references_) != 0) return;
  // The block was built with placement new in malloc memory, so its destructor is called by hand
  // before the memory is freed.
  this->~GvVariableBlock();
  std::free(this);
}

// Tries the block first and falls back to a separate allocation when there is no block or it has
// no room. Being noexcept, a null result makes the new expression yield null without running the
// constructor.
void* CMT_GV_VARIABLE::operator new(size_t size, GvVariableBlock* block, const std::nothrow_t& nothrow) noexcept {
  if (void* memory = block ? block->Take(size) : nullptr) return memory;
  return operator new(size, nothrow);
}

void* CMT_GV_VARIABLE::operator new(size_t size, const std::nothrow_t&) noexcept {
  auto* header = static_cast<VariableHeader*>(std::malloc(sizeof(VariableHeader) + size));
  if (!header) return nullptr;
  // The null block marks memory that must be given back with free.
  header->block = nullptr;
  return header + 1;
}

void CMT_GV_VARIABLE::operator delete(void* memory) noexcept {
  if (!memory) return;
  VariableHeader* header = static_cast<VariableHeader*>(memory) - 1;
  // A variable from a block only releases that block. One allocated alone is freed from its
  // header, because that is the address malloc returned, not the object's.
  if (header->block) header->block->Release();
  else std::free(header);
}

// The language calls this form, which matches the placement new, when a constructor throws. The
// header already says where the memory came from, so the extra arguments are not needed.
void CMT_GV_VARIABLE::operator delete(void* memory, GvVariableBlock*, const std::nothrow_t&) noexcept {
  operator delete(memory);
}

void CMT_GV_VARIABLE::operator delete(void* memory, const std::nothrow_t&) noexcept { operator delete(memory); }

// ---- CMT_GV_VARIABLE

CMT_GV_VARIABLE::CMT_GV_VARIABLE(GvPainterContext* context, IKcString* name, int32_t id, IKcString* descriptor,
                                 CMT_GV_TYPE* type, uint32_t flags)
    : name_(name), id_(id), descriptor_(descriptor), type_(type), context_(context), flags_(flags) {
  services_ = context ? context->site : nullptr;
  if (name_) name_->AddRef();
  if (descriptor_) descriptor_->AddRef();
  // The value and expression start as the type's shared empty string.
  IKcString* empty = type ? type->EmptyText() : nullptr;
  if (empty) {
    // Each Keep takes its own reference, so the shared string can later be replaced in one field
    // without affecting the other.
    Keep(&value_, empty);
    Keep(&expression_, empty);
  } else {
    // Without a shared string each field gets one of its own, and a field stays null if that fails
    // too.
    if (FAILED(KcStringCreate(L"", &value_))) value_ = nullptr;
    if (FAILED(KcStringCreate(L"", &expression_))) expression_ = nullptr;
  }
  // Each interface table is a member object that reaches the variable through this pointer, so it
  // must be set before any of them is handed out.
  modify_.owner = propertySet_.owner = expr_.owner = notify_.owner = change_.owner = this;
}

// The null context passed on here stays for the variable's lifetime in this mode and sends its
// reads and writes to the window methods.
CMT_GV_VARIABLE::CMT_GV_VARIABLE(IKcServiceSite* services, HWND control, IKcString* name, int32_t id,
                                 IKcString* descriptor, CMT_GV_TYPE* type)
    : CMT_GV_VARIABLE(nullptr, name, id, descriptor, type, 0) {
  services_ = services;
  controlWindow_ = control;
}

CMT_GV_VARIABLE::~CMT_GV_VARIABLE() {
  if (name_) name_->Release();
  if (descriptor_) descriptor_->Release();
  if (value_) value_->Release();
  if (expression_) expression_->Release();
}

// Referencing the new text before releasing the old one matters when both are the same object,
// which happens when a value just read is the one already kept.
void CMT_GV_VARIABLE::Keep(IKcString** field, IKcString* text) {
  if (text) text->AddRef();
  if (*field) (*field)->Release();
  *field = text;
}

const wchar_t* CMT_GV_VARIABLE::NameText() const { return TextOf(name_); }

STDMETHODIMP CMT_GV_VARIABLE::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMT_VariableQuery))
    *object = static_cast<IMT_VariableQuery*>(this);
  else if (IsEqualIID(iid, IID_IMT_VariableModify)) *object = static_cast<IMT_VariableModify*>(&modify_);
  else if (IsEqualIID(iid, IID_IKX_PropertySet)) *object = static_cast<IKX_PropertySet*>(&propertySet_);
  else if (IsEqualIID(iid, IID_IKX_VariableExprHandler)) *object = static_cast<IKX_VariableExprHandler*>(&expr_);
  else if (IsEqualIID(iid, IID_IMT_Notify)) *object = static_cast<IMT_Notify*>(&notify_);
  else if (IsEqualIID(iid, IID_IGV_AttributeChange)) *object = static_cast<IGV_AttributeChange*>(&change_);
  else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CMT_GV_VARIABLE::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) CMT_GV_VARIABLE::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) Destroy(1);
  return static_cast<ULONG>(left);
}

STDMETHODIMP_(void) CMT_GV_VARIABLE::Destroy(uint32_t flags) {
  if (flags & 1) delete this;
  else this->~CMT_GV_VARIABLE();
}

STDMETHODIMP CMT_GV_VARIABLE::GetName(IKcString** name) {
  if (!name) return E_POINTER;
  *name = name_;
  if (name_) name_->AddRef();
  return S_OK;
}

// Painter mode asks the type by numeric id, window mode asks the report in the control window. A
// successful read is also kept in value_, which later serves as the old text for undo and as the
// comparison text in OnAttributeChanged.
STDMETHODIMP CMT_GV_VARIABLE::GetInitialValueAsString(IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  if (!context_) return WindowValue(value);
  const HRESULT result = type_->GetPropertyValue(id_, value);
  if (SUCCEEDED(result) && *value) Keep(&value_, *value);
  return result;
}

STDMETHODIMP CMT_GV_VARIABLE::GetInitialValueAsInt(int32_t* value) {
  if (!value) return E_POINTER;
  IKcString* text = nullptr;
  const HRESULT result = GetInitialValueAsString(&text);
  *value = 0;
  if (text) {
    const wchar_t* digits = TextOf(text);
    uint32_t number = 0;
    // Reading stops at the first character that is not a digit, so 12.5 gives 12 and a text
    // without a leading digit gives 0. The sum is unsigned because overflow then wraps, where
    // signed overflow would be undefined.
    for (; *digits >= L'0' && *digits <= L'9'; ++digits) number = number * 10u + static_cast<uint32_t>(*digits - L'0');
    *value = static_cast<int32_t>(number);
    text->Release();
  }
  return result;
}

STDMETHODIMP CMT_GV_VARIABLE::GetInitialValueAsBool(int32_t* value) {
  if (!value) return E_POINTER;
  IKcString* text = nullptr;
  HRESULT result = GetInitialValueAsString(&text);
  if (SUCCEEDED(result)) {
    const wchar_t* shown = TextOf(text);
    // The words are matched in any letter case. Any other text gives E_FAIL and leaves the
    // caller's variable as it was.
    if (_wcsicmp(shown, L"true") == 0) *value = 1;
    else if (_wcsicmp(shown, L"false") == 0) *value = 0;
    else result = E_FAIL;
  }
  if (text) text->Release();
  return result;
}

STDMETHODIMP CMT_GV_VARIABLE::GetExpression(IKcString** expression) {
  if (!expression) return E_POINTER;
  *expression = nullptr;
  if (!context_) return WindowExpression(expression);
  return type_->GetPropertyExpression(id_, expression);
}

STDMETHODIMP CMT_GV_VARIABLE::GetDeclaringType(REFIID iid, void** type) { return type_->QueryInterface(iid, type); }

// Files one undo record for a value or expression change. It counts as success when nothing needs
// filing: bit 21 of the context's flags is set, there is no undo manager, or the manager is
// locked.
HRESULT CMT_GV_VARIABLE::FileUndo(bool expression, IKcString* oldText, IKcString* newText) {
  if (context_ && (context_->flags & (1u << 21))) return S_OK;
  IKX_UndoManager* undo = UndoManagerOf(services_);
  if (!undo) return S_OK;
  int32_t locked = 0;
  undo->IsLocked(&locked);
  HRESULT result = S_OK;
  // A locked manager means that a replay or a registration is going on, and changes made during
  // those must not become undo steps.
  if (!locked) {
    IKX_Undo* record = nullptr;
    result = CMT_GV_UndoProperty_Create(services_, expression ? 1 : 0, &modify_, oldText, newText, &record);
    if (record) {
      undo->Add(record);
      // Drops the creation reference, so from here on the record lives only through what the
      // manager holds.
      record->Release();
    }
  }
  undo->Release();
  return result;
}

HRESULT CMT_GV_VARIABLE::SetInitialValueAsString(IKcString* value) {
  IKcString* text = value;
  // Null is treated as the empty string. The string made here belongs to this call and is released
  // at the end only when the caller gave none.
  if (!text && FAILED(KcStringCreate(L"", &text))) return E_OUTOFMEMORY;
  HRESULT result = S_OK;
  if (context_) {
    // A value the session does not hand out or the kind refuses changes nothing: no undo
    // record, the old value text kept.
    if (context_->style != 3) {
      // A context of style 3 skips this check. For other styles the editable session must be
      // reachable and must recognise the type as one of its objects.
      IGV_EditableSession* session = nullptr;
      if (!services_ ||
          FAILED(services_->QueryService(IID_IGV_EditableSession, IID_IGV_EditableSession,
                                         reinterpret_cast<void**>(&session))) ||
          !session)
        result = E_FAIL;
      if (session) {
        // Compared with S_OK and not tested by SUCCEEDED, because S_FALSE also counts as a success
        // code and here means no.
        if (session->IsSessionObject(static_cast<IMT_TypeQuery*>(type_)) != S_OK) result = E_FAIL;
        session->Release();
      }
    }
    // The undo record restores the value the object holds now, which a Get need not have
    // read before.
    IKcString* before = nullptr;
    if (SUCCEEDED(result)) {
      // A string that came with a failed read is not trusted as the old value; the undo record
      // then uses the kept value_ instead.
      if (FAILED(type_->GetPropertyValue(id_, &before)) && before) {
        before->Release();
        before = nullptr;
      }
      result = type_->SetPropertyValue(id_, text);
      if (FAILED(result)) result = E_FAIL;
    }
    if (SUCCEEDED(result)) {
      // The record is filed only after the type took the value, and before value_ is replaced,
      // since value_ may be the old text the record needs.
      FileUndo(false, before ? before : value_, text);
      Keep(&value_, text);
    }
    if (before) before->Release();
  } else {
    IKcString* before = nullptr;
    // WindowValue also stores what it read in value_, so the record gets the report's present
    // value in either case.
    if (FAILED(WindowValue(&before)) && before) {
      before->Release();
      before = nullptr;
    }
    const HRESULT undone = FileUndo(false, before ? before : value_, text);
    if (before) before->Release();
    Keep(&value_, text);
    // A failed undo record ends the change here: the report is not modified and no subscriber is
    // told.
    if (FAILED(undone)) result = undone;
  }
  // A change to one of these five is stored and announced to subscribers, but no modify text is
  // sent for it from here.
  if (SUCCEEDED(result) && !OneOf(NameText(), {L"WebGV", L"JSGEN", L"Export", L"Export.XHTML.UseTemplate", L"Import"}))
    ApplyToReport(TextOf(text));
  if (SUCCEEDED(result)) NotifySubscribers();
  if (!value) text->Release();
  return result;
}

// The number and truth-value setters turn their argument into text and use the string setter, so
// session check, undo, report and subscribers are handled in one place.
HRESULT CMT_GV_VARIABLE::SetInitialValueAsInt(int32_t value) {
  IKcString* text = nullptr;
  const HRESULT made = KcStringCreate(std::to_wstring(value).c_str(), &text);
  if (FAILED(made)) return made;
  const HRESULT result = SetInitialValueAsString(text);
  text->Release();
  return result;
}

HRESULT CMT_GV_VARIABLE::SetInitialValueAsBool(int32_t value) {
  IKcString* text = nullptr;
  const HRESULT made = KcStringCreate(value ? L"true" : L"false", &text);
  if (FAILED(made)) return made;
  const HRESULT result = SetInitialValueAsString(text);
  text->Release();
  return result;
}

HRESULT CMT_GV_VARIABLE::SetExpression(IKcString* expression) {
  if (!context_) return SetWindowExpression(expression);
  if (FAILED(FileUndo(true, expression_, expression))) return E_FAIL;
  if (FAILED(type_->SetPropertyExpression(id_, expression))) return E_FAIL;
  IKcString* kept = expression;
  // A null expression is passed to the type as null but kept as an empty string, so later undo
  // records normally have a text for it.
  if (!kept) KcStringCreate(L"", &kept);
  else kept->AddRef();
  if (expression_) expression_->Release();
  expression_ = kept;
  // Must come after the type has the new expression, because the call sends value and expression
  // together and reads the expression back from the type.
  OnAttributeChanged();
  return S_OK;
}

// Reads the value again after a change made through the type, files an undo record if it differs,
// and sends it to the report. AttributeChanged is the quieter form that only refreshes value_ and
// tells the subscribers.
HRESULT CMT_GV_VARIABLE::OnAttributeChanged() {
  if (!context_) return E_FAIL;
  IKcString* text = nullptr;
  type_->GetPropertyValue(id_, &text);
  // A re-read that gives the kept text again files nothing: its undo would change nothing
  // and hide the change before it.
  if (wcscmp(TextOf(value_), text ? TextOf(text) : L"") != 0) FileUndo(false, value_, text);
  // Comes after the undo record, which needs the previous text from this field.
  if (text) Keep(&value_, text);
  const HRESULT result = ApplyToReport(text ? TextOf(text) : L"");
  if (text) text->Release();
  NotifySubscribers();
  return result;
}

// Neither files an undo record nor sends anything to the report, so it fits changes the report
// already has. Subscribers are told even when the read failed, and the failure is then returned.
HRESULT CMT_GV_VARIABLE::AttributeChanged() {
  if (!context_ || !type_) return E_FAIL;
  IKcString* text = nullptr;
  const HRESULT read = type_->GetPropertyValue(id_, &text);
  if (text) Keep(&value_, text);
  if (text) text->Release();
  NotifySubscribers();
  return FAILED(read) ? read : S_OK;
}

// Builds one modify text of the form path='value~texpression' and sends it to the painter or the
// control window. Names that stand for no report attribute leave early, before any text is built.
HRESULT CMT_GV_VARIABLE::ApplyToReport(const wchar_t* value) {
  std::wstring typeName = type_->TypeNameText();
  const bool tree = context_ && context_->tree;
  if (tree) {
    // In a tree report gridvale.tree.level.1 becomes gridvale.header.1. The search starts at index
    // 1, so a type name that itself begins with tree.level is left alone.
    const size_t level = typeName.find(L"tree.level", 1);
    if (level != std::wstring::npos) typeName.replace(level, 10, L"header");
  }
  const wchar_t* name = NameText();
  // Names with this prefix are never sent to the report, and the caller sees success.
  if (StartsWith(name, L"bogus")) return S_OK;
  if (context_) {
    const bool gridTree = tree && (context_->style == 1 || context_->style == 4 || context_->style == 9);
    // These properties are announced by notification 35017 instead of a modify text. Window mode
    // has no context to publish to and sends them like other names.
    if (StartsWith(name, L"redo") || StartsWith(name, L"ROW_IN_DETAIL") ||
        (gridTree && (_wcsicmp(name, L"Tree.showtreenodeicon") == 0 || _wcsicmp(name, L"Tree.Indent") == 0))) {
      context_->pendingRequest = 0;
      gvprop::PublishNotification(context_, 35017, nullptr);
      return S_OK;
    }
  }
  // The attribute path: tree properties of a tree report name the tree's own paths.
  std::wstring path = typeName + L"." + name;
  if (tree && StartsWith(name, L"tree", true)) {
    // Only the part after the last dot is kept: with the type gridvale.detail, tree.level.x gives
    // gridvale.tree.leaf.x. Other tree names drop the type name, so Tree.Indent gives
    // gridvale.Tree.Indent.
    if (StartsWith(name, L"tree.level", true)) {
      std::wstring owner = typeName == L"gridvale.detail" ? L"gridvale.tree.leaf" : typeName;
      const wchar_t* last = wcsrchr(name, L'.');
      path = owner + (last ? last : L"");
    } else {
      path = std::wstring(L"gridvale.") + name;
    }
  }
  // Null is sent as an empty value. A case property is translated from the list's number to the
  // report's word, the reverse of what WindowValue does.
  std::wstring shown = value ? value : L"";
  // The report takes a case by its word ("ddlb.case" refuses the list's number).
  if (IsCaseProperty(name)) shown = shown == L"1" ? L"upper" : shown == L"2" ? L"lower" : L"any";
  if (context_ && (flags_ & GV_VARIABLE_UNIT_SCALED) && (context_->units == 2 || context_->units == 3)) {
    // With units 2 or 3 the shown number is multiplied by 1000 and its fraction cut off, so 1.5 is
    // sent as 1500. Text that is not a number becomes 0, and at most 256 characters are parsed.
    const double number = wcstod(shown.substr(0, 256).c_str(), nullptr);
    shown = std::to_wstring(static_cast<long long>(number * 1000.0));
  }
  if (wcscmp(name, L"background.color") == 0) {
    // Goes out as a modify text of its own, ahead of the colour, and only in painter mode.
    const std::wstring mode = typeName + L".background.mode=\"0\"";
    if (context_) ::pgvSendModifyText(context_, mode.c_str(), 0);
  }
  // The value and the expression are escaped as a whole: neither can end the quoted text.
  std::wstring text = path + L"='";
  pgvAppendEscaped(text, shown.c_str());
  IKcString* expression = nullptr;
  // Value and expression share one quoted text, separated by the two characters ~t. A value of 0
  // with the expression if(a='x',1,0) gives '0~tif(a=~'x~',1,0)'. A failed or empty expression
  // leaves only the value.
  if (SUCCEEDED(GetExpression(&expression)) && expression) {
    const wchar_t* expressionText = TextOf(expression);
    if (expressionText[0]) {
      text += L"~t";
      pgvAppendEscaped(text, expressionText);
    }
    expression->Release();
  }
  text += L"'";
  if (context_) {
    // Changes to these names ask the receivers for a rebuild through the record's rebuild field.
    // SetInitialValueAsString holds the first five back, but OnAttributeChanged does not, so they
    // can still arrive here.
    const bool rebuild = OneOf(name, {L"WebGV", L"JSGEN", L"Export", L"Export.XHTML.UseTemplate", L"Import",
                                      L"Font.Face", L"Font.Height", L"Font.Italic", L"Font.Weight", L"Font.Underline",
                                      L"Font.Strikethrough", L"Color", L"Alignment", L"border"});
    ::pgvSendModifyText(context_, text.c_str(), rebuild ? 1 : 0);
  } else {
    ModifyWindow(text);
  }
  return S_OK;
}

// ---- Control-window mode: the variable's control window answers describe and modify
// requests on the report it shows.

std::wstring CMT_GV_VARIABLE::WindowPath() const { return std::wstring(type_->TypeNameText()) + L"." + NameText(); }

// Turns the report's answer into the text the property list shows. An answer of ! means failure
// and ? means no value, which becomes an empty string.
HRESULT CMT_GV_VARIABLE::WindowValue(IKcString** value) {
  wchar_t* answer = GveDescribeWindow(controlWindow_, WindowPath().c_str());
  if (!answer) return E_FAIL;
  std::wstring text = answer;
  GveFreeString(answer);
  if (text == L"!") return E_FAIL;
  const wchar_t* name = NameText();
  if (text == L"?") {
    text.clear();
  } else if (!text.empty() && text[0] == L'"') {
    // A quoted answer: its text, or with an expression the value before the TAB.
    const size_t tab = text.find(L'\t');
    // For a quoted red the closing quote is at index 4, and three characters from index 1 are
    // taken. With an expression the TAB ends the value instead. An answer of a lone quote gives an
    // empty value.
    const size_t last = tab != std::wstring::npos ? tab : text.rfind(L'"');
    const std::wstring quoted = last > 0 ? text.substr(1, last - 1) : text.substr(1);
    // Each '"' inside comes as '~"'.
    text.clear();
    for (size_t i = 0; i < quoted.size(); ++i) {
      if (quoted[i] == L'~' && i + 1 < quoted.size() && quoted[i + 1] == L'"') ++i;
      text += quoted[i];
    }
  } else if (_wcsicmp(name, L"Values") == 0) {
    // A value list always ends in a slash, added only when missing. The check further down gives a
    // single slash for an empty list, including one answered with ?.
    if (text.empty() || text.back() != L'/') text += L'/';
  } else if (IsCaseProperty(name)) {
    text = _wcsicmp(text.c_str(), L"upper") == 0 ? L"1" : _wcsicmp(text.c_str(), L"lower") == 0 ? L"2" : L"0";
  }
  if (_wcsicmp(name, L"Values") == 0 && text.empty()) text = L"/";
  const HRESULT made = KcStringCreate(text.c_str(), value);
  if (SUCCEEDED(made) && *value) Keep(&value_, *value);
  return made;
}

HRESULT CMT_GV_VARIABLE::WindowExpression(IKcString** expression) {
  // Fails before asking, so a TAB in a value list is not mistaken for the start of an expression.
  if (_wcsicmp(NameText(), L"Values") == 0) return E_FAIL;
  wchar_t* answer = GveDescribeWindow(controlWindow_, WindowPath().c_str());
  if (!answer) return E_FAIL;
  std::wstring text = answer;
  GveFreeString(answer);
  const size_t tab = text.find(L'\t');
  // No TAB means the property has no expression. Callers such as ApplyToReport and EditExpression
  // take this failure as an empty one.
  if (tab == std::wstring::npos) return E_FAIL;
  // The answer is the quoted value and expression: the closing quote goes, and each '"'
  // of the expression is given as '~"'.
  text.pop_back();
  std::wstring plain;
  // Only a ~ directly before a quote is dropped, so a=~"x~" becomes a="x" while other ~ characters
  // stay.
  for (size_t i = tab + 1; i < text.size(); ++i) {
    if (text[i] == L'~' && i + 1 < text.size() && text[i + 1] == L'"') ++i;
    plain += text[i];
  }
  return KcStringCreate(plain.c_str(), expression);
}

// The report takes value and expression in one text, so the current value is described first and
// sent back unchanged beside the new expression. An empty or null expression sends the value
// alone.
HRESULT CMT_GV_VARIABLE::SetWindowExpression(IKcString* expression) {
  const std::wstring path = WindowPath();
  wchar_t* answer = GveDescribeWindow(controlWindow_, path.c_str());
  std::wstring current = answer ? answer : L"";
  if (answer) GveFreeString(answer);
  // The value part: the answer up to its TAB without its opening quote, else the whole
  // answer; a '"' of the quoted form is given as '~"'.
  const size_t tab = current.find(L'\t');
  std::wstring value;
  if (tab != std::wstring::npos) {
    // Starts at 1 to skip the opening quote: an answer of "0, a TAB and an expression gives the
    // value 0.
    for (size_t i = 1; i < tab; ++i) {
      if (current[i] == L'~' && i + 1 < tab && current[i + 1] == L'"') ++i;
      value += current[i];
    }
  } else {
    value = current;
  }
  std::wstring text = path + L"='";
  pgvAppendEscaped(text, value.c_str());
  const wchar_t* given = expression ? TextOf(expression) : L"";
  if (given[0]) {
    text += L"~t";
    pgvAppendEscaped(text, given);
  }
  text += L"'";
  // Subscribers hear of the change only when the report took it.
  if (ModifyWindow(text)) NotifySubscribers();
  return S_OK;
}

bool CMT_GV_VARIABLE::ModifyWindow(const std::wstring& text) {
  wchar_t* error = GveModifyWindow(controlWindow_, text.c_str());
  // GveModifyWindow returns null on success and otherwise an error text that must be freed.
  const bool taken = !error;
  if (error) GveFreeString(error);
  if (taken && controlWindow_) {
    // The parent gets WM_COMMAND in the usual form: control id in the low word, notification code
    // in the high word, and the window handle as lParam. SendMessageW waits, so the parent has
    // reacted before subscribers are told.
    const WORD id = static_cast<WORD>(GetWindowLongW(controlWindow_, GWL_ID) & 0xFFFF);
    if (HWND parent = GetParent(controlWindow_))
      SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, 0x0935), reinterpret_cast<LPARAM>(controlWindow_));
  }
  return taken;
}

void CMT_GV_VARIABLE::NotifySubscribers() {
  // Works on a copy, because a callback may subscribe or unsubscribe during the round and that
  // would invalidate the iteration.
  const std::vector<IMT_VariableCallback*> callbacks = subscribers_;
  for (IMT_VariableCallback* callback : callbacks) callback->OnVariableChanged(this);
}

HRESULT CMT_GV_VARIABLE::Subscribe(REFIID callbackIid, IUnknown* subscriber, uintptr_t* cookie) {
  if (!subscriber || !cookie) return E_POINTER;
  IMT_VariableCallback* callback = nullptr;
  // GUID_NULL selects IMT_VariableCallback. Any other interface asked for is still called through
  // that type, so it must have the same method layout.
  const HRESULT result = subscriber->QueryInterface(
      IsEqualIID(callbackIid, GUID_NULL) ? IID_IMT_VariableCallback : callbackIid, reinterpret_cast<void**>(&callback));
  if (FAILED(result)) return result;
  if (!callback) return E_NOINTERFACE;
  // New subscribers go to the front, so the latest one is told first.
  subscribers_.insert(subscribers_.begin(), callback);
  *cookie = reinterpret_cast<uintptr_t>(callback);
  // The subscriber must therefore stay alive until it calls UnSubscribe.
  callback->Release();  // the list holds no reference
  return S_OK;
}

// Removes a single entry. Subscribing the same callback twice yields the same cookie both times,
// so it takes two calls to remove both.
HRESULT CMT_GV_VARIABLE::UnSubscribe(uintptr_t cookie) {
  for (auto at = subscribers_.begin(); at != subscribers_.end(); ++at)
    if (reinterpret_cast<uintptr_t>(*at) == cookie) {
      subscribers_.erase(at);
      return S_OK;
    }
  return E_FAIL;
}

// Lets the user edit the expression in a dialog and stores the result through SetExpression.
// S_FALSE means the dialog ended without a change; a nonzero startEmpty opens it with no text.
HRESULT CMT_GV_VARIABLE::EditExpression(int32_t startEmpty) {
  if (!context_) {
    std::vector<wchar_t> buffer(4096, L'\0');
    IKcString* current = nullptr;
    // At most 4095 characters are copied into a zero-filled buffer of 4096, so the text always
    // ends in a null, which wcsncpy alone does not ensure.
    if (!startEmpty && SUCCEEDED(GetExpression(&current)) && current) wcsncpy(buffer.data(), TextOf(current), 4095);
    if (current) current->Release();
    if (GveExpressionDialog(controlWindow_, GetParent(controlWindow_), buffer.data(), 4096) != 0) return S_FALSE;
    IKcString* text = nullptr;
    if (FAILED(KcStringCreate(buffer.data(), &text))) return E_OUTOFMEMORY;
    SetExpression(text);
    text->Release();
    return S_OK;
  }
  const wchar_t* name = NameText();
  std::wstring attribute = name;
  // The prefix is cut for the dialog title only, so bogusColor is shown as Color. The property
  // keeps its full name.
  if (StartsWith(name, L"bogus")) attribute.erase(0, 5);
  else if (StartsWith(name, L"redo")) attribute.erase(0, 4);
  const std::wstring title = std::wstring(type_->TypeNameText()) + L"." + attribute;
  wchar_t* titleCopy = KcPoolStrDup(context_->pool, title.c_str(), context_->subPool);
  wchar_t* text = nullptr;
  if (!startEmpty) {
    IKcString* expression = nullptr;
    if (SUCCEEDED(GetExpression(&expression)) && expression) {
      text = KcPoolStrDup(context_->pool, TextOf(expression), context_->subPool);
      expression->Release();
    }
  }
  if (!text) text = KcPoolStrDup(context_->pool, L"", context_->subPool);
  HWND owner = nullptr;
  // The dialog is owned by the view inside the floating window when there is one, and otherwise by
  // the painter's frame.
  if (HWND floating = FindWindowW(L"CVS_Float", nullptr))
    owner = FindWindowExW(floating, nullptr, L"CKX_View", nullptr);
  if (!owner) owner = context_->frame;
  GvExpressionCheck* check = pgvNewExpressionCheck(context_);
  // The dialog receives the address of this pointer and may replace it, so the original is kept in
  // text for the comparison when both are freed.
  wchar_t* edited = text;
  const int answer = pgvModifyComputeDialog(context_, owner, check, &edited, -4, titleCopy);
  if (check) pgvFreeExpressionCheck(context_, check);
  if (titleCopy) KcPoolFree(context_->pool, titleCopy);
  HRESULT result = S_FALSE;
  // Answer 1 stores the edited text, 32767 removes the expression by passing null, and any other
  // answer leaves the property alone.
  if (answer == 1) {
    IKcString* made = nullptr;
    KcStringCreate(edited ? edited : L"", &made);
    SetExpression(made);
    if (made) made->Release();
    result = S_OK;
  } else if (answer == 32767) {
    SetExpression(nullptr);
    result = S_OK;
  }
  // Freed separately only if the dialog put in another buffer; otherwise the same memory would be
  // freed twice.
  if (edited && edited != text) KcPoolFree(context_->pool, edited);
  if (text) KcPoolFree(context_->pool, text);
  return result;
}

STDMETHODIMP CMT_GV_VARIABLE::PropertySetTable::GetPropertyAsString(IKcString* key, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  // Gives the descriptor text under this key, in any letter case, while kx_id below must match
  // exactly. A variable without a descriptor succeeds with a null value.
  if (_wcsicmp(TextOf(key), L"kx_format") != 0) return E_FAIL;
  *value = owner->descriptor_;
  if (*value) (*value)->AddRef();
  return S_OK;
}

STDMETHODIMP CMT_GV_VARIABLE::PropertySetTable::GetPropertyAsLong(IKcString* key, int32_t* value) {
  if (!value) return E_POINTER;
  // Answers with the numeric id under which the type reads and writes this property.
  if (wcscmp(TextOf(key), L"kx_id") != 0) return E_NOTIMPL;
  *value = owner->id_;
  return S_OK;
}

int pgvComputeExpressionDialog(GvPainterContext* context, HWND owner, GvExpressionCheck* check, wchar_t** text) {
  return pgvModifyComputeDialog(context, owner, check, text, 0, nullptr);
}

extern "C" HRESULT __stdcall PGV_ResetHwnd(IMT_TypeQuery* type, IKcString* name, HWND window) {
  if (!type) return E_POINTER;
  IMT_VariableQuery* found = nullptr;
  const HRESULT result = type->FindVariable(name, IID_IMT_VariableQuery, reinterpret_cast<void**>(&found));
  if (FAILED(result)) return result;
  if (!found) return E_FAIL;
  // The cast is unchecked, so the type passed in must be one whose FindVariable yields
  // CMT_GV_VARIABLE objects. Only this one variable is pointed at the new window; the type and its
  // other variables keep theirs.
  static_cast<CMT_GV_VARIABLE*>(found)->SetControlWindow(window);
  found->Release();
  return S_OK;
}
