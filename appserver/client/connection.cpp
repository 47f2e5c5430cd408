// The connection machinery of the clients: the deliverable's ORB object, the server data
// and the error texts.
#include "client/client_impl.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include <kxcommon/kc_pool.h>

OclClientOrbState& OclClientOrb() {
  static OclClientOrbState state = {0, nullptr};
  return state;
}

OcelinClientRecord::OcelinClientRecord()
    : host(nullptr), userName(nullptr), password(nullptr), port(0), orbReady(0), errorText_(nullptr) {
  orbReady = OclORB_init(nullptr) == 0 ? 1 : 0;
}

OcelinClientRecord::~OcelinClientRecord() {
  KcDelete(host);
  KcDelete(userName);
  if (password) SecureZeroMemory(password, strlen(password));
  KcDelete(password);
  KcDelete(errorText_);
}

void OcelinClientRecord::SetServer(const wchar_t* newHost, uint32_t newPort, const wchar_t* newUser,
                                   const wchar_t* newPassword) {
  KcDelete(host);
  KcDelete(userName);
  if (password) SecureZeroMemory(password, strlen(password));
  KcDelete(password);
  DupAsMultiByte(&host, newHost);
  DupAsMultiByte(&userName, newUser);
  DupAsMultiByte(&password, newPassword);
  port = newPort & 0xFFFFu;
}

namespace {

// PREFIX TEXT [SUFFIX] as a new UTF-16 text, or null when TEXT gives none.
wchar_t* JoinError(const char* prefix, const char* text, const wchar_t* suffix) {
  wchar_t* wide = nullptr;
  if (!text || DupAsWide(&wide, text) == 0) {
    KcDelete(wide);
    return nullptr;
  }
  wchar_t* widePrefix = nullptr;
  DupAsWide(&widePrefix, prefix ? prefix : "");
  const size_t prefixLength = widePrefix ? wcslen(widePrefix) : 0;
  const size_t textLength = wcslen(wide);
  const size_t suffixLength = suffix ? wcslen(suffix) : 0;
  auto* joined = static_cast<wchar_t*>(KcNew((prefixLength + textLength + suffixLength + 1) * sizeof(wchar_t)));
  if (joined) {
    if (prefixLength) wmemcpy(joined, widePrefix, prefixLength);
    wmemcpy(joined + prefixLength, wide, textLength);
    if (suffixLength) wmemcpy(joined + prefixLength + textLength, suffix, suffixLength);
  }
  KcDelete(widePrefix);
  KcDelete(wide);
  return joined;
}

}  // namespace

void OcelinClientRecord::SetError(const char* prefix, const char* text) {
  KcDelete(errorText_);
  errorText_ = JoinError(prefix, text, nullptr);
}

void OcelinClientRecord::SetErrorWithCode(const char* prefix, const char* text, int code) {
  wchar_t suffix[40];
  swprintf(suffix, 40, L", exception code: %d", code);
  KcDelete(errorText_);
  errorText_ = JoinError(prefix, text, suffix);
}

CORBA_Object* OcelinClientRecord::OpenServiceObject(const char* objectName) {
  // The address is cut to 99 characters and still used.
  char address[100];
  snprintf(address, sizeof address, "iiop://%s:%d", host ? host : "", static_cast<int>(port));
  OclClientOrbState& state = OclClientOrb();
  if (!state.made) {
    int argc = 1;
    char empty[1] = {0};
    char* argv[2] = {host ? host : empty, nullptr};
    state.orb = CORBA_ORB::_init(&argc, argv);
    state.made = 1;
  }
  CORBA_Object_var object(state.orb->string_to_object(address));
  SessionManager::Manager_var manager(SessionManager::Manager::_narrow(object.in()));
  SessionManager::Session_var session(manager->createSession(userName ? userName : "", password ? password : ""));
  return session->create(objectName);
}

void OcelinClientRecord::ConnectionFailed(const CORBA_Exception& e, bool withCode) {
  if (withCode) {
    SetErrorWithCode("SystemException: ", e._name(), e._code());
  } else {
    SetError("SystemException: ", e._name());
  }
}
