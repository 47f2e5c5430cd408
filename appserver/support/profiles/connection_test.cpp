// The connection test of a server profile: the profile's server, its session manager, a
// session of the profile's login and the server's management object, over the library's
// one ORB client.
#include <windows.h>

#include <kxoclclient/ocelin_stubs.h>
#include <kxoclclient/ocl_corba.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "base/module_state.h"
#include "base/profile_base.h"
#include "profiles/ocl_profile_manager.h"
#include "profiles/strings.h"

namespace kxsrv {
namespace {

// The property as 8-bit text of the current locale, at most 99 bytes; empty when missing.
void ReadNarrow(IKX_Profile* profile, const wchar_t* name, char (&out)[100]) {
  out[0] = '\0';
  IKcString* value = nullptr;
  if (SUCCEEDED(profile->GetProperty(0, name, &value)) && value) {
    const size_t written = wcstombs(out, TextOf(value), sizeof out - 1);
    out[written == static_cast<size_t>(-1) ? 0 : written] = '\0';
  }
  ReleaseObject(value);
}

CORBA_ORB* g_orb = nullptr;

// An object that is not what the test asked for (the server's answer did not narrow).
struct NotNarrowed {};

}  // namespace

HRESULT COclProfileManager::TestConnection(IKX_Profile* profile, wchar_t* message) {
  if (!message) return E_INVALIDARG;
  wmemset(message, L'\0', 256);
  if (!profile) return E_INVALIDARG;
  char host[100], port[100], user[100], password[100];
  ReadNarrow(profile, L"HostName", host);
  ReadNarrow(profile, L"Port", port);
  ReadNarrow(profile, L"UserName", user);
  ReadNarrow(profile, L"Password", password);
  char address[512];
  snprintf(address, sizeof address, "iiop://%s:%s", host, port);
  HRESULT status = E_FAIL;
  try {
    if (!g_orb) {
      int argc = 1;
      char* argv[2] = {host, nullptr};
      g_orb = CORBA_ORB::_init(&argc, argv);
    }
    CORBA_Object_var object(g_orb->string_to_object(address));
    SessionManager::Manager_var manager(SessionManager::Manager::_narrow(object.in()));
    if (!manager.in() || manager->_is_nil()) throw NotNarrowed();
    SessionManager::Session_var session(manager->createSession(user, password));
    CORBA_Object_var management(session->create("Ocelin/Management"));
    Ocelin_Management_var narrowed(Ocelin_Management::_narrow(management.in()));
    if (!narrowed.in() || narrowed->_is_nil()) throw NotNarrowed();
    lstrcpynW(message, Text(kIdsConnectionSuccessful).c_str(), 256);
    status = S_OK;
  } catch (const CORBA_SystemException& e) {
    swprintf(message, 256, L"%ls%hs", Text(kIdsSystemException).c_str(), e._name() ? e._name() : "");
    message[255] = L'\0';
  } catch (...) {
    lstrcpynW(message, Text(kIdsConnectionFailed).c_str(), 256);
  }
  SecureZeroMemory(password, sizeof password);
  return status;
}

}  // namespace kxsrv
