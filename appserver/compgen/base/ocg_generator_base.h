// What the three application-server generator objects share: the 16-bit reference count
// and the interface table answer with secondary interfaces that forward slots 0-2 to the
// primary one, the factory's module-wide lock count, the message routing (status text,
// host output lines, message boxes, collected and generation messages), the connection
// defaults kept below the registry root ("Connection\Ocelin") and the build-override
// helpers.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "kxdevcore/kxgenerator.h"
#include "kxframework/kxg_string_list.h"

namespace kxocg {

// ---- The factory's lock count, one per module (never below 0).
int32_t LockCount();
// Nonzero: one more lock; zero: one less unless already 0. Returns 0.
HRESULT LockServer(int lock);

// ---- The factory.

// A generator module's factory: its two-row interface table (KXIUnknown,
// KXIGeneratorFactory), its own 16-bit count (deleted at 0) and the module's lock; a
// generator's factory adds CreateGenerator.
class FactoryBase : public KXIGeneratorFactory {
 public:
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override;
  ULONG __stdcall AddRef() override;
  ULONG __stdcall Release() override;
  HRESULT __stdcall LockServer(int lock) override;
  virtual ~FactoryBase() = default;

  uint16_t references = 0;
};

// A new object of class `T`, null when memory runs out: a class with an allocation of its
// own (which gives null) is made with it, any other without throwing.
template <class T, class... Args>
T* NewObject(Args&&... args) {
  if constexpr (requires { T::operator new(sizeof(T)); }) return new T(static_cast<Args&&>(args)...);
  else return new (std::nothrow) T(static_cast<Args&&>(args)...);
}

// A new factory of class `Factory` with one reference: 0, or KX_GEN_FAIL with a null out
// when memory runs out (KX_GEN_FAIL for a null out pointer).
template <class Factory>
HRESULT CreateFactory(KXIGeneratorFactory** factory) {
  if (!factory) return KX_GEN_FAIL;
  Factory* made = NewObject<Factory>();
  *factory = made;
  if (!made) return KX_GEN_FAIL;
  made->AddRef();
  return 0;
}

// A new generator object of class `Object` (constructed with a pointer to its status) with
// one reference: the construction's status. A negative status deletes the object and
// gives a null out; KX_GEN_FAIL when memory runs out or for a null out pointer.
template <class Object>
HRESULT CreateObject(KXIUnknown** generator) {
  if (!generator) return KX_GEN_FAIL;
  HRESULT status = 0;
  Object* made = NewObject<Object>(&status);
  if (!made) return KX_GEN_FAIL;
  if (status < 0) {
    delete made;
    *generator = nullptr;
    return status;
  }
  made->AddRef();
  *generator = made;
  return status;
}

// The module's registration in the run-time's generator registry under `classId` with its
// file name (`moduleName`), and its removal: the registry's answer.
HRESULT RegisterModule(const GUID& classId, const wchar_t* moduleName);
HRESULT UnregisterModule(const GUID& classId);

// ---- Interface tables.

// One row of an object's interface table: an interface id and the part that answers it.
struct InterfaceEntry {
  const GUID* iid;
  KXIUnknown* part;
};

// The part of `table` whose id equals `iid` (RtIsEqualGuid), AddRef'ed into *object: 0.
// Any other id (or a null out): KX_GEN_FAIL with *object untouched.
HRESULT AnswerInterface(const GUID& iid, void** object, const InterfaceEntry* table, size_t count);
template <size_t N>
HRESULT AnswerInterface(const GUID& iid, void** object, const InterfaceEntry (&table)[N]) {
  return AnswerInterface(iid, object, table, N);
}

// A secondary interface of an object of class `Outer`: slots 0-2 go to the outer object's
// primary interface, so the object has one identity and one count.
template <class Outer, class Interface>
struct Secondary : Interface {
  Outer* owner = nullptr;
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    return owner->QueryInterface(iid, object);
  }
  ULONG __stdcall AddRef() override { return owner->AddRef(); }
  ULONG __stdcall Release() override { return owner->Release(); }
};

// A reserved slot's answer: `value` into *out when there is one; 0.
inline HRESULT AnswerValue(int* out, int value) {
  if (out) *out = value;
  return 0;
}

// The sheet window sized to the parent's client area, when both are there (the UI
// interface's ResizePropertySheet): 0.
HRESULT FitToParent(HWND sheet, HWND parent);

// Holds `sink` in *slot (a reference taken, the one held before released).
void HoldSink(KXIUnknown** slot, KXIUnknown* sink);

// The objects the host's class lookup knows by the names, handed to the generator's
// SetObjects (when any is found): the lookup's answer, KX_GEN_FAIL without a host or a
// lookup.
HRESULT ApplyObjectsByName(KXIGeneratorHost* host, const std::vector<std::wstring>& objects, KXIGenerator* generator);

// The IDE's modification notifier a generator holds (KXIGeneratorUI slot 15): slot 3 tells
// that the project changed.
struct KXOCGChangeSink : KXIUnknown {
  virtual HRESULT __stdcall Changed(int changed) = 0;  // 3
};

// ---- The plumbing every generator object holds.
class GeneratorBase {
 public:
  GeneratorBase();
  GeneratorBase(const GeneratorBase&) = delete;
  GeneratorBase& operator=(const GeneratorBase&) = delete;
  // Releases the status text, the host and the collected messages.
  virtual ~GeneratorBase();

  // The primary interface the host is handed (host slot 5).
  virtual KXIUnknown* Primary() = 0;

  // The 16-bit count: the new count (wrapping as a 16-bit value does).
  ULONG IncrementCount();
  ULONG DecrementCount();
  // DecrementCount, the object deleted when it reaches 0: the new count.
  ULONG ReleaseObject();

  // Replaces the held host (a reference taken, the old one released) and sets the
  // second-generation flag when it answers KXIGeneratorHost2 (0 otherwise).
  void AttachHost(KXIGeneratorHost* newHost);

  // The status text with a reference (null allowed); KX_GEN_FAIL for a null out.
  HRESULT GetStatus(KXIString** text) const;
  // Replaces the status text, tells the host (slot 5 with the primary interface) and, on a
  // second-generation host, shows string 1134 formatted with the text (slot 6). 0.
  HRESULT SetStatus(const wchar_t* text);
  // Line feeds, carriage returns and tabs of `text` become spaces (in the caller's buffer);
  // then host slot 11 (text, detail) with a detail, else slot 10. Nothing without a host.
  void PostHostMessage(wchar_t* text, const wchar_t* detail);
  void PostHostMessage(const std::wstring& text, const wchar_t* detail);
  // Mode 0 with a host: "Error: %s" (string 1167) of the text to the host's output and the
  // plain text collected (the list's Add result). Else with a second-generation host or
  // mode 1 a message box (kxsystem's, so hosts hear it) and its button; else the text is
  // collected only.
  int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style, int mode);
  // Appends the text to the collected messages (the list made on first use): its Add result.
  HRESULT CollectMessage(const wchar_t* text);
  // The collected messages with a reference; `noneResult` (null out) when none was made.
  HRESULT GetCollectedMessages(KXIStringList** list, HRESULT noneResult) const;
  // The module's string `id` (at most 127 characters of format) filled with the texts
  // (null counts as empty), appended to the generation messages.
  void AddGenerationMessage(UINT id, const wchar_t* text1, const wchar_t* text2);
  void AddGenerationMessage3(UINT id, const wchar_t* text1, const wchar_t* text2, const wchar_t* text3);

  uint16_t references = 0;
  KXIGeneratorHost* host = nullptr;  // held
  int32_t secondGenerationHost = 0;
  KXIString* statusText = nullptr;             // held, null at first
  KXGStringList generationMessages;            // lines collected during generation
  KXIStringList* collectedMessages = nullptr;  // made on first use, held
  GUID classId = {};                           // SetClassID's
};

// ---- Connection defaults ("Connection\Ocelin" below the registry root).

struct ConnectionDefaults {
  std::wstring server;    // "Server", else the local machine's loopback host name
  int32_t port = 9000;    // "Port" as a decimal prefix, else 9000
  std::wstring loginId;   // "LogID", else DefaultLoginId()
  std::wstring password;  // "LogPass" decrypted (a value that does not decrypt is plain)
};

// The key's name below the registry root.
inline constexpr const wchar_t* kConnectionKey = L"Connection\\Ocelin";
// The loopback host name of the local machine ("localhost").
std::wstring LoopbackHostName();
// The login ID a missing "LogID" gives: the settings file's [Ocelin] DefaultLogID, by
// default "vdghmbvy".
std::wstring DefaultLoginId();
// True with the four values (missing ones at their defaults) when the key opens; false,
// *out untouched, when it does not. A value longer than 255 characters counts as missing,
// except a protected LogPass (its hex text is longer).
bool ReadConnectionDefaults(ConnectionDefaults* out);
// Writes the four values, LogPass protected for the current user (kxcrypto, hex text):
// true when all were written.
bool WriteConnectionDefaults(const ConnectionDefaults& values);
// The connection defaults read into the four fields (the server, port, login ID and
// password): the last string replacement's status; 0, fields untouched, when the key does
// not open.
HRESULT TakeConnectionDefaults(KXIString** server, int32_t* port, KXIString** loginId, KXIString** password);
// The protected text of a password and back (kxcrypto's Encrypt+Encode / Decode+Decrypt);
// an empty password is stored empty. Unprotect gives false for a text that is not one.
bool ProtectSecret(const std::wstring& plain, std::wstring* stored);
bool UnprotectSecret(const std::wstring& stored, std::wstring* plain);

// ---- Server profiles (kxsrvsupport's store of the current user).

// The values of a profile the generators take; each only when the profile has it.
struct ProfileValues {
  bool hasUser = false, hasPassword = false, hasHost = false, hasPort = false;
  std::wstring user, password, host;  // "UserName", "Password", "HostName"
  int32_t port = 0;                   // "Port" as a decimal prefix
};
// True with the values of the profile `name` (a new manager, released with the profile);
// false for a null or empty name, without a manager or without a profile of that name.
bool ReadProfile(const wchar_t* name, ProfileValues* out);

// ---- Build overrides.

// Where an object keeps the values the build overrides reach; a null field is an override
// the object does not have (its name is refused).
struct OverrideFields {
  int32_t* liveEditing = nullptr;
  KXIString** serverName = nullptr;
  int32_t* port = nullptr;
  KXIString** serverProfile = nullptr;
  KXIString** loginUser = nullptr;
  KXIString** loginPassword = nullptr;
};
// The value of the override `name` as a new string (LiveEdit "TRUE"/"FALSE", the port in
// decimal): 0. KX_GEN_FAIL for a null out; with *value null for a null `fields` (no
// settings record), an unknown name or one the fields do not have.
HRESULT GetOverride(const OverrideFields* fields, KXIString* name, KXIString** value);
// The override `name` set from the text of `value` (LiveEdit parsed, the port as a decimal
// prefix): 0, or the failure of the parse or of the string's creation. KX_GEN_FAIL for a
// null `fields` or `value`, an unknown name or one the fields do not have.
HRESULT SetOverride(const OverrideFields* fields, KXIString* name, KXIString* value);

// The override names the generators know, compared ignoring case.
enum class Override { None, LiveEdit, ServerName, Port, ServerProfile, LoginUser, LoginPassword };
// The override `name` names (None for null or an unknown name).
Override FindOverride(KXIString* name);
// The text of a string (empty for null).
std::wstring TextOf(KXIString* text);
// A new string of the text into *out: its status (KX_GEN_FAIL, null out, when none made).
HRESULT NewString(const wchar_t* text, KXIString** out);
// Replaces *slot by a new string of the text (the old one released): 0, or the creation's
// failure with *slot unchanged.
HRESULT ReplaceString(KXIString** slot, const wchar_t* text);
// The value of the text's leading decimal digits (an optional sign first), 0 when none.
int32_t DecimalPrefix(const wchar_t* text);
// The "LiveEdit" value: "TRUE" sets *flag 1, "FALSE" 0 (any case): 0; any other text
// (or null) is refused: KX_GEN_FAIL with *flag unchanged.
HRESULT ParseLiveEdit(KXIString* value, int32_t* flag);

}  // namespace kxocg
