/*
 * Runs a table's web-service calls through an engine object obtained from a separately loaded
 * runtime module. GVWSRuntime hangs off the table data, owns the module handle and hands out
 * clients by slot; a client loads its engine on demand and reaches it through the Call template.
 * The usual path is Open, then SetMethod, Connect and the arguments, then Invoke, GetResult and
 * ConvertResultValue, which turns a VARIANT into a column value block. Without an engine Call
 * answers -1, so loading comes first. Free functions beside the classes map .NET type names, read
 * description texts and date-times, and report failures to the host.
 */
#include "rowdata/ws_client.h"

#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <cwctype>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_decimal.h"
#include "ole/call_guard.h"
#include "rowstore/table_data.h"

// --- the .NET type table ------------------------------------------------------------

namespace {

// A list name carries the same column type and kind as its single form, so a caller that must tell
// a list from a single value has to look at the name itself.
struct NetType {
  const wchar_t* name;
  int columnType;
  int kind;
};

// The names the proxies use; a list form ends in "[]". UInt64 passes as an unsigned
// 64-bit integer (kind 7), so that values past the signed range arrive whole.
constexpr NetType kNetTypes[] = {
    {L"System.Boolean", GV_COL_LONG, GV_WSKIND_BOOLEAN},
    {L"System.Boolean[]", GV_COL_LONG, GV_WSKIND_BOOLEAN},
    {L"System.Byte", GV_COL_LONG, GV_WSKIND_BYTE},
    {L"System.Char", GV_COL_CHAR, GV_WSKIND_CHAR},
    {L"System.Char[]", GV_COL_CHAR, GV_WSKIND_CHAR},
    {L"System.DateTime", GV_COL_DATETIME, GV_WSKIND_DATETIME},
    {L"System.DateTime[]", GV_COL_DATETIME, GV_WSKIND_DATETIME},
    {L"System.Decimal", GV_COL_DECIMAL, GV_WSKIND_DECIMAL},
    {L"System.Decimal[]", GV_COL_DECIMAL, GV_WSKIND_DECIMAL},
    {L"System.Double", GV_COL_NUMBER, GV_WSKIND_DOUBLE},
    {L"System.Double[]", GV_COL_NUMBER, GV_WSKIND_DOUBLE},
    {L"System.Int16", GV_COL_LONG, GV_WSKIND_INT16},
    {L"System.Int16[]", GV_COL_LONG, GV_WSKIND_INT16},
    {L"System.Int32", GV_COL_LONG, GV_WSKIND_INT32},
    {L"System.Int32[]", GV_COL_LONG, GV_WSKIND_INT32},
    {L"System.Int64", GV_COL_DECIMAL, GV_WSKIND_INT64},
    {L"System.Int64[]", GV_COL_DECIMAL, GV_WSKIND_INT64},
    {L"System.SByte", GV_COL_ULONG, GV_WSKIND_SBYTE},
    {L"System.Single", GV_COL_REAL, GV_WSKIND_SINGLE},
    {L"System.Single[]", GV_COL_REAL, GV_WSKIND_SINGLE},
    {L"System.String", GV_COL_CHAR, GV_WSKIND_STRING},
    {L"System.String[]", GV_COL_CHAR, GV_WSKIND_STRING},
    {L"System.TimeSpan", GV_COL_NUMBER, GV_WSKIND_DOUBLE},
    {L"System.TimeSpan[]", GV_COL_NUMBER, GV_WSKIND_DOUBLE},
    {L"System.UInt16", GV_COL_ULONG, GV_WSKIND_UINT16},
    {L"System.UInt16[]", GV_COL_ULONG, GV_WSKIND_UINT16},
    {L"System.UInt32", GV_COL_ULONG, GV_WSKIND_UINT32},
    {L"System.UInt32[]", GV_COL_ULONG, GV_WSKIND_UINT32},
    {L"System.UInt64", GV_COL_DECIMAL, GV_WSKIND_UINT64},
    {L"System.UInt64[]", GV_COL_DECIMAL, GV_WSKIND_UINT64},
};
static_assert(std::size(kNetTypes) == 30, "thirty names, each also in its nullable form");

// The entry of a name, also in its nullable form System.Nullable`1[T] (a list:
// System.Nullable`1[T][], T's list entry); null when none matches.
const NetType* findNetType(const wchar_t* name) {
  // A null name finds nothing, which the two public lookups turn into 0 and -1.
  if (!name) return nullptr;
  std::wstring key(name);
  static const std::wstring nullable = L"System.Nullable`1[";
  // The prefix is compared without case, and something must follow it. For
  // System.Nullable`1[System.Int32][] the rest is "System.Int32][]".
  if (key.size() > nullable.size() && _wcsnicmp(key.c_str(), nullable.c_str(), nullable.size()) == 0) {
    std::wstring rest = key.substr(nullable.size());
    bool list = false;
    // The list ending is tested first, because it also ends in "]" and the single-form branch
    // would strip just that one character. "System.Int32][]" becomes "System.Int32" with the list
    // mark set.
    if (rest.size() >= 3 && rest.compare(rest.size() - 3, 3, L"][]") == 0) {
      list = true;
      rest.erase(rest.size() - 3);
    } else if (!rest.empty() && rest.back() == L']') {
      rest.pop_back();
    } else {
      // An opened bracket that is not closed is no valid nullable form.
      return nullptr;
    }
    // The wrapped name is a single type's.
    if (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, L"[]") == 0) return nullptr;
    // The nullable wrapper is gone here and the list ending is back, so "System.Int32" with the
    // list mark is looked up as "System.Int32[]".
    key = list ? rest + L"[]" : rest;
  }
  // The whole name must match, without case. Byte and SByte have no list entry, so "System.Byte[]"
  // is reported as unknown.
  for (const NetType& type : kNetTypes)
    if (_wcsicmp(type.name, key.c_str()) == 0) return &type;
  return nullptr;
}

}  // namespace

int gvWSColumnTypeOfNetType(const wchar_t* name) {
  const NetType* type = findNetType(name);
  return type ? type->columnType : 0;
}

// Kind 0 is a real kind (GV_WSKIND_BYTE), so an unknown name must be told by -1 and not by 0 as
// with the column type.
int gvWSValueKindOfNetType(const wchar_t* name) {
  const NetType* type = findNetType(name);
  return type ? type->kind : -1;
}

// --- description texts --------------------------------------------------------------

std::wstring gvWSFindParamElement(const wchar_t* definition, int position) {
  if (!definition) return {};
  // A negative position selects the return element and takes its first occurrence; parameters are
  // counted from 0.
  const wchar_t* mark = position < 0 ? L"<return name='" : L"<param name='";
  const wchar_t* at = definition;
  for (int n = position < 0 ? 0 : position;; --n) {
    at = wcsstr(at, mark);
    if (!at) return {};
    if (n == 0) break;
    // Stepping past the mark keeps the next search from finding the same element again. Position 2
    // passes two marks this way and stops at the third.
    at += wcslen(mark);
  }
  const wchar_t* end = wcschr(at, L'>');
  if (!end) return {};
  return std::wstring(at, end + 1);
}

// Takes the text between name=' and the next quote: "<param name='id'>" gives "id". An element
// without name=' gives an empty text, and one without the closing quote gives everything up to its
// end.
std::wstring gvWSParamName(const std::wstring& element) {
  const size_t start = element.find(L"name='");
  if (start == std::wstring::npos) return {};
  // The value starts after the six characters of name='.
  const size_t from = start + 6;
  const size_t end = element.find(L'\'', from);
  std::wstring name = element.substr(from, end == std::wstring::npos ? std::wstring::npos : end - from);
  if (name.size() > 63) name.resize(63);
  return name;
}

// Splits at each comma, then at the first colon of the entry: "System.Int32:id,System.String:city"
// gives {System.Int32, id} and {System.String, city}. Nothing is trimmed, so a blank after a comma
// becomes part of the type.
std::vector<GVWSInputParm> gvWSInputParms(const wchar_t* inputParms) {
  std::vector<GVWSInputParm> entries;
  if (!inputParms || !*inputParms) return entries;
  const std::wstring text(inputParms);
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(L',', from);
    const std::wstring entry = text.substr(from, comma == std::wstring::npos ? std::wstring::npos : comma - from);
    const size_t colon = entry.find(L':');
    // An entry without a colon is taken as a type with an empty name, so it keeps its place and
    // later positions do not shift.
    if (colon == std::wstring::npos) entries.push_back({entry, L""});
    else entries.push_back({entry.substr(0, colon), entry.substr(colon + 1)});
    // The test comes after the entry is stored, so the text behind the last comma counts too:
    // "A:b," gives two entries, the second with empty type and name.
    if (comma == std::wstring::npos) break;
    from = comma + 1;
  }
  return entries;
}

// Names are compared with case, and the first of equal names wins. A null name counts as not
// found, so a caller must compare the answer with the entry count before using it as an index.
int gvWSInputParmIndex(const wchar_t* name, const wchar_t* inputParms) {
  const std::vector<GVWSInputParm> entries = gvWSInputParms(inputParms);
  for (size_t i = 0; i < entries.size(); ++i)
    if (name && entries[i].name == name) return static_cast<int>(i);
  return static_cast<int>(entries.size());
}

// -1 also comes back when the entry exists but its type is not in the table; gvWSInputParmIndex
// tells the two cases apart.
int gvWSInputParmKind(const wchar_t* name, const wchar_t* inputParms) {
  for (const GVWSInputParm& entry : gvWSInputParms(inputParms))
    if (name && entry.name == name) return gvWSValueKindOfNetType(entry.type.c_str());
  return -1;
}

// --- date-time texts ----------------------------------------------------------------

int gvWSParseDateTime(KcDateTime* value, const wchar_t* text) {
  if (!value) return 1;
  memset(value, 0, sizeof(*value));
  // The null date-time is all zeros apart from the two marker values in year and hour; a text that
  // fails below ends in the same state.
  if (!text || !*text) {
    value->year = KC_DT_NO_DATE;
    value->hour = KC_DT_NO_TIME;
    return 1;
  }
  // Reads up to `digits` digits; the count read in *read.
  const wchar_t* at = text;
  // Stops at the first character that is not a digit, so it may read fewer digits than asked, or
  // none, which gives 0.
  auto number = [&](int digits, int* read) {
    int result = 0, n = 0;
    while (n < digits && *at >= L'0' && *at <= L'9') {
      result = result * 10 + (*at - L'0');
      ++at;
      ++n;
    }
    if (read) *read = n;
    return result;
  };
  // The pattern yyyy-mm-ddThh:mm:ss.sssssss+zz:xx, field by field: a separator skips
  // one character of the text; reading ends with the text.
  struct Step {
    int digits;  // 0: a separator
    // Index into fields: 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second, 6 fraction. Separator
    // steps do not use it.
    int field;
  };
  constexpr Step kSteps[] = {{4, 0}, {0, 0}, {2, 1}, {0, 0}, {2, 2}, {0, 0}, {2, 3},
                             {0, 0}, {2, 4}, {0, 0}, {2, 5}, {0, 0}, {7, 6}};
  // These defaults stay for the fields a short text does not reach: "2024-03" gives 1 March 2024,
  // 00:00:00.
  int fields[7] = {1900, 1, 1, 0, 0, 0, 0};
  for (const Step& step : kSteps) {
    if (!*at) break;
    if (step.digits == 0) {
      // The skipped character is not checked, so "2024/03/05 14:30" reads the same as with "-" and
      // "T".
      ++at;
      continue;
    }
    int read = 0;
    int v = number(step.digits, &read);
    if (step.field == 6) {
      // The fraction's digits are tenths, hundredths ...: the value keeps microseconds.
      for (int n = read; n < 6; ++n) v *= 10;
      // The count of digits read sets the scale: ".25" reads 25 from two digits and grows to
      // 250000 microseconds. Seven digits are one too many, so 1234567 becomes 123456, cut and not
      // rounded.
      if (read == 7) v /= 10;
    }
    fields[step.field] = v;
  }
  // A text whose date or time does not exist is no date-time.
  KcDateTime made;
  // Year 0 is refused here, the other fields by KcDateTimeMake. The result is built in a local
  // first, so the caller's value gets either the complete date-time or the null one.
  if (fields[0] < 1 ||
      KcDateTimeMake(&made, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]) != 0) {
    memset(value, 0, sizeof(*value));
    value->year = KC_DT_NO_DATE;
    value->hour = KC_DT_NO_TIME;
    return 1;
  }
  *value = made;
  return 1;
}

// --- the runtime --------------------------------------------------------------------

const wchar_t* gvWSRuntimeModuleName() {
  return KcHostProductKind() == KC_PRODUCT_DOTNET_REPORT ? L"gvwsruntime110.dll" : L"kxwsruntime.dll";
}

// The first call for a table makes the runtime and stores it in the table data; later calls return
// that one, still bound to the instance of the first call.
GVWSRuntime* GVWSRuntime::Of(GVInstance* instance, GVTableData* data) {
  if (!data) return nullptr;
  if (data->webServiceRuntime) return static_cast<GVWSRuntime*>(data->webServiceRuntime);
  HMODULE module = LoadLibraryW(gvWSRuntimeModuleName());
  if (!module) return nullptr;
  auto* runtime = new (std::nothrow) GVWSRuntime(instance, data, module);
  if (!runtime) {
    // No runtime exists to own the module handle, so it is given back here. Otherwise the
    // destructor frees it.
    FreeLibrary(module);
    return nullptr;
  }
  data->webServiceRuntime = runtime;
  return runtime;
}

// The destructor is private, so a runtime ends through here. Client pointers obtained earlier are
// dangling afterwards. Clearing the field lets a second call do nothing and lets Of build a new
// runtime.
void GVWSRuntime::Destroy(GVTableData* data) {
  if (!data || !data->webServiceRuntime) return;
  delete static_cast<GVWSRuntime*>(data->webServiceRuntime);
  data->webServiceRuntime = nullptr;
}

// Clients go before the module: releasing one calls through an engine that the module handed out,
// which must still be loaded then. The client destructor calls Release again, which does nothing
// once the engine is gone.
GVWSRuntime::~GVWSRuntime() {
  for (GVWSClient*& client : clients_) {
    if (client) client->Release();
    delete client;
    client = nullptr;
  }
  if (module_) FreeLibrary(module_);
}

// A new client has no engine yet; Open or LoadEngine gets one. The runtime keeps ownership, and
// the pointer holds until Recreate for the same slot or Destroy. Null also means that memory ran
// out.
GVWSClient* GVWSRuntime::Client(int slot) {
  if (slot < 0 || slot >= kSlots) return nullptr;
  if (!clients_[slot]) clients_[slot] = new (std::nothrow) GVWSClient(instance_, data_, module_);
  return clients_[slot];
}

// The old client's connection, remembered texts and error text are lost with it, and pointers to
// it become invalid. What is still needed must be taken from it before this call.
GVWSClient* GVWSRuntime::Recreate(int slot) {
  if (slot < 0 || slot >= kSlots) return nullptr;
  if (clients_[slot]) {
    clients_[slot]->Release();
    delete clients_[slot];
  }
  clients_[slot] = new (std::nothrow) GVWSClient(instance_, data_, module_);
  return clients_[slot];
}

// Just stores the connection in the client; the engine sees it at the next Connect. A null record
// changes nothing and still answers 0.
int gvSetWebServiceConnection(GVInstance* instance, const GVWSConnectionRecord* record) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || data->sourceKind != GV_SOURCE_WEBSERVICE) return -5;
  GVWSRuntime* runtime = GVWSRuntime::Of(instance, data);
  GVWSClient* client = runtime ? runtime->Client(0) : nullptr;
  if (!client) return -17;
  client->SetConnection(record);
  return 0;
}

// --- the client ---------------------------------------------------------------------

GVWSClient::GVWSClient(GVInstance* instance, GVTableData* data, HMODULE runtime)
    : instance_(instance), data_(data), runtime_(runtime) {}

GVWSClient::~GVWSClient() { Release(); }

// The operation is called while engine_ is still set, because Call does nothing without it. A
// second Release returns at once, so callers may release before deleting.
void GVWSClient::Release() {
  if (!engine_) return;
  Call(GV_WSOP_RELEASE);
  engine_ = nullptr;
  engineNotLoaded_ = 1;
}

int GVWSClient::LoadEngine() {
  if (engine_) return 0;
  if (!runtime_) return -17;
  using GetEngine = GVWSEngine* (*)();
  auto get = reinterpret_cast<GetEngine>(reinterpret_cast<void (*)()>(GetProcAddress(runtime_, "GetWSEngine")));
  engine_ = get ? get() : nullptr;
  // An engine without an operation table counts as no engine, since Call indexes that table
  // without a check of its own.
  if (!engine_ || !engine_->operations) {
    engine_ = nullptr;
    return -1;
  }
  engineNotLoaded_ = 0;
  // engine_ must be set before this call, and start is the first operation a new engine receives.
  Call(GV_WSOP_START);
  return 0;
}

void GVWSClient::FetchLastError() {
  error_.clear();
  // The null buffer asks for the length alone. The cast matters: Call builds the operation's
  // signature from its argument types, and a bare nullptr would not pass as a wchar_t pointer.
  const int length = Call(GV_WSOP_ERROR_TEXT, static_cast<wchar_t*>(nullptr));
  // A negative answer, as from Call without an engine, leaves the error text empty; so does a
  // length above 1048576 characters.
  if (length <= 0 || length > 1 << 20) return;
  // One character more than the reported length leaves room for the terminator. Afterwards the
  // text is cut at its first null.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  Call(GV_WSOP_ERROR_TEXT, text.data());
  text.resize(wcsnlen(text.c_str(), static_cast<size_t>(length)));
  error_ = text;
}

void GVWSClient::SetTargetFolder() {
  std::wstring folder;
  // Finds the module only if the process has already loaded it and takes no reference, so nothing
  // is freed here. Without the module or its function an empty folder is sent.
  if (HMODULE system = GetModuleHandleW(L"kxsystem.dll")) {
    using TargetName = const wchar_t*(__stdcall*)();
    auto name =
        reinterpret_cast<TargetName>(reinterpret_cast<void (*)()>(GetProcAddress(system, "KX_UtilGetKXTargetName")));
    if (const wchar_t* target = name ? name() : nullptr) {
      const std::wstring path(target);
      // The folder is what stands before the last backslash: "C:\apps\tool.exe" gives "C:\apps".
      // Without a backslash the drive with its colon is kept, so "C:tool.exe" gives "C:"; a bare
      // file name gives an empty folder.
      const size_t slash = path.find_last_of(L'\\');
      if (slash != std::wstring::npos) {
        folder = path.substr(0, slash);
      } else {
        const size_t colon = path.find_last_of(L':');
        if (colon != std::wstring::npos) folder = path.substr(0, colon + 1);
      }
    }
  }
  Call(GV_WSOP_TARGET_FOLDER, folder.c_str());
}

// Shared by the three setters, each with its own operation, remembered text and flag. A null text
// is sent as an empty one. The flag is needed because an empty remembered text alone could not
// tell "set to empty" from "never set".
int GVWSClient::SetText(int slot, const wchar_t* text, std::wstring* last, bool* known) {
  const wchar_t* value = text ? text : L"";
  if (*known && *last == value) return 0;
  const int result = Call(slot, value);
  if (result == 0) {
    *last = value;
    *known = true;
  } else {
    // After a failure the engine's state is not assumed, so the memory is dropped and the next
    // call sends the text again even if it is the same.
    FetchLastError();
    last->clear();
    *known = false;
  }
  return result;
}

int GVWSClient::SetAssembly(const wchar_t* text) {
  return SetText(GV_WSOP_ASSEMBLY, text, &assembly_, &assemblyKnown_);
}
int GVWSClient::SetClass(const wchar_t* text) { return SetText(GV_WSOP_CLASS, text, &class_, &classKnown_); }
int GVWSClient::SetMethod(const wchar_t* text) { return SetText(GV_WSOP_METHOD, text, &method_, &methodKnown_); }

int GVWSClient::Open(const GVWebServiceDesc* description) {
  if (!description) return -1;
  int result = LoadEngine();
  if (result != 0) {
    // A failed load leaves no engine to ask, so this just clears an older error text.
    FetchLastError();
    return result;
  }
  SetTargetFolder();
  result = SetAssembly(description->assembly);
  if (result != 0) return result;
  // The class goes over as one qualified name: nameSpace "Shop" and className "Orders" give
  // "Shop.Orders". The method is not set here; that is left to SetMethod.
  std::wstring name = description->nameSpace ? description->nameSpace : L"";
  name += L".";
  if (description->className) name += description->className;
  return SetClass(name.c_str());
}

// Each operation runs only if the ones before it answered 0, so a failure leaves the later ones
// uncalled. The argument types form the signature Call uses, so changing the type of a field or
// literal here changes the call itself.
int GVWSClient::Connect() {
  // Operation 72 takes this number as decimal text, 250 as "250", while operation 73 takes
  // number32_ as an integer.
  const std::wstring number = std::to_wstring(number16_);
  // Places for operation 72 to write to; their contents are not used afterwards.
  int32_t out1 = 0, out2 = 0;
  int result = Call(GV_WSOP_CONNECT_74, texts_[0].c_str());
  if (result == 0) result = Call(GV_WSOP_CONNECT_70, texts_[3].c_str(), texts_[4].c_str());
  if (result == 0) result = Call(GV_WSOP_CONNECT_76, texts_[1].c_str(), texts_[2].c_str(), flag_ == 1 ? 1 : 0);
  if (result == 0) result = Call(GV_WSOP_CONNECT_77, texts_[5].c_str());
  if (result == 0)
    result = Call(GV_WSOP_CONNECT_72, &out1, texts_[6].c_str(), number.c_str(), &out2, texts_[7].c_str(),
                  texts_[8].c_str(), 0, 0, L"");
  if (result == 0) result = Call(GV_WSOP_CONNECT_73, number32_);
  if (result != 0) FetchLastError();
  return result;
}

int GVWSClient::Invoke() {
  if (!engine_) return -1;
  int result = 0;
  // A fault or an exception inside the invocation ends it as a failure, told in a box
  // that stays silent for a quiet host.
  if (kxGuarded([&] { result = Call(GV_WSOP_INVOKE); }) != S_OK) {
    // On this path the engine is not asked for its error text, so ErrorText still holds whatever
    // it held before the call.
    gvMessageBox(instance_, L"Caught excption", L"WS Execption", MB_OKCANCEL, IDOK);
    return -1;
  }
  // Only a negative answer counts as a failure here; a positive one is passed on without reading
  // an error text. In Connect and SetText anything but 0 is a failure.
  if (result < 0) FetchLastError();
  return result;
}

// The engine gets the caller's pointer as it is, so values must point to at least count elements
// laid out as the given kind demands.
int GVWSClient::SetArrayArgument(int position, const void* values, int kind, int count) {
  return Call(GV_WSOP_SET_LIST, position, values, kind, count);
}

int GVWSClient::GetResult(VARIANT* out, int position) { return Call(GV_WSOP_RESULT_VALUE, out, position); }

// The texts are copied into the client's own strings. A null text keeps the old one, but an empty
// text replaces it; the flag and both numbers are overwritten every time.
void GVWSClient::SetConnection(const GVWSConnectionRecord* record) {
  if (!record) return;
  // The order fixes the indexes Connect uses: text1 lands in texts_[0], text9 in texts_[8].
  const wchar_t* texts[9] = {record->text1, record->text2, record->text3, record->text4, record->text5,
                             record->text6, record->text7, record->text8, record->text9};
  for (int i = 0; i < 9; ++i)
    if (texts[i]) texts_[i] = texts[i];
  flag_ = record->flag == 1 ? 1 : 0;
  number16_ = record->number16;
  number32_ = record->number32;
}

// Takes over just the connection. Unlike SetConnection it copies empty texts as well; the engine,
// the remembered assembly, class and method and the error text stay this client's own.
void GVWSClient::CopyConnection(const GVWSClient& other) {
  for (int i = 0; i < 9; ++i) texts_[i] = other.texts_[i];
  flag_ = other.flag_;
  number16_ = other.number16_;
  number32_ = other.number32_;
}

// The VARIANT's type must suit the column type; apart from texts, booleans and 64-bit integers
// nothing is converted. Null stands for a mismatch, an unhandled type such as VT_NULL, an
// unreadable decimal and a failed allocation alike. The block comes from the instance's allocator
// and passes to the caller.
void* GVWSClient::ConvertResultValue(const VARIANT* variant, int columnType) const {
  if (!variant || !instance_) return nullptr;
  // Without the by-reference bit one case serves both forms, and byRef then picks the pointer or
  // the value. An array keeps its VT_ARRAY bit and so falls to the default, which gives null.
  const VARTYPE type = static_cast<VARTYPE>(variant->vt & ~VT_BYREF);
  const bool byRef = (variant->vt & VT_BYREF) != 0;
  if (byRef && !variant->byref) return nullptr;
  auto block = [&](size_t bytes) { return gvInstanceAlloc(instance_, bytes); };
  auto longValue = [&](int32_t v) -> void* {
    auto* out = static_cast<int32_t*>(block(sizeof(int32_t)));
    if (out) *out = v;
    return out;
  };
  auto decimalOf = [&](const wchar_t* text) -> void* {
    auto* out = static_cast<KcDecimal*>(block(sizeof(KcDecimal)));
    if (out && KcDecFromText(out, text ? text : L"") != 0) {
      // The block would have no owner after a failed reading, so it goes back to the instance's
      // pool.
      KcPoolFree(instance_->pool, out);
      return nullptr;
    }
    return out;
  };
  switch (type) {
    case VT_I2: {
      const int16_t v = byRef ? *variant->piVal : variant->iVal;
      return columnType == GV_COL_LONG ? longValue(v) : nullptr;
    }
    case VT_I4: {
      const int32_t v = byRef ? *variant->plVal : variant->lVal;
      return columnType == GV_COL_LONG || columnType == GV_COL_ULONG ? longValue(v) : nullptr;
    }
    case VT_UI4: {
      const uint32_t v = byRef ? *variant->pulVal : variant->ulVal;
      // The 32 bits are kept as they are: 4294967295 is stored as -1 and has to be read back as
      // unsigned.
      return columnType == GV_COL_ULONG ? longValue(static_cast<int32_t>(v)) : nullptr;
    }
    case VT_R4: {
      if (columnType != GV_COL_REAL) return nullptr;
      auto* out = static_cast<float*>(block(sizeof(float)));
      if (out) *out = byRef ? *variant->pfltVal : variant->fltVal;
      return out;
    }
    case VT_R8: {
      if (columnType != GV_COL_NUMBER) return nullptr;
      auto* out = static_cast<double*>(block(sizeof(double)));
      if (out) *out = byRef ? *variant->pdblVal : variant->dblVal;
      return out;
    }
    case VT_BSTR: {
      const BSTR text = byRef ? *variant->pbstrVal : variant->bstrVal;
      // The length comes from the BSTR itself and not from a search for a terminator; a null BSTR
      // is an empty string.
      const UINT length = text ? SysStringLen(text) : 0;
      const std::wstring value = text ? std::wstring(text, length) : std::wstring();
      switch (columnType) {
        case GV_COL_CHAR: {
          // One extra character for the terminator, so an empty string still yields a block and
          // stays distinct from the null answer.
          auto* out = static_cast<wchar_t*>(block((value.size() + 1) * sizeof(wchar_t)));
          if (out) {
            wmemcpy(out, value.c_str(), value.size());
            out[value.size()] = 0;
          }
          return out;
        }
        case GV_COL_DATETIME:
        case GV_COL_DATE:
        case GV_COL_TIME: {
          auto* out = static_cast<KcDateTime*>(block(sizeof(KcDateTime)));
          // A text that cannot be read yields a block with the null date-time, not a null pointer
          // as with decimals.
          if (out) gvWSParseDateTime(out, value.c_str());
          return out;
        }
        case GV_COL_DECIMAL:
          return decimalOf(value.c_str());
        default:
          return nullptr;
      }
    }
    case VT_BOOL: {
      const VARIANT_BOOL v = byRef ? *variant->pboolVal : variant->boolVal;
      // VARIANT_TRUE is -1, but the column holds 1 for true; any other value becomes 0.
      return columnType == GV_COL_LONG ? longValue(v == VARIANT_TRUE ? 1 : 0) : nullptr;
    }
    case VT_I1: {
      const signed char v = static_cast<signed char>(byRef ? *variant->pcVal : variant->cVal);
      return columnType == GV_COL_LONG ? longValue(v) : nullptr;
    }
    case VT_UI1: {
      const uint8_t v = byRef ? *variant->pbVal : variant->bVal;
      return columnType == GV_COL_ULONG ? longValue(v) : nullptr;
    }
    case VT_UI2: {
      const uint16_t v = byRef ? *variant->puiVal : variant->uiVal;
      return columnType == GV_COL_ULONG ? longValue(v) : nullptr;
    }
    case VT_I8:
    case VT_UI8: {
      if (columnType != GV_COL_DECIMAL) return nullptr;
      // The value read as a text.
      VARIANT text;
      VariantInit(&text);
      // The change goes into a separate VARIANT, so the caller's value stays untouched despite the
      // cast. VariantChangeType follows a by-reference source itself. Going through text keeps
      // every digit, up to 18446744073709551615.
      if (FAILED(VariantChangeType(&text, const_cast<VARIANT*>(variant), 0, VT_BSTR)) || text.vt != VT_BSTR)
        return nullptr;
      void* out = decimalOf(text.bstrVal);
      // The decimal has been read by now, so the temporary string can be freed.
      VariantClear(&text);
      return out;
    }
    default:
      return nullptr;
  }
}

// --- the error report ---------------------------------------------------------------

std::wstring gvWSInfo(const wchar_t* location) {
  const std::wstring text = location ? location : L"";
  std::wstring info;
  if (_wcsnicmp(text.c_str(), L"file:", 5) == 0 || _wcsnicmp(text.c_str(), L"http:", 5) == 0 ||
      _wcsnicmp(text.c_str(), L"https:", 6) == 0)
    info = text;
  else info = L"Assembly:" + text;
  // The limit covers the prefix too: "Assembly:" takes 9 characters, which leaves 246 for the
  // location.
  if (info.size() > 255) info.resize(255);
  return info;
}

std::wstring gvWSErrorMessage(const wchar_t* operation, int32_t row, const wchar_t* bufferName, const wchar_t* info,
                              const wchar_t* method, const wchar_t* errorText) {
  auto text = [](const wchar_t* t) { return std::wstring(t ? t : L""); };
  std::wstring message = L"Operation: " + text(operation) + L"\r\n";
  // Rows count from 1 here; for 0 or less the line is left out.
  if (row > 0) message += L"Row: " + std::to_wstring(row) + L"\r\n";
  message += L"Buffer: " + text(bufferName) + L"\r\n" + L"WS Info: " + text(info) + L"\r\n" + L"Method: " +
             text(method) + L"\r\n" + L"Error message: " + text(errorText);
  // The error text stands last, so an overlong message usually loses the end of that text and
  // keeps the operation, buffer and method.
  if (message.size() > 2047) message.resize(2047);
  return message;
}

int32_t gvWSReportError(GVInstance* instance, const wchar_t* operation, int32_t row, const wchar_t* bufferName,
                        const wchar_t* location, const wchar_t* method, const wchar_t* errorText) {
  // An instance that does not want this notification gets neither the event nor the box, and the
  // answer is 0, the same as from a host that let the box appear.
  if (!instance || !gvNotifyWanted(instance, 1, 0x4000)) return 0;
  const std::wstring info = gvWSInfo(location);
  instance->eventArgs[0] = gvEventWord(operation);
  instance->eventArgs[1] = static_cast<uint32_t>(row);
  instance->eventArgs[2] = gvEventWord(bufferName);
  instance->eventArgs[3] = gvEventWord(info.c_str());
  instance->eventArgs[4] = gvEventWord(method);
  instance->eventArgs[5] = gvEventWord(errorText);
  // The host's code runs inside this call and may end the instance, which is why the instance is
  // looked up again before the box uses it. An answer other than 0 suppresses the box.
  const int32_t answer = gvNotify(instance, GV_NOTIFY_WS_ERROR);
  // The message box stays silent for an instance that suppresses boxes.
  if (answer == 0 && gvIsKnownInstance(instance)) {
    // Built from the parameters and not from eventArgs, which belong to the instance and may have
    // changed during the notification.
    const std::wstring message = gvWSErrorMessage(operation, row, bufferName, info.c_str(), method, errorText);
    gvMessageBox(instance, message.c_str(), L"Web Service Error", MB_TASKMODAL | MB_ICONWARNING, IDOK);
  }
  return answer;
}
