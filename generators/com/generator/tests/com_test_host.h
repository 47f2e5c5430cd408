// What the COM generator's tests hand it as the IDE's side: a project stream over memory, a
// host that keeps the build output and status lines, an application object over the
// reflection doubles with a library list, and a listener of the message boxes shown.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "../../../../appserver/framework/tests/reflection_doubles.h"
#include "generator/com_generator.h"
#include "kxdevcore/kxgenerator.h"
#include "kxsystem.h"

namespace comtest {

#define COMTEST_UNKNOWN                                                           \
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {         \
    *object = nullptr;                                                            \
    return E_NOINTERFACE;                                                         \
  }                                                                               \
  ULONG __stdcall AddRef() override { return static_cast<ULONG>(++references); }  \
  ULONG __stdcall Release() override { return static_cast<ULONG>(--references); } \
  long references = 1;

// The message boxes the host shows while the object lives, as "CAPTION|TEXT".
struct Boxes {
  std::vector<std::wstring> shown;
  Boxes() { KxsHostSetListener(&Boxes::Listen, this); }
  ~Boxes() { KxsHostSetListener(nullptr, nullptr); }
  static void CALLBACK Listen(void* data, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* caption,
                              const wchar_t* text) {
    if (event == KXS_EVENT_BOX) static_cast<Boxes*>(data)->shown.push_back(std::wstring(caption) + L"|" + text);
  }
};

// A project section in memory: Write appends, Read reads on from the last read.
struct MemoryPersist : KXIGeneratorPersist {
  COMTEST_UNKNOWN
  std::wstring text;
  size_t readAt = 0;             // in characters
  std::vector<uint32_t> writes;  // the byte count of each Write
  int failWrite = -1;            // the index of the Write that fails
  std::wstring projectName = L"comtest";

  HRESULT __stdcall Read(void* buffer, uint32_t bytes, uint32_t* read) override {
    const size_t available = (text.size() - readAt) * sizeof(wchar_t);
    const size_t take = bytes < available ? bytes : available;
    memcpy(buffer, reinterpret_cast<const char*>(text.data()) + readAt * sizeof(wchar_t), take);
    readAt += take / sizeof(wchar_t);
    if (read) *read = static_cast<uint32_t>(take);
    return S_OK;
  }
  HRESULT __stdcall Write(const void* data, uint32_t bytes, uint32_t* written) override {
    const int index = static_cast<int>(writes.size());
    writes.push_back(bytes);
    if (index == failWrite) return KX_GEN_FAIL;
    text.append(static_cast<const wchar_t*>(data), bytes / sizeof(wchar_t));
    if (written) *written = bytes;
    return S_OK;
  }
  HRESULT __stdcall Seek(int32_t, uint32_t, uint32_t*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetSize(uint32_t* size) override {
    *size = static_cast<uint32_t>(text.size() * sizeof(wchar_t));
    return S_OK;
  }
  HRESULT __stdcall GetName(KXIString** name) override { return CreateKXIString(projectName.c_str(), name); }
};

// The application object: classes by name (any case) and the library list.
struct Application : KXIClassLookup {
  COMTEST_UNKNOWN
  std::map<std::wstring, doubles::Type*> classes;  // by lower-case name
  std::wstring libraryList;

  HRESULT __stdcall FindClass(KXIString* name, KXIClassDef** definition) override {
    std::wstring key = doubles::TextOf(name);
    for (wchar_t& c : key) c = towlower(c);
    auto found = classes.find(key);
    *definition = found == classes.end() ? nullptr : found->second;
    if (*definition) (*definition)->AddRef();
    return S_OK;
  }
  HRESULT __stdcall GetClassDefinition(KXIString* name, KXIClassDef** definition) override {
    FindClass(name, definition);
    return *definition ? S_OK : KX_GEN_FAIL;
  }
  HRESULT __stdcall Reserved5() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved6() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved7() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetLibraryList(KXIString** list) override { return CreateKXIString(libraryList.c_str(), list); }
  HRESULT __stdcall GetApplicationRecord(RtSession** record) override {
    *record = nullptr;
    return S_OK;
  }
};

// The host: every call it gets, as lines ("output TEXT", "error TEXT|SECOND", "status
// TEXT", "title", "begin", "end").
struct Host : KXIGeneratorHost {
  COMTEST_UNKNOWN
  Application application;
  std::vector<std::wstring> lines;
  int cancelAt = 0;  // the QueryCancel that answers 1 (1: the first), 0 never
  int cancelAsked = 0;

  HRESULT __stdcall EndBuild() override {
    lines.push_back(L"end");
    return S_OK;
  }
  HRESULT __stdcall BeginBuild(KXIUnknown*) override {
    lines.push_back(L"begin");
    return S_OK;
  }
  HRESULT __stdcall ShowGeneratorStatus(KXIUnknown*) override {
    lines.push_back(L"title");
    return S_OK;
  }
  HRESULT __stdcall ShowStatus(KXIString* text) override {
    lines.push_back(L"status " + doubles::TextOf(text));
    return S_OK;
  }
  HRESULT __stdcall IsCancelled(int* cancelled) override {
    *cancelled = ++cancelAsked == cancelAt;
    return S_OK;
  }
  HRESULT __stdcall GetClassLookup(KXIClassLookup** lookup) override {
    *lookup = &application;
    application.AddRef();
    return S_OK;
  }
  HRESULT __stdcall GetHostName(KXIString** name) override { return CreateKXIString(L"comtest", name); }
  HRESULT __stdcall WriteOutput(KXIString* text) override {
    lines.push_back(L"output " + doubles::TextOf(text));
    return S_OK;
  }
  HRESULT __stdcall WriteNavigableOutput(KXIString* text, KXIString* navigation) override {
    lines.push_back(L"error " + doubles::TextOf(text) + L"|" + doubles::TextOf(navigation));
    return S_OK;
  }
};

#undef COMTEST_UNKNOWN

// A generator as the factory makes it (one reference); Release deletes it.
inline KXICOMGeneratorImpl* NewGenerator() {
  HRESULT status = S_OK;
  auto* generator = new KXICOMGeneratorImpl(&status);
  generator->AddRef();
  return generator;
}

// A record for an object, made as the Objects page's defaults make one.
inline KXCOM_GenObjInfo* NewRecord(const wchar_t* objectName, const wchar_t* clsid = nullptr) {
  KXCOM_GenObjInfo* record = nullptr;
  const std::wstring name = objectName;
  NewObjInfo(&record, (L"CoClass_" + name).c_str(), (L"I" + name).c_str(), KXCOM_INTERFACE_DUAL,
             (L"KX170." + name).c_str(), L"1.0", clsid ? clsid : L"{00000000-0000-0000-0000-000000000000}",
             L"{00000000-0000-0000-0000-000000000000}", objectName, L"Supported", L"N", 0, 1, 0, 0);
  return record;
}

}  // namespace comtest
