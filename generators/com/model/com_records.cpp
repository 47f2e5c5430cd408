// The server and object records, their selections and the services around them.
#include "model/com_records.h"

#include <kxcommon/kc_pool.h>
#include <kxcommon/kc_propset.h>
#include <kxcommon/kc_string.h>

#include <cwchar>
#include <cwctype>

#include "model/com_module.h"
#include "model/com_strings.h"

// ---- string helpers

std::wstring KXCOMText(KXIString* string) {
  // Missing string, failed query and null text all give "", and the result is a copy that outlives
  // the run-time string.
  const wchar_t* text = nullptr;
  if (string && SUCCEEDED(string->GetText(&text)) && text) return text;
  return L"";
}

// A type that reports success without a name yields S_OK and "", where kxcom::NameOf would return
// a failure. On failure the caller's name is left unchanged.
HRESULT KXCOMTypeName(KXITypeDef* typeDef, std::wstring* name) {
  if (!typeDef || !name) return KXG_FAIL;
  KXIString* text = nullptr;
  HRESULT result = typeDef->GetName(&text);
  if (FAILED(result)) return result;
  *name = KXCOMText(text);
  if (text) text->Release();
  return S_OK;
}

// On success the new string belongs to the caller, who must release it.
HRESULT KXCOMNewString(const std::wstring& text, KXIString** out) { return CreateKXIString(text.c_str(), out); }

// ---- KXCOMString

KXCOMString& KXCOMString::operator=(const KXCOMString& other) {
  // Null and empty are kept apart: a null source clears the target, while an empty one makes an
  // empty string. The self test is needed because Set releases the old string before it reads the
  // new text.
  if (this != &other) {
    if (other.IsNull()) Clear();
    else Set(other.Text());
  }
  return *this;
}

HRESULT KXCOMString::Set(const wchar_t* text) {
  // The old string goes first, so a failed creation leaves the object null and not with its former
  // text. The text passed in must not point into this object's own string, which may be gone by
  // the time it is read.
  Clear();
  if (!text) return S_OK;
  KXIString* made = nullptr;
  HRESULT result = CreateKXIString(text, &made);
  if (FAILED(result)) return result;
  string_ = made;
  return S_OK;
}

void KXCOMString::Clear() {
  if (string_) string_->Release();
  string_ = nullptr;
}

// The pointer belongs to the held string and may dangle after the next Set or Clear. A null string
// also reads as "", so callers that care about the difference must ask IsNull.
const wchar_t* KXCOMString::Text() const {
  const wchar_t* text = nullptr;
  if (string_ && SUCCEEDED(string_->GetText(&text)) && text) return text;
  return L"";
}

// ---- the records

KXCOM_GenServerInfo::KXCOM_GenServerInfo() {
  // Setting "" stores an empty string, which is not the same as leaving the text null.
  serverName.Set(L"");
  serverFile.Set(L"");
  idlFile.Set(L"");
  comment.Set(L"");
  reservedText1.Set(L"KX170");
  reservedText2.Set(L"1");
  typeLibHelpString.Set(L"");
  outputDirectory.Set(L"");
}

// Copies member by member. A member added to the record must be added here too, or copies will
// start with its default value instead of the source's.
KXCOM_GenServerInfo::KXCOM_GenServerInfo(const KXCOM_GenServerInfo& other)
    : serverType(other.serverType),
      unused(other.unused),
      threadingModel(other.threadingModel),
      interfaceType(other.interfaceType),
      serverName(other.serverName),
      serverFile(other.serverFile),
      idlFile(other.idlFile),
      comment(other.comment),
      reservedText1(other.reservedText1),
      reservedText2(other.reservedText2),
      newTypeLibId(other.newTypeLibId),
      libId(other.libId),
      lcid(other.lcid),
      majorVersion(other.majorVersion),
      minorVersion(other.minorVersion),
      secondTypeLibFlag(other.secondTypeLibFlag),
      typeLibHelpString(other.typeLibHelpString),
      automaticHelpString(other.automaticHelpString),
      helpContext(other.helpContext),
      helpFile(other.helpFile),
      appId(other.appId),
      outputDirectory(other.outputDirectory),
      keepSources(other.keepSources),
      collapseHierarchy(other.collapseHierarchy),
      useExceptions(other.useExceptions),
      compileDebug(other.compileDebug),
      optimization(other.optimization),
      debugSymbol(other.debugSymbol) {
  for (int i = 0; i < 2; ++i) {
    objects[i] = other.objects[i];
    // Both records then point to the same objects. Each copy needs its own reference, because the
    // destructor releases one per slot.
    if (objects[i]) objects[i]->AddRef();
  }
}

KXCOM_GenServerInfo::~KXCOM_GenServerInfo() {
  for (KXIUnknown*& object : objects) {
    if (object) object->Release();
    object = nullptr;
  }
}

// Like the server record's copy constructor, this list must grow with the record, or a new member
// is lost in copies.
KXCOM_GenObjInfo::KXCOM_GenObjInfo(const KXCOM_GenObjInfo& other)
    : coclassName(other.coclassName),
      clsid(other.clsid),
      text(other.text),
      interfaceCount(other.interfaceCount),
      progId(other.progId),
      version(other.version),
      versionMajor(other.versionMajor),
      versionMinor(other.versionMinor),
      objectName(other.objectName),
      flag(other.flag),
      transactionSupport(other.transactionSupport),
      componentSecurity(other.componentSecurity),
      storedProperties(other.storedProperties),
      variableAccessors(other.variableAccessors),
      refArgsAsVariants(other.refArgsAsVariants),
      omitUnsupported(other.omitUnsupported) {
  numbers[0] = other.numbers[0];
  numbers[1] = other.numbers[1];
  // Copies the whole fixed array, whatever interfaceCount says, so slots beyond the count are
  // carried over as well.
  for (int i = 0; i < KXCOM_MAXINTERFACES; ++i) interfaces[i] = other.interfaces[i];
}

HRESULT KXCOM_GenObjInfo::SetVersion(const wchar_t* text) {
  HRESULT result = version.Set(text);
  // Reset first so that a null or unreadable text gives 0.0 and not the numbers of the former
  // version.
  versionMajor = 0;
  versionMinor = 0;
  if (text) {
    int major = 0;
    int minor = 0;
    wchar_t separator = 0;
    // The separator may be another character than a point. "2.5" reads three items and gives 2 and
    // 5; "3" reads one and gives 3 and 0; "2.x" reads two, so the minor stays 0; "abc" reads none.
    int read = swscanf(text, L"%d%lc%d", &major, &separator, &minor);
    if (read >= 1) versionMajor = major;
    if (read >= 3) versionMinor = minor;
  }
  return result;
}

HRESULT KXCOMPathRecord::SetPath(const wchar_t* text) {
  HRESULT result = path.Set(text);
  if (FAILED(result)) return result;
  // A null path makes the file name null as well, not empty.
  if (!text) return fileName.Set(nullptr);
  // The part moves behind each separator met, so the last one decides: "C:\out\srv.dll" gives
  // "srv.dll", "C:srv.dll" gives the same, a text without separators is taken whole, and "C:\out\"
  // gives an empty file name.
  const wchar_t* part = text;
  for (const wchar_t* p = text; *p; ++p)
    if (*p == L'\\' || *p == L'/' || *p == L':') part = p + 1;
  return fileName.Set(part);
}

// ---- selections

void KXCOMSelectionList::Add(const wchar_t* name, int32_t value) { entries_.push_back({name ? name : L"", value}); }

// The first entry with the name wins, ignoring case. Add appends without looking for an older
// entry, so a second value for the same name has no effect on this result. 0 stands both for an
// absent name and for a stored 0.
int32_t KXCOMSelectionList::Get(const wchar_t* name) const {
  if (!name) return 0;
  for (const KXCOMSelection& entry : entries_)
    if (_wcsicmp(entry.name.c_str(), name) == 0) return entry.value;
  return 0;
}

namespace {

// The name is copied before the run-time string is released. A missing definition is E_INVALIDARG,
// and a definition without a name succeeds with "".
template <class Definition>
HRESULT DefinitionName(Definition* definition, std::wstring* name) {
  if (!definition) return E_INVALIDARG;
  KXIString* text = nullptr;
  HRESULT result = definition->GetName(&text);
  if (FAILED(result)) return result;
  *name = KXCOMText(text);
  if (text) text->Release();
  return S_OK;
}

template <class Definition>
HRESULT AddByName(KXCOMSelectionList* list, Definition* definition, int32_t value) {
  // Checked before the name is queried; a failure on either leaves the list as it was.
  if (!list) return E_INVALIDARG;
  std::wstring name;
  HRESULT result = DefinitionName(definition, &name);
  if (FAILED(result)) return result;
  list->Add(name.c_str(), value);
  return S_OK;
}

// Errors look the same as not selected: a null list, a null definition and an unreadable name all
// give 0.
template <class Definition>
int32_t GetByName(const KXCOMSelectionList* list, Definition* definition) {
  std::wstring name;
  if (!list || FAILED(DefinitionName(definition, &name))) return 0;
  return list->Get(name.c_str());
}

}  // namespace

// The key is the bare name, without kind or signature. Overloads of one script therefore share a
// selection, and so would a variable and a script of the same name kept in one list.
HRESULT AddSelection(KXCOMSelectionList* list, KXIVariableDef* definition, int32_t value) {
  return AddByName(list, definition, value);
}
HRESULT AddSelection(KXCOMSelectionList* list, KXIScriptDef* definition, int32_t value) {
  return AddByName(list, definition, value);
}
int32_t GetSelection(const KXCOMSelectionList* list, KXIVariableDef* definition) { return GetByName(list, definition); }
int32_t GetSelection(const KXCOMSelectionList* list, KXIScriptDef* definition) { return GetByName(list, definition); }
void ClearSelections(KXCOMSelectionList* list) {
  if (list) list->Clear();
}

// ---- look-ups and texts

HRESULT FindObjInfo(KXGLinkedList* records, const wchar_t* objectName, KXCOM_GenObjInfo** record) {
  // Argument errors return before the out pointer is written; from the next step on it is null
  // unless a record is found.
  if (!objectName || !record) return E_INVALIDARG;
  *record = nullptr;
  if (!records) return KXCOM_E_NOOBJINFO;
  for (KXGLinkedListNode* node = records->head; node; node = node->next) {
    auto* info = static_cast<KXCOM_GenObjInfo*>(node->data);
    // A record without an object name reads as "", which would match a search for ""; the IsNull
    // test keeps it out. The record found stays the list's own and is gone after
    // DeleteObjInfoList.
    if (info && _wcsicmp(info->objectName.Text(), objectName) == 0 && !info->objectName.IsNull()) {
      *record = info;
      return S_OK;
    }
    // The walk ends at the tail, whatever its next pointer holds.
    if (node == records->tail) break;
  }
  return KXCOM_E_NOOBJINFO;
}

// Form 0 is the braced registry form, form 1 the same without braces, form 2 a C initializer. For
// a GUID whose Data1 is 1, the texts begin "{00000001-", "00000001-" and "{0x00000001,".
std::wstring FormatGuidText(const GUID& guid, int32_t form) {
  // The longest text is form 2 with 68 characters and a terminator, so 96 leaves room; form 0
  // needs 38 and a terminator.
  wchar_t text[96];
  if (form == 0 || form == 1) {
    swprintf(text, 96,
             form == 0 ? L"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}"
                       : L"%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
             static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
             guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
  }
  if (form == 2) {
    swprintf(text, 96, L"{0x%08lX,0x%04X,0x%04X,{0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X}}",
             static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
             guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
  }
  // An unknown form gives an empty text and no error; FormatGuid tests the range itself for that
  // reason.
  return L"";
}

// The text is returned in a block from KcNew that the caller owns and must give back to the same
// allocator, not to delete or free.
HRESULT FormatGuid(const GUID& guid, int32_t form, wchar_t** text) {
  if (!text) return KXCOM_E_ARGUMENT;
  *text = nullptr;
  if (form < 0 || form > 2) return KXG_FAIL;
  std::wstring made = FormatGuidText(guid, form);
  // The size is in bytes: characters plus one for the terminator, times the width of wchar_t.
  auto* block = static_cast<wchar_t*>(KcNew((made.size() + 1) * sizeof(wchar_t)));
  if (!block) return E_OUTOFMEMORY;
  wmemcpy(block, made.c_str(), made.size() + 1);
  *text = block;
  return S_OK;
}

// ---- generation options

namespace {

// The kind decides which value query GetGenerationOption makes and which of its two out parameters
// must be given.
enum OptionKind { kUnknown, kLong, kText, kObject };

// Names must match exactly, case included. An option missing from these tables is refused by
// GetGenerationOption even if it was stored, because the setters do not consult the tables; a new
// option needs an entry here.
OptionKind KindOf(const wchar_t* name) {
  static const wchar_t* const longs[] = {L"SERVER_TYPE",        L"SERVER_THREADMODEL", L"SERVER_INTERFTYPE",
                                         L"CURR_INTERFACETYPE", L"KXLIBTYPE",          L"COMPILEROPTIMIZE",
                                         L"CREATENEWTYPELIBID", L"GENSOURCEFOR_MSVC",  L"KEEPSOURCES",
                                         L"COLLAPSEHIERARCHY",  L"USEEXCEPTIONS",      L"COMPILEDEBUG"};
  static const wchar_t* const texts[] = {L"SERVER_FILENAME", L"IDL_FILENAME", L"COMMENT", L"OUTPUTPATH"};
  static const wchar_t* const objects[] = {L"COMOBJ_DATA", L"GEN_HOST"};
  if (!name) return kUnknown;
  for (const wchar_t* n : longs)
    if (wcscmp(n, name) == 0) return kLong;
  for (const wchar_t* n : texts)
    if (wcscmp(n, name) == 0) return kText;
  for (const wchar_t* n : objects)
    if (wcscmp(n, name) == 0) return kObject;
  return kUnknown;
}

// A value that carries an object pointer (not held) for the options store; the run-time's
// values have no object kind.
class ObjectValue final : public KXIValue {
 public:
  // The pointer is stored without a reference, so the object must outlive the value and its
  // clones.
  explicit ObjectValue(void* object) : object_(object) {}
  KXG_HEAP_OPERATORS
  HRESULT __stdcall QueryInterface(const GUID& iid, void** out) override {
    if (!out) return KX_GEN_FAIL;
    if (IsEqualGUID(iid, IID_KXIUnknown) || IsEqualGUID(iid, IID_KXIValue)) {
      // A successful query hands out a counted reference; on an unknown interface the out pointer
      // is set to null.
      AddRef();
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return KX_GEN_FAIL;
  }
  ULONG __stdcall AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&count_)); }
  ULONG __stdcall Release() override {
    LONG left = InterlockedDecrement(&count_);
    // The count must be read from the decrement's own result, since the member may no longer be
    // touched once the object is deleted.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  HRESULT __stdcall GetValueType(uint32_t* type) override {
    if (!type) return KX_GEN_FAIL;
    *type = 10;
    return S_OK;
  }
  HRESULT __stdcall IsNull(int* null) override {
    if (!null) return KX_GEN_FAIL;
    *null = object_ == nullptr;
    return S_OK;
  }
  HRESULT __stdcall SetNull() override {
    // Forgets the pointer without releasing the object, which this value does not own.
    object_ = nullptr;
    return S_OK;
  }
  // The copy carries the same object pointer and not a copy of the object. It starts with one
  // reference, which belongs to the caller.
  HRESULT __stdcall Clone(KXIValue** copy) override {
    if (!copy) return KX_GEN_FAIL;
    *copy = new ObjectValue(object_);
    return *copy ? S_OK : KX_GEN_FAIL;
  }
  HRESULT __stdcall Assign(KXIValue* other) override {
    void* object = nullptr;
    // Asks through the interface, so another kind of value works if it can give an instance. The
    // pointer goes to a local first, and a refusal leaves the present object in place.
    if (!other || FAILED(other->GetValueAsInstance(&object))) return KX_GEN_FAIL;
    object_ = object;
    return S_OK;
  }
  HRESULT __stdcall GetValueAsInstance(void** value) override {
    if (!value) return KX_GEN_FAIL;
    *value = object_;
    return S_OK;
  }
  HRESULT __stdcall SetValueFromInstance(void* value) override {
    object_ = value;
    return S_OK;
  }
// Generates a refusal for each value query that an object pointer cannot answer. The override
// makes the compiler reject an entry that does not match a KXIValue method.
#define KXCOM_NO_VALUE(name, type) \
  HRESULT __stdcall name(type) override { return KX_GEN_FAIL; }
  KXCOM_NO_VALUE(Reserved8, )
  KXCOM_NO_VALUE(Reserved9, )
  KXCOM_NO_VALUE(Reserved10, )
  KXCOM_NO_VALUE(Reserved11, )
  KXCOM_NO_VALUE(Reserved12, )
  KXCOM_NO_VALUE(GetValueAsBoolean, int*)
  KXCOM_NO_VALUE(GetValueAsChar, wchar_t*)
  KXCOM_NO_VALUE(GetValueAsByte, uint8_t*)
  KXCOM_NO_VALUE(GetValueAsShort, int16_t*)
  KXCOM_NO_VALUE(GetValueAsUShort, uint16_t*)
  KXCOM_NO_VALUE(GetValueAsLong, int32_t*)
  KXCOM_NO_VALUE(GetValueAsULong, uint32_t*)
  KXCOM_NO_VALUE(GetValueAsFloat, float*)
  KXCOM_NO_VALUE(GetValueAsDouble, double*)
  KXCOM_NO_VALUE(GetValueAsString, KXIString**)
  KXCOM_NO_VALUE(GetValueAsDecimal, void**)
  KXCOM_NO_VALUE(GetValueAsDate, void**)
  KXCOM_NO_VALUE(GetValueAsTime, void**)
  KXCOM_NO_VALUE(GetValueAsDateTime, void**)
  KXCOM_NO_VALUE(GetValueAsBlob, void**)
  KXCOM_NO_VALUE(GetValueAsArray, void**)
  KXCOM_NO_VALUE(GetValueAsLonglong, int64_t*)
  KXCOM_NO_VALUE(Reserved31, )
  KXCOM_NO_VALUE(Reserved32, )
  KXCOM_NO_VALUE(SetValueFromBoolean, int)
  KXCOM_NO_VALUE(SetValueFromChar, wchar_t)
  KXCOM_NO_VALUE(SetValueFromByte, uint8_t)
  KXCOM_NO_VALUE(SetValueFromShort, int16_t)
  KXCOM_NO_VALUE(SetValueFromUShort, uint16_t)
  KXCOM_NO_VALUE(SetValueFromLong, int32_t)
  KXCOM_NO_VALUE(SetValueFromULong, uint32_t)
  KXCOM_NO_VALUE(SetValueFromFloat, float)
  KXCOM_NO_VALUE(SetValueFromDouble, double)
  KXCOM_NO_VALUE(SetValueFromString, KXIString*)
  KXCOM_NO_VALUE(SetValueFromDecimal, void*)
  KXCOM_NO_VALUE(SetValueFromDate, void*)
  KXCOM_NO_VALUE(SetValueFromTime, void*)
  KXCOM_NO_VALUE(SetValueFromDateTime, void*)
  KXCOM_NO_VALUE(SetValueFromBlob, void*)
  KXCOM_NO_VALUE(SetValueFromArray, void*)
  KXCOM_NO_VALUE(SetValueFromLonglong, int64_t)
#undef KXCOM_NO_VALUE

 private:
  // Private, so the value cannot live on the stack or be deleted from outside; Release is the way
  // to end it.
  ~ObjectValue() = default;
  void* object_;
  // The creator starts with this one reference and does not call AddRef for it; StoreValue gives
  // it up.
  LONG count_ = 1;
};

// Takes over the caller's reference and releases it whether or not the store accepts the value, so
// callers must not release it again.
HRESULT StoreValue(KXGOptions* options, const wchar_t* name, KXIValue* value) {
  HRESULT result = options->SetByName(name, value);
  value->Release();
  return result;
}

}  // namespace

// A number goes to number, a text or an object to pointer. Here a text is a KXIString, not
// characters, and it is passed on without being released.
HRESULT GetGenerationOption(KXGOptions* options, const wchar_t* name, int32_t* number, void** pointer) {
  OptionKind kind = KindOf(name);
  if (kind == kUnknown || !options) return KXG_FAIL;
  // The out parameter that the kind does not use may be null: reading KEEPSOURCES needs number,
  // while COMMENT needs pointer.
  if (kind == kLong ? !number : !pointer) return KXG_FAIL;
  if (pointer) *pointer = nullptr;
  KXIValue* value = nullptr;
  HRESULT result = options->FindByName(name, &value);
  // A lookup that succeeds without a value becomes KXG_FAIL, so that success implies a value was
  // read.
  if (FAILED(result) || !value) return FAILED(result) ? result : KXG_FAIL;
  if (kind == kLong) {
    result = value->GetValueAsLong(number);
  } else if (kind == kText) {
    KXIString* text = nullptr;
    result = value->GetValueAsString(&text);
    *pointer = SUCCEEDED(result) ? text : nullptr;
  } else {
    void* object = nullptr;
    result = value->GetValueAsInstance(&object);
    *pointer = SUCCEEDED(result) ? object : nullptr;
  }
  value->Release();
  return result;
}

// The store receives a bare pointer inside an ObjectValue, so the caller must keep the object
// alive for as long as the option may be read.
HRESULT SetObjectOption(KXGOptions* options, const wchar_t* name, void* object) {
  if (!options || !name) return KXG_FAIL;
  auto* value = new ObjectValue(object);
  if (!value) return E_OUTOFMEMORY;
  return StoreValue(options, name, value);
}

HRESULT SetTextOption(KXGOptions* options, const wchar_t* name, const wchar_t* text) {
  if (!options || !name) return KXG_FAIL;
  KXIValue* value = nullptr;
  HRESULT result = CreateKXIValue(19, nullptr, &value);
  if (FAILED(result)) return result;
  KXIString* string = nullptr;
  result = CreateKXIString(text, &string);
  if (SUCCEEDED(result)) result = value->SetValueFromString(string);
  if (string) string->Release();
  // Until StoreValue is reached this function still owns the value, so a failure to make or set
  // the string has to release it here.
  if (FAILED(result)) {
    value->Release();
    return result;
  }
  return StoreValue(options, name, value);
}

// Follows the same ownership steps as SetTextOption: release on failure here, hand over to
// StoreValue otherwise.
HRESULT SetLongOption(KXGOptions* options, const wchar_t* name, int32_t number) {
  if (!options || !name) return KXG_FAIL;
  KXIValue* value = nullptr;
  HRESULT result = CreateKXIValue(9, nullptr, &value);
  if (FAILED(result)) return result;
  result = value->SetValueFromLong(number);
  if (FAILED(result)) {
    value->Release();
    return result;
  }
  return StoreValue(options, name, value);
}

// ReadScope reads this option back as the member's interface type and takes 1 when it is absent,
// so it has to be set before members of a custom interface are emitted.
HRESULT SetCurrentInterfaceType(KXGOptions* options, int32_t interfaceType) {
  return SetLongOption(options, L"CURR_INTERFACETYPE", interfaceType);
}

// ---- stored COM properties and new records

HRESULT ReadClassComProperty(KXIClassDef* classDef, UINT stringId, wchar_t* buffer, int32_t capacity) {
  // With a capacity of 0 or less there would be no room for the terminator written below.
  if (!classDef || !buffer || capacity <= 0) return E_INVALIDARG;
  wchar_t propertyName[261] = {};
  // The property's name is itself a resource string of the module given by kxcom::Module();
  // without that string nothing can be looked up.
  if (LoadStringW(kxcom::Module(), stringId, propertyName, 261) <= 0) return E_FAIL;
  IKX_PropertySet* set = nullptr;
  HRESULT result = classDef->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set));
  if (FAILED(result) || !set) return E_FAIL;
  IKcString* key = nullptr;
  IKcString* value = nullptr;
  result = KcStringCreate(propertyName, &key);
  if (SUCCEEDED(result)) result = set->GetPropertyAsString(key, &value);
  if (SUCCEEDED(result)) {
    const wchar_t* text = nullptr;
    // A stored but empty property counts as absent, which lets CreateObjInfoFromClass fall back to
    // its default. The buffer is left unwritten on this and the earlier failures.
    if (!value || FAILED(value->GetText(&text)) || !text || !*text) {
      result = E_FAIL;
    } else {
      wcsncpy(buffer, text, capacity - 1);
      // wcsncpy adds no terminator when the text fills the space, so it is written here. A longer
      // text is cut to capacity - 1 characters and still reported as success.
      buffer[capacity - 1] = 0;
    }
  }
  if (value) value->Release();
  if (key) key->Release();
  set->Release();
  return result;
}

// Removes at most one prefix, ignoring case: "uo_order" and "U_order" give "order", and "uo_u_x"
// gives "u_x". A null name gives an empty buffer.
void StripObjectPrefix(const wchar_t* name, wchar_t* buffer, int32_t capacity) {
  if (!buffer || capacity <= 0) return;
  buffer[0] = 0;
  if (!name) return;
  const wchar_t* rest = name;
  for (const wchar_t* prefix : {L"uo_", L"u_", L"nvo_"}) {
    size_t length = wcslen(prefix);
    // A name that is nothing but the prefix stays whole, so "uo_" does not become an empty name.
    if (_wcsnicmp(name, prefix, length) == 0 && name[length]) {
      rest = name + length;
      break;
    }
  }
  wcsncpy(buffer, rest, capacity - 1);
  buffer[capacity - 1] = 0;
}

// Builds a record with one interface and hands it to the caller, who owns it. The two id texts may
// be null, which leaves GUID_NULL; the transaction and security texts may be null too and are then
// stored as null.
HRESULT NewObjInfo(KXCOM_GenObjInfo** record, const wchar_t* coclassName, const wchar_t* interfaceName,
                   int32_t interfaceType, const wchar_t* progId, const wchar_t* version, const wchar_t* clsidText,
                   const wchar_t* iidText, const wchar_t* objectName, const wchar_t* transactionSupport,
                   const wchar_t* componentSecurity, int32_t storedProperties, int32_t variableAccessors,
                   int32_t refArgsAsVariants, int32_t omitUnsupported) {
  if (!record) return KXCOM_E_ARGUMENT;
  *record = nullptr;
  if (!coclassName || !interfaceName || !progId || !version || !objectName) return KXCOM_E_ARGUMENT;
  GUID clsid = GUID_NULL;
  GUID iid = GUID_NULL;
  if (clsidText) {
    // Expects the braced form, as FormatGuidText writes with form 0. Both ids are parsed before
    // the record is allocated, so a bad text can return without cleanup.
    HRESULT parsed = CLSIDFromString(const_cast<wchar_t*>(clsidText), &clsid);
    if (FAILED(parsed)) return parsed;
  }
  if (iidText) {
    HRESULT parsed = CLSIDFromString(const_cast<wchar_t*>(iidText), &iid);
    if (FAILED(parsed)) return parsed;
  }
  auto* info = new KXCOM_GenObjInfo();
  if (!info) return KXCOM_E_NOMEMORY;
  HRESULT result = S_OK;
  // Remembers the first failure and lets the later steps run, so one test after the last step is
  // enough.
  auto keep = [&](HRESULT step) {
    if (SUCCEEDED(result) && FAILED(step)) result = step;
  };
  keep(info->coclassName.Set(coclassName));
  info->clsid = clsid;
  info->interfaceCount = 1;
  info->interfaces[0].iid = iid;
  keep(info->interfaces[0].name.Set(interfaceName));
  info->interfaces[0].type = interfaceType;
  keep(info->progId.Set(progId));
  keep(info->SetVersion(version));
  keep(info->objectName.Set(objectName));
  keep(info->transactionSupport.Set(transactionSupport));
  keep(info->componentSecurity.Set(componentSecurity));
  info->storedProperties = storedProperties;
  info->variableAccessors = variableAccessors;
  info->refArgsAsVariants = refArgsAsVariants;
  info->omitUnsupported = omitUnsupported;
  if (FAILED(result)) {
    // A half-filled record is ended through Destroy, the same way DeleteObjInfoList ends a
    // finished one, and the out pointer stays null.
    info->Destroy(1);
    return result;
  }
  *record = info;
  return S_OK;
}

// Each property stored on the class overrides a default made from the stripped name. For
// "uo_order" with nothing stored, the record gets "KX170.order", "CoClass_order", "Iorder", a dual
// interface and version 1.0. A null classDef is allowed and gives the defaults throughout.
KXCOM_GenObjInfo* CreateObjInfoFromClass(KXIClassDef* classDef, const wchar_t* className) {
  if (!className) return nullptr;
  wchar_t stripped[261];
  StripObjectPrefix(className, stripped, 261);
  const std::wstring s = stripped;
  int stored = 0;
  // Returns whether the buffer was filled, and with counts set also marks the record as having
  // stored properties. The buffers are not initialized, so they may be read after a true result
  // alone.
  auto read = [&](UINT id, wchar_t* buffer, bool counts) {
    if (classDef && SUCCEEDED(ReadClassComProperty(classDef, id, buffer, 261))) {
      if (counts) stored = 1;
      return true;
    }
    return false;
  };
  auto text = [](UINT id) {
    wchar_t buffer[261] = {};
    // The buffer starts zeroed, so a missing resource string gives "".
    LoadStringW(kxcom::Module(), id, buffer, 261);
    return std::wstring(buffer);
  };
  wchar_t progId[261], coclass[261], iface[261], itype[261], clsid[261], iid[261], trans[261], security[261];
  wchar_t variables[261], refArgs[261];
  std::wstring progIdText = read(KXCOM_IDS_PROP_PROGID, progId, true) ? progId : L"KX170." + s;
  std::wstring coclassText = read(KXCOM_IDS_PROP_COCLASS, coclass, true) ? coclass : L"CoClass_" + s;
  std::wstring ifaceText = read(KXCOM_IDS_PROP_INTERFACE, iface, true) ? iface : L"I" + s;
  int32_t interfaceType = KXCOM_INTERFACE_DUAL;
  // A stored text other than "dual", compared without case, means a custom interface; an absent
  // one leaves dual.
  if (read(KXCOM_IDS_PROP_INTERFACETYPE, itype, true))
    interfaceType = _wcsicmp(itype, L"dual") == 0 ? KXCOM_INTERFACE_DUAL : KXCOM_INTERFACE_CUSTOM;
  // A stored id that does not parse makes NewObjInfo fail, and this function then returns null
  // instead of using the default id.
  std::wstring clsidText = read(KXCOM_IDS_PROP_CLSID, clsid, true) ? clsid : text(KXCOM_IDS_NULL_GUID);
  std::wstring iidText = read(KXCOM_IDS_PROP_IID, iid, true) ? iid : text(KXCOM_IDS_NULL_GUID);
  std::wstring transText = read(KXCOM_IDS_PROP_TRANSACTION, trans, true) ? trans : text(KXCOM_IDS_SUPPORTED);
  std::wstring securityText = read(KXCOM_IDS_PROP_SECURITY, security, true) ? security : L"N";
  read(KXCOM_IDS_PROP_VARIABLES, variables, true);
  // The presence of the property sets the flag, not its text, and it does not mark the record as
  // having stored properties.
  int32_t refArgsFlag = read(KXCOM_IDS_PROP_REFARGS, refArgs, false) ? 1 : 0;
  KXCOM_GenObjInfo* record = nullptr;
  // The record keeps the full class name as its object name, prefix included, because FindObjInfo
  // searches by that name.
  if (FAILED(NewObjInfo(&record, coclassText.c_str(), ifaceText.c_str(), interfaceType, progIdText.c_str(), L"1.0",
                        clsidText.c_str(), iidText.c_str(), className, transText.c_str(), securityText.c_str(), stored,
                        1, refArgsFlag, 0)))
    return nullptr;
  return record;
}

// Unlike CreateObjInfoFromClass with a null class, a name that the lookup cannot resolve gives
// null here and no record of defaults.
KXCOM_GenObjInfo* CreateObjInfoByName(KXIClassLookup* lookup, const wchar_t* className) {
  if (!lookup || !className) return nullptr;
  KXIString* name = nullptr;
  if (FAILED(CreateKXIString(className, &name))) return nullptr;
  KXIClassDef* classDef = nullptr;
  HRESULT result = lookup->FindClass(name, &classDef);
  name->Release();
  if (FAILED(result) || !classDef) return nullptr;
  KXCOM_GenObjInfo* record = CreateObjInfoFromClass(classDef, className);
  classDef->Release();
  return record;
}

void DeleteObjInfoList(KXGLinkedList* records) {
  if (!records) return;
  // The list holds bare data pointers, so the records are destroyed first and the nodes removed
  // after. The list object remains and can be filled again; record pointers obtained from
  // FindObjInfo are invalid from here on.
  for (void* data = records->First(); data; data = records->Next()) static_cast<KXCOM_GenObjInfo*>(data)->Destroy(1);
  records->RemoveAll();
}
