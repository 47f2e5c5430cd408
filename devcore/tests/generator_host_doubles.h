// What the generators' tests hand a generator as the IDE's side: a reference count for an
// interface double, a project section in memory, a listener of the message boxes shown, an application object over the
// reflection doubles with a library list and a session, and a host that keeps every call as a
// line.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "../../appserver/framework/tests/reflection_doubles.h"
#include "kxdevcore/kxgenerator.h"
#include "kxsystem.h"

namespace gentest {

// An interface double's unknown: asked for nothing, counted without deleting.
template <class Interface>
struct Counted : Interface {
  long references = 1;
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG __stdcall AddRef() override { return static_cast<ULONG>(++references); }
  ULONG __stdcall Release() override { return static_cast<ULONG>(--references); }
};

// The message boxes shown while the object lives, as "CAPTION|TEXT".
struct Boxes {
  std::vector<std::wstring> shown;
  Boxes() { KxsHostSetListener(&Boxes::Listen, this); }
  ~Boxes() { KxsHostSetListener(nullptr, nullptr); }
  Boxes(const Boxes&) = delete;
  Boxes& operator=(const Boxes&) = delete;
  static void CALLBACK Listen(void* data, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* caption,
                              const wchar_t* text) {
    if (event == KXS_EVENT_BOX) static_cast<Boxes*>(data)->shown.push_back(std::wstring(caption) + L"|" + text);
  }
};

// The application object: classes by name (any case), the names looked up, the library list,
// the session it hands out.
struct Application : Counted<KXIClassLookup> {
  std::map<std::wstring, doubles::Type*> classes;  // by lower-case name
  std::vector<std::wstring> lookedUp;
  std::wstring libraryList;
  RtSession* session = nullptr;

  HRESULT __stdcall FindClass(KXIString* name, KXIClassDef** definition) override {
    std::wstring key = doubles::TextOf(name);
    lookedUp.push_back(key);
    for (wchar_t& c : key) c = static_cast<wchar_t>(towlower(c));
    auto found = classes.find(key);
    *definition = found == classes.end() ? nullptr : found->second;
    if (*definition) (*definition)->AddRef();
    return *definition ? S_OK : KX_GEN_FAIL;
  }
  HRESULT __stdcall GetClassDefinition(KXIString* name, KXIClassDef** definition) override {
    return FindClass(name, definition);
  }
  HRESULT __stdcall Reserved5() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved6() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved7() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetLibraryList(KXIString** list) override { return CreateKXIString(libraryList.c_str(), list); }
  HRESULT __stdcall GetApplicationRecord(RtSession** record) override {
    *record = session;
    return S_OK;
  }
};

// The host: every call it gets, as lines ("begin", "end", "title", "status TEXT", "output
// TEXT", "error TEXT|SECOND"); a second-generation host when `second` is set; a build
// cancelled at the chosen question.
struct Host : Counted<KXIGeneratorHost> {
  bool second = false;
  std::wstring hostName = L"ocgtest";
  Application application;
  std::vector<std::wstring> lines;
  int cancelAt = 0;  // the IsCancelled that answers 1 (1: the first), 0 never
  int cancelAsked = 0;

  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    *object = nullptr;
    if (!second || !IsEqualGUID(iid, IID_KXIGeneratorHost2)) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  HRESULT __stdcall EndBuild() override { return lines.push_back(L"end"), S_OK; }
  HRESULT __stdcall BeginBuild(KXIUnknown*) override { return lines.push_back(L"begin"), S_OK; }
  HRESULT __stdcall ShowGeneratorStatus(KXIUnknown*) override { return lines.push_back(L"title"), S_OK; }
  HRESULT __stdcall ShowStatus(KXIString* text) override {
    return lines.push_back(L"status " + doubles::TextOf(text)), S_OK;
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
  HRESULT __stdcall GetHostName(KXIString** name) override { return CreateKXIString(hostName.c_str(), name); }
  HRESULT __stdcall WriteOutput(KXIString* text) override {
    return lines.push_back(L"output " + doubles::TextOf(text)), S_OK;
  }
  HRESULT __stdcall WriteNavigableOutput(KXIString* text, KXIString* navigation) override {
    return lines.push_back(L"error " + doubles::TextOf(text) + L"|" + doubles::TextOf(navigation)), S_OK;
  }
};

// A project section in memory: Write appends (a chosen write can fail or write short), Read
// reads on from the last read, GetSize tells what is left to read, GetName gives the project's
// name.
struct MemoryStream : Counted<KXIGeneratorPersist> {
  std::wstring text;
  size_t readAt = 0;             // in characters
  std::vector<uint32_t> writes;  // the byte count of each Write
  int failWrite = -1;            // the index of the Write that fails
  int shortWrite = -1;           // the index of the Write that writes one character less
  bool failSize = false;
  uint32_t claimedSize = 0;  // nonzero: the size GetSize tells instead of the text's
  bool failRead = false;
  std::wstring projectName = L"gentest";

  HRESULT __stdcall Read(void* buffer, uint32_t bytes, uint32_t* read) override {
    if (failRead) return KX_GEN_FAIL;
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
    uint32_t taken = bytes;
    if (index == shortWrite && taken >= sizeof(wchar_t)) taken -= sizeof(wchar_t);
    text.append(static_cast<const wchar_t*>(data), taken / sizeof(wchar_t));
    if (written) *written = taken;
    return S_OK;
  }
  HRESULT __stdcall Seek(int32_t, uint32_t, uint32_t*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetSize(uint32_t* size) override {
    if (failSize) return KX_GEN_FAIL;
    *size = claimedSize ? claimedSize : static_cast<uint32_t>((text.size() - readAt) * sizeof(wchar_t));
    return S_OK;
  }
  HRESULT __stdcall GetName(KXIString** name) override { return CreateKXIString(projectName.c_str(), name); }
};

}  // namespace gentest
