// What the generator asks of the host's application object: its session, its library list
// and its classes by name.
#include <windows.h>

#include <string>
#include <vector>

#include "autogen.h"
#include "kxruntime/rt_session.h"

namespace {

// The application object with a reference, or null.
KXIClassLookup* Application(KXIGeneratorHost* host) {
  KXIClassLookup* application = nullptr;
  if (!host || host->GetClassLookup(&application) < 0) return nullptr;
  return application;
}

}  // namespace

namespace kxauto {

RtSession* HostSession(KXIGeneratorHost* host) {
  KXIClassLookup* application = Application(host);
  if (!application) return nullptr;
  RtSession* session = nullptr;
  KXISessionSite* site = nullptr;
  if (application->QueryInterface(IID_KXISessionSite, reinterpret_cast<void**>(&site)) == S_OK && site) {
    if (site->GetSession(&session) < 0) session = nullptr;
    site->Release();
  }
  application->Release();
  return session;
}

}  // namespace kxauto

std::wstring KXIOGRGeneratorImpl::LibraryListText() const {
  KXIClassLookup* application = Application(host);
  if (!application) return L"";
  std::wstring text;
  KXIString* list = nullptr;
  if (application->GetLibraryList(&list) >= 0 && list) {
    const wchar_t* value = nullptr;
    if (list->GetText(&value) == S_OK && value) text = value;
    list->Release();
  }
  application->Release();
  return text;
}

std::vector<std::wstring> KXIOGRGeneratorImpl::Libraries() const {
  std::vector<std::wstring> libraries;
  if (!session) return libraries;
  int count = 0;
  wchar_t** paths = RtGetLibraryList(session, &count);
  for (int i = 0; paths && i < count; ++i)
    if (paths[i]) libraries.push_back(paths[i]);
  if (paths) RtSessionFree(session, paths);
  return libraries;
}

KXIClassDef* KXIOGRGeneratorImpl::FindClass(const std::wstring& name) const {
  KXIClassLookup* application = Application(host);
  if (!application) return nullptr;
  KXIString* text = nullptr;
  KXIClassDef* definition = nullptr;
  if (CreateKXIString(name.c_str(), &text) >= 0 && application->FindClass(text, &definition) < 0) definition = nullptr;
  if (text) text->Release();
  application->Release();
  return definition;
}
