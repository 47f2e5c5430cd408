// The management client: the server's name, version, kind, refresh and pending
// deployments, each over a session of its own.
#include "client/client_impl.h"

#include <kxcommon/kc_pool.h>
#include <kxoclclient/ocelin_clients.h>
#include <kxruntime/rt_generator.h>

#include <cstring>
#include <new>

namespace {

constexpr const char* kPrefix = "SystemException: ";

// A multibyte copy (shared heap) of an ORB text, or null.
char* KeepText(const char* text) {
  if (!text) return nullptr;
  const size_t length = strlen(text);
  auto* copy = static_cast<char*>(KcNew(length + 1));
  if (copy) memcpy(copy, text, length);
  return copy;
}

}  // namespace

int OcelinManagementClientImpl::Connect(Ocelin_Management_var& holder) {
  return OcelinClientRecord::Connect("Ocelin/Management", holder, false);
}

int OcelinManagementClientImpl::CheckConnection() {
  Ocelin_Management_var holder;
  return Connect(holder);
}

template <class Call>
int OcelinManagementClientImpl::Run(int failure, Call call) {
  Ocelin_Management_var holder;
  // A connection that cannot be opened is a failure like any other.
  if (!Connect(holder)) return failure;
  try {
    return call(holder.in());
  } catch (const Ocelin_UpdateError& e) {
    // An empty message still names the failure.
    SetError(kPrefix, e.message && *e.message ? e.message : e._name());
  } catch (const CORBA_Exception& e) {
    SetError(kPrefix, e._name());
  } catch (...) {
    SetError(kPrefix, "CORBA::UNKNOWN");
  }
  return failure;
}

int OcelinManagementClientImpl::Refresh(const char* kind, const char* name) {
  if (!kind || !name) return 0;
  return Run(0, [&](Ocelin_Management* management) {
    management->refresh(kind, name);
    return 1;
  });
}

int OcelinManagementClientImpl::GetServer(char** text) {
  *text = nullptr;
  return Run(0, [&](Ocelin_Management* management) {
    OclString_var answer(management->getServer());
    *text = KeepText(answer.in());
    return 1;
  });
}

int OcelinManagementClientImpl::GetServerVersion(char** text) {
  *text = nullptr;
  return Run(0, [&](Ocelin_Management* management) {
    OclString_var answer(management->getServerVersion());
    *text = KeepText(answer.in());
    return 1;
  });
}

int OcelinManagementClientImpl::GetServerKind() {
  return Run(-1, [](Ocelin_Management* management) {
    int kind = 1;
    if (management->isEjbProxyServer()) kind = 3;
    if (management->isKxServerPlugin()) kind = 2;
    return kind;
  });
}

int OcelinManagementClientImpl::HasPendingDeploy() {
  return Run(0, [](Ocelin_Management* management) { return management->hasPendingDeploy() ? 1 : 0; });
}

// The wrapper.

OcelinManagementClient::OcelinManagementClient() : impl_(new (std::nothrow) OcelinManagementClientImpl) {}

OcelinManagementClient::OcelinManagementClient(const wchar_t* host, uint32_t port, const wchar_t* userName,
                                               const wchar_t* password)
    : OcelinManagementClient() {
  if (impl_) impl_->SetServer(host, port, userName, password);
}

OcelinManagementClient::~OcelinManagementClient() { delete impl_; }

int OcelinManagementClient::SetServer(const wchar_t* host, uint32_t port, const wchar_t* userName,
                                      const wchar_t* password) {
  if (!impl_) return 0;
  impl_->SetServer(host, port, userName, password);
  return 1;
}

int OcelinManagementClient::Connect() { return impl_ ? impl_->CheckConnection() : 0; }

const wchar_t* OcelinManagementClient::GetErrorText() { return impl_ ? impl_->GetErrorText() : nullptr; }

int OcelinManagementClient::IsInitialized() { return impl_ ? impl_->orbReady : 0; }

int OcelinManagementClient::Refresh(const wchar_t* kind, const wchar_t* name) {
  if (!impl_) return 0;
  char* kindText = nullptr;
  char* nameText = nullptr;
  DupAsMultiByte(&kindText, kind);
  DupAsMultiByte(&nameText, name);
  const int answer = impl_->Refresh(kindText, nameText);
  KcDelete(kindText);
  KcDelete(nameText);
  return answer;
}

namespace {

// A new string object of a multibyte answer: 1, or 0 for a null text.
int AnswerAsString(int answer, char* text, KXIString** out) {
  int result = 0;
  if (answer == 1 && text) {
    wchar_t* wide = nullptr;
    DupAsWide(&wide, text);
    // The status of the string object's making is not examined.
    CreateKXIString(wide, out);
    KcDelete(wide);
    result = 1;
  }
  KcDelete(text);
  return result;
}

}  // namespace

int OcelinManagementClient::GetServer(KXIString** name) {
  if (name) *name = nullptr;
  if (!impl_ || !name) return 0;
  char* text = nullptr;
  const int answer = impl_->GetServer(&text);
  return AnswerAsString(answer, text, name);
}

int OcelinManagementClient::GetServerVersion(KXIString** version) {
  if (version) *version = nullptr;
  if (!impl_ || !version) return 0;
  char* text = nullptr;
  const int answer = impl_->GetServerVersion(&text);
  return AnswerAsString(answer, text, version);
}

int OcelinManagementClient::GetServerKind() { return impl_ ? impl_->GetServerKind() : -1; }

int OcelinManagementClient::HasPendingDeploy() { return impl_ ? impl_->HasPendingDeploy() : 0; }
