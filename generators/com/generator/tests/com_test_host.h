// What the COM generator's tests hand it as the IDE's side: a project stream over memory, and
// the host, application object and box listener every generator's tests share.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "../../../../appserver/framework/tests/reflection_doubles.h"
#include "../../../../devcore/tests/generator_host_doubles.h"
#include "generator/com_generator.h"
#include "kxdevcore/kxgenerator.h"
#include "kxsystem.h"

namespace comtest {

using gentest::Application;
using gentest::Boxes;

// A project section in memory: Write appends, Read reads on from the last read.
struct MemoryPersist : gentest::Counted<KXIGeneratorPersist> {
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

// The host of every generator's tests (every call it gets as a line), named for these tests.
struct Host : gentest::Host {
  Host() { hostName = L"comtest"; }
};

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
