// A database connection: a transaction record of one signed-on database profile (not
// owned), the profile's name, the connection's table manager and a caller's value.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_pool.h"
#include "ui/db/db_objects.h"
#include "ui/service_object.h"

namespace kxdv {

// Answers questions about one database connection by reading its transaction record, and holds the
// helper that turns a string object into a std::wstring. The record is only pointed to: methods
// that need it answer E_FAIL while it is null, and SetTransaction swaps or clears the pointer
// without closing anything. The profile name and the table manager are counted references that the
// destructor gives back. Texts taken from the record leave as newly made string objects.
std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return std::wstring();
  return chars;
}

}  // namespace kxdv

namespace {

// The formatting interface of a record's connection object; slot 25 reads a property.
constexpr IID kRecordObjectIid = {0xA1D933DB, 0xBF49, 0x43DA, {0xB1, 0xCC, 0x0A, 0xCC, 0xB1, 0x5D, 0xFA, 0x57}};
using PropertyFn = HRESULT(__stdcall*)(void* self, int32_t kind, int32_t id, int32_t* out);

// The result is null before creation starts, so a creation that fails without writing it leaves no
// stale pointer behind.
HRESULT StringOut(const wchar_t* text, IKcString** out) {
  *out = nullptr;
  return KcStringCreate(text, out);
}

class Connection final : public kxdv::RefCountedObject<IKX_DBConnection> {
 public:
  Connection(IKcString* profile, KcDbTransaction* record) : profile_(profile), record_(record) {
    if (profile_) profile_->AddRef();
    // The table manager receives this object while its constructor is still running. A failure is
    // not reported to the creator; it shows later, when a query for IID_IKX_TableManager answers
    // E_NOINTERFACE.
    if (FAILED(KX_CreateTableManager(this, SyGetIdeContext(), &tables_))) tables_ = nullptr;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_DBConnection)) {
      *object = static_cast<IKX_DBConnection*>(this);
      AddRef();
      return S_OK;
    }
    if (IsEqualIID(iid, IID_IKX_TableManager)) {
      if (!tables_) return E_NOINTERFACE;
      *object = tables_;
      // The reference counts on the table manager, not on the connection, so its holder can keep
      // it longer than the connection lives. The destructor detaches it for that reason.
      tables_->AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }

  STDMETHODIMP GetProfile(IKcString** profile) override {
    if (!profile) return E_INVALIDARG;
    *profile = profile_;
    if (!profile_) return E_FAIL;
    profile_->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetProfile(IKcString* profile) override {
    // Taking the new reference before dropping the old one keeps the name alive when the same
    // object is set again.
    if (profile) profile->AddRef();
    if (profile_) profile_->Release();
    profile_ = profile;
    return S_OK;
  }
  STDMETHODIMP GetInterfaceName(IKcString** name) override {
    if (!name) return E_INVALIDARG;
    *name = nullptr;
    if (!record_) return E_FAIL;
    return StringOut(record_->dbms, name);
  }
  STDMETHODIMP GetConnectionText1(IKcString** text) override { return ConnectionText(KC_DB_TEXT_SERVER, text); }
  STDMETHODIMP GetConnectionText2(IKcString** text) override { return ConnectionText(KC_DB_TEXT_LOGIN, text); }
  STDMETHODIMP GetConnectionText3(IKcString** text) override { return ConnectionText(KC_DB_TEXT_CONNECT, text); }
  STDMETHODIMP GetFlag1(uint8_t* value) override {
    if (!value) return E_INVALIDARG;
    if (!record_) return E_FAIL;
    *value = record_->readOnly;
    return S_OK;
  }
  STDMETHODIMP GetFlag2(uint8_t* value) override {
    if (!value) return E_INVALIDARG;
    if (!record_) return E_FAIL;
    *value = record_->commitOnDisconnect;
    return S_OK;
  }
  STDMETHODIMP QueryInterfaceInfo(int32_t question, int32_t argument, int32_t* answer) override {
    if (!answer) return E_INVALIDARG;
    *answer = 0;
    if (!record_ || !record_->connectionObject) return E_FAIL;
    void* object = nullptr;
    auto* unknown = static_cast<IUnknown*>(record_->connectionObject);
    if (FAILED(unknown->QueryInterface(kRecordObjectIid, &object)) || !object) return E_FAIL;
    // The call goes by position in the object's function table, counted from 0, with the object
    // itself as first argument as a COM method expects. PropertyFn must match that slot's
    // parameters and calling convention.
    auto property = reinterpret_cast<PropertyFn>((*static_cast<void* const* const*>(object))[25]);
    const HRESULT hr = property(object, question, argument, answer);
    static_cast<IUnknown*>(object)->Release();
    return hr;
  }
  // Succeeds with a null record too, so callers must test the pointer and not just the result.
  STDMETHODIMP GetTransaction(KcDbTransaction** record) override {
    if (!record) return E_INVALIDARG;
    *record = record_;
    return S_OK;
  }
  STDMETHODIMP SetTransaction(KcDbTransaction** record) override {
    // A null argument and a pointer to null both clear the record. The connection manager uses the
    // second form after it has released a record.
    record_ = record ? *record : nullptr;
    return S_OK;
  }
  STDMETHODIMP GetErrorCode(int32_t* code) override {
    if (!code) return E_INVALIDARG;
    if (!record_) return E_FAIL;
    *code = record_->errorCode;
    return S_OK;
  }
  STDMETHODIMP SetErrorCode(int32_t code) override {
    if (!record_) return E_FAIL;
    record_->errorCode = code;
    return S_OK;
  }
  STDMETHODIMP GetErrorText(IKcString** text) override {
    if (!text) return E_INVALIDARG;
    *text = nullptr;
    if (!record_) return E_FAIL;
    return StringOut(record_->message, text);
  }
  STDMETHODIMP SetErrorText(IKcString* text) override {
    if (!text) return E_INVALIDARG;
    if (!record_) return E_FAIL;
    const std::wstring chars = kxdv::TextOf(text);
    // Clearing the whole buffer and copying at most KC_DB_MESSAGE_CHARS - 1 characters keeps the
    // message terminated; a longer text is cut.
    wmemset(record_->message, L'\0', KC_DB_MESSAGE_CHARS);
    wcsncpy(record_->message, chars.c_str(), KC_DB_MESSAGE_CHARS - 1);
    return S_OK;
  }
  STDMETHODIMP SetUserValue(uint32_t value) override {
    user_ = value;
    return S_OK;
  }
  STDMETHODIMP GetUserValue(uint32_t* value) override {
    if (!value) return E_INVALIDARG;
    *value = user_;
    return S_OK;
  }
  STDMETHODIMP GetUserId(IKcString** user) override {
    if (!user) return E_INVALIDARG;
    *user = nullptr;
    if (!record_) return E_FAIL;
    // The record's own user name wins, and the connection is asked only when that is null or
    // empty. S_FALSE with a null result means that neither gave a name.
    if (record_->userName && *record_->userName) return StringOut(record_->userName, user);
    wchar_t name[256] = {};
    if (!KcDbConnectionNames(record_, nullptr, nullptr, name, 256) || !*name) return S_FALSE;
    return StringOut(name, user);
  }
  STDMETHODIMP GetDatabaseName(IKcString** name) override {
    if (!name) return E_INVALIDARG;
    *name = nullptr;
    if (!record_) return E_FAIL;
    wchar_t database[512] = {};
    KcDbConnectionNames(record_, nullptr, database, nullptr, 512);
    return StringOut(database, name);
  }
  STDMETHODIMP IsNoCatalog(int32_t* flag) override {
    if (!flag) return E_INVALIDARG;
    wchar_t value[16] = {};
    SyProfileGetString(SyGetIdeContext(), L"Database", L"NoCatalog", L"", value, 16);
    *flag = (wcscmp(value, L"1") == 0 || _wcsicmp(value, L"YES") == 0) ? 1 : 0;
    return S_OK;
  }
  STDMETHODIMP GetObjectList(int32_t item, void** list) override {
    if (!list) return E_INVALIDARG;
    *list = nullptr;
    switch (item) {
      // Codes outside this list are refused before the record is looked at.
      case 20:
      case 252:
      case 300:
      case 304:
      case 308:
      case 350:
      case 360:
        break;
      default:
        return E_INVALIDARG;
    }
    if (!record_) return E_FAIL;
    // The request takes its code from the record and leaves its answer there, so the record's
    // previous requestCode is lost. The answer's pointer is handed on without a copy.
    record_->requestCode = item;
    if (!KcDbRequest(record_)) return E_FAIL;
    *list = record_->answer.pointer;
    return S_OK;
  }

 private:
  ~Connection() override {
    if (tables_) {
      kxdv::DetachTableManager(tables_);
      tables_->Release();
    }
    if (profile_) profile_->Release();
  }

  HRESULT ConnectionText(int which, IKcString** text) {
    if (!text) return E_INVALIDARG;
    *text = nullptr;
    if (!record_) return E_FAIL;
    // The first call has no buffer and gives the length, the second fills one with room for the
    // terminator: length 12 means 13 characters. A negative length gives S_OK with a null text, so
    // callers must test the pointer.
    const int length = KcDbConnectionText(record_, which, nullptr, 0);
    if (length < 0) return S_OK;
    std::vector<wchar_t> chars(static_cast<size_t>(length) + 1, L'\0');
    KcDbConnectionText(record_, which, chars.data(), length + 1);
    return StringOut(chars.data(), text);
  }

  IKcString* profile_ = nullptr;
  // Not counted or freed here; it must stay valid until it is replaced or the connection is gone.
  KcDbTransaction* record_ = nullptr;
  IKX_TableManager* tables_ = nullptr;
  uint32_t user_ = 0;
};

}  // namespace

// A null profile or record is accepted. FindMatchingConnection makes a connection without a
// profile just to read the texts of a record.
KXDVAPI HRESULT KX_CreateDBConnection(IKcString* profile, KcDbTransaction* record, IKX_DBConnection** out) {
  if (!out) return E_INVALIDARG;
  *out = kxdv::MakeService<Connection>(profile, record);
  return *out ? S_OK : E_OUTOFMEMORY;
}
