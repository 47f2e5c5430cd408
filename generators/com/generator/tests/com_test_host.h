// What the COM generator's tests hand it as the IDE's side: the project stream, host,
// application object and box listener every generator's tests share, and its own records.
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

// A project section in memory (the one every generator's tests share), naming its project
// "comtest".
struct MemoryPersist : gentest::MemoryStream {
  MemoryPersist() { projectName = L"comtest"; }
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
