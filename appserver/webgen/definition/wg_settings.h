// The web report container generator's settings record (the package and component it
// deploys, the server and its login, the component's options and the service classes), its
// defaults from the default connection below the registry root, and the profile reads: the
// application-server profile named by the project and the connection settings of a database
// profile.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kxframework/kxg_heap.h"
#include "kxruntime/rt_generator.h"

// The project's settings. String objects are held and never null once the record is made;
// assigning one releases the previous object.
class KXGGVGServerInfo {
 public:
  KXG_HEAP_OPERATORS
  // Every string "" (KXG_FAIL in *status when one cannot be made), the numbers and flags at
  // their plain defaults (port 0, pooling and thread safety on) and an empty service-class
  // list. Use kxwg::NewServerInfo for a record with the connection defaults.
  explicit KXGGVGServerInfo(HRESULT* status = nullptr);
  KXGGVGServerInfo(const KXGGVGServerInfo&) = delete;
  KXGGVGServerInfo& operator=(const KXGGVGServerInfo&) = delete;
  virtual ~KXGGVGServerInfo();  // releases every string and the list

  KXIString* packageName = nullptr;
  KXIString* packageComments = nullptr;
  KXIString* componentName = nullptr;
  KXIString* profileName = nullptr;
  KXIString* hostName = nullptr;
  KXIString* loginId = nullptr;
  KXIString* password = nullptr;  // plain in memory
  int32_t port = 0;
  int32_t timeout = 0;  // seconds
  int32_t version = 0;  // the deployment cookie
  int32_t instancePooling = 1;
  int32_t threadSafe = 1;
  int32_t saveLogin = 0;
  int32_t trace = 0;
  int32_t liveEditing = 0;
  KXIStringList* serviceClasses = nullptr;  // held; null when the selection holds none
};

namespace kxwg {

// The host and login a "SERVERINFO:" line of "0" stands for.
inline constexpr int32_t kDefaultPort = 9000;

// A new record with the connection defaults ("Connection\Ocelin" below the registry root:
// Server, else the loopback host name; LogID, else the default login ID; LogPass
// decrypted, else ""; Port, else 9000): 0, or KXG_FAIL with a null record.
HRESULT NewServerInfo(KXGGVGServerInfo** info);
// The connection defaults into an existing record (the four server values).
HRESULT ApplyConnectionDefaults(KXGGVGServerInfo* info);

// The text of a held string ("" for null).
std::wstring Text(KXIString* text);
// Replaces *slot by a new string of `text` (the old one released): 0, or KXG_FAIL with the
// slot unchanged.
HRESULT SetText(KXIString** slot, const std::wstring& text);
// The names of a string list, in order (none for null).
std::vector<std::wstring> Names(KXIStringList* list);

// The application-server profile named in the settings (CreateOcelinProfileManager,
// OpenProfile): "UserName" becomes the login ID, "Password" the password, "HostName" the
// host, "Port" the port (decimal); a missing property leaves its setting. 0; KXG_FAIL
// without a profile name text, without a manager or when the profile does not open (the
// settings then unchanged).
HRESULT ReadServerProfile(KXGGVGServerInfo* info);

// The connection settings of the database profile `name` of the IDE's store (the IDE
// context's IDBProfileManager): the pairs (property name, value) to send, in the order of
// the deployment's table; none unless the profile opens and has a non-empty "DBMS".
std::vector<std::pair<std::wstring, std::wstring>> DatabaseSettings(const std::wstring& name);

}  // namespace kxwg
