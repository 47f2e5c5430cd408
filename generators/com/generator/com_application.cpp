// The host's application object as the COM generator uses it.
#include "generator/com_application.h"

namespace {

KXIClassLookup* Application(KXIGeneratorHost* host) {
  KXIClassLookup* application = nullptr;
  if (!host || host->GetClassLookup(&application) < 0) return nullptr;
  return application;
}

}  // namespace

void KxComApplicationInfo(KXIGeneratorHost* host, std::wstring* libraryList, void** record) {
  if (libraryList) libraryList->clear();
  if (record) *record = nullptr;
  KXIClassLookup* application = Application(host);
  if (!application) return;
  RtSession* session = nullptr;
  if (record && application->GetApplicationRecord(&session) >= 0) *record = session;
  KXIString* list = nullptr;
  if (libraryList && application->GetLibraryList(&list) >= 0 && list) {
    const wchar_t* text = nullptr;
    if (list->GetText(&text) >= 0 && text) *libraryList = text;
  }
  if (list) list->Release();
  application->Release();
}

RtSession* KxComApplicationSession(KXIGeneratorHost* host) {
  void* record = nullptr;
  KxComApplicationInfo(host, nullptr, &record);
  return static_cast<RtSession*>(record);
}

KXIClassDef* KxComFindClass(KXIGeneratorHost* host, const wchar_t* name) {
  KXIClassLookup* application = Application(host);
  if (!application) return nullptr;
  KXIString* string = nullptr;
  KXIClassDef* definition = nullptr;
  if (CreateKXIString(name, &string) >= 0 && string) {
    if (application->FindClass(string, &definition) < 0) definition = nullptr;
    string->Release();
  }
  application->Release();
  return definition;
}
