// A project section in memory for the generators' tests: Write appends (a chosen write can
// fail or write short), Read reads on from the last read, GetName gives the project's name.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kxdevcore/kxgenerator.h"

namespace ocgtest {

struct MemoryStream : KXIGeneratorPersist {
  std::wstring text;
  size_t readAt = 0;             // in characters
  std::vector<uint32_t> writes;  // the byte count of each Write
  int failWrite = -1;            // the index of the Write that fails
  int shortWrite = -1;           // the index of the Write that writes one character less
  bool failSize = false;
  uint32_t claimedSize = 0;  // nonzero: the size GetSize tells instead of the text's
  bool failRead = false;
  std::wstring projectName = L"ocgtest";
  long references = 1;

  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG __stdcall AddRef() override { return static_cast<ULONG>(++references); }
  ULONG __stdcall Release() override { return static_cast<ULONG>(--references); }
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

}  // namespace ocgtest
