// A generator plug-in over the managed generator base, for the base's checks through
// kxdevhost: its project text chooses what its build does. Lines, each optional:
//   Valid:N     ValidateProject's answer (1)
//   WaitMs:N    DoBuild waits this long for the cancel event (0), adding "stopped" to the
//               errors when it is set
//   Succeed:N   DoBuild's success (1)
//   Apply:N     whether the sheet's one page stores its values when applied (1)
// DoBuild adds the warning "built" first.
#include <windows.h>

#include <new>
#include <string>

#include "generator_base.h"
#include "kxcommon/kc_pool.h"
#include "kxgenshare/kxgenshare_build.h"
#include "mg_module.h"

namespace {

// {5A0C51D2-7E4B-4E0A-9C61-2B7F3D1E8A40}
constexpr GUID kClassId = {0x5A0C51D2, 0x7E4B, 0x4E0A, {0x9C, 0x61, 0x2B, 0x7F, 0x3D, 0x1E, 0x8A, 0x40}};

// The sheet's page (template 500): it stores its values or refuses them, as the project says.
class DoublePage final : public PropBasePage {
 public:
  // Keeps a pointer to the setting and not a copy, so a project loaded after the page was made
  // still decides its answer. The pointed-to value must outlive the page.
  DoublePage(KXGPageGenerator* generator, const int* accept) : PropBasePage(generator, 500, 0, 0), accept_(accept) {}
  BOOL OnInitDialog() override { return TRUE; }
  // Only exactly 1 accepts; any other number in the project refuses.
  int OnApply() override { return *accept_ == 1 ? 1 : 0; }

 private:
  const int* accept_;
};

class DoubleGenerator final : public KXIGeneratorBaseImpl {
 public:
  DoubleGenerator() : KXIGeneratorBaseImpl(nullptr) {
    // KcNew returns raw storage and the cast runs no constructor on it. The record must be in
    // place before GetSettings hands it out or LaunchApplication reads it.
    m_runSettings = static_cast<KXGRunSettings*>(KcNew(sizeof(KXGRunSettings)));
  }

  // Gathers the whole text first, as a line may be split between two blocks. Read counts bytes, so
  // a full block of 1024 gives 512 characters. Settings without a line go back to their defaults,
  // so nothing remains from a project loaded earlier.
  HRESULT __stdcall LoadProject(KXIGeneratorPersist* stream) override {
    if (!stream) return KX_GEN_FAIL;
    std::wstring text;
    wchar_t block[512];
    uint32_t read = 0;
    while (stream->Read(block, sizeof(block), &read) == 0 && read) text.append(block, read / sizeof(wchar_t));
    valid_ = Value(text, L"Valid", 1);
    waitMs_ = Value(text, L"WaitMs", 0);
    succeed_ = Value(text, L"Succeed", 1);
    apply_ = Value(text, L"Apply", 1);
    return 0;
  }
  HRESULT __stdcall SaveProject(KXIGeneratorPersist* stream) override {
    // The writes run in this order and stop at the first that fails, which turns the whole answer
    // into KX_GEN_FAIL.
    return WriteIntProperty(stream, L"Valid", valid_) && WriteIntProperty(stream, L"WaitMs", waitMs_) &&
                   WriteIntProperty(stream, L"Succeed", succeed_)
               ? 0
               : KX_GEN_FAIL;
  }
  HRESULT __stdcall GetProjectStatus(int*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved11() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetClassID(GUID* id) override {
    if (!id) return KX_GEN_FAIL;
    *id = kClassId;
    return 0;
  }
  HRESULT __stdcall GetShortName(KXIString** name) override { return CreateKXIString(L"Base double", name); }
  HRESULT __stdcall GetDescription(KXIString** text) override { return CreateKXIString(L"Base double", text); }
  HRESULT __stdcall GetIcon(HICON** icon) override {
    if (icon) *icon = nullptr;
    return KX_GEN_FAIL;
  }

  // Reports only through the generator passed in. With WaitMs 0 the event is not looked at, and a
  // wait that merely times out adds no error. A cancelled build adds "stopped" but still takes its
  // success from Succeed, so the two can be combined freely.
  void DoBuild(KXIGeneratorBaseImpl* generator) override {
    generator->AddWarning(L"built", L"");
    if (waitMs_ > 0 && WaitForSingleObject(generator->m_cancelEvent, static_cast<DWORD>(waitMs_)) == WAIT_OBJECT_0)
      generator->AddError(L"stopped", L"");
    generator->m_buildSucceeded = succeed_ == 1 ? 1 : 0;
  }
  int ValidateProject() override { return valid_; }
  // Both arguments are ignored: LaunchApplication works from m_runSettings, the record GetSettings
  // returns.
  int RunApplication(HWND, void*) override { return LaunchApplication(); }
  void* GetSettings() override { return m_runSettings; }
  KXGBaseProperties* CreatePropertySheet() override {
    // An earlier sheet is deleted first, so asking again replaces it and pointers to the old sheet
    // become invalid. Deleting null is harmless on the first call.
    delete m_propertySheet;
    // The sheet is given this plug-in's own module, which DllMain has recorded by then. If the
    // allocation fails, the field and the answer are both null.
    m_propertySheet = new (std::nothrow) KXGBaseProperties(kxmg::Module(), this, 0);
    if (m_propertySheet) m_propertySheet->m_pages.push_back(new DoublePage(this, &apply_));
    return m_propertySheet;
  }

 private:
  // The number of the first line "NAME:N" of the text, else `fallback`.
  static int Value(const std::wstring& text, const wchar_t* name, int fallback) {
    size_t start = 0;
    // Tries each line start in turn. Looking for WaitMs in "Valid:0\r\nWaitMs:50", the try at 0
    // fails, the line end is found at 7 and the try at 9 gives 50. A last line without a line end
    // is still tried before the loop stops, and with duplicates the first one wins.
    while (start < text.size()) {
      int value = 0, consumed = 0;
      if (ReadIntProperty(text.c_str() + start, name, &value, &consumed)) return value;
      const size_t end = text.find(L"\r\n", start);
      if (end == std::wstring::npos) break;
      start = end + 2;
    }
    return fallback;
  }

  int valid_ = 1;
  int waitMs_ = 0;
  int succeed_ = 1;
  int apply_ = 1;
};

class Factory final : public KXIGeneratorFactory {
 public:
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (!object) return KX_GEN_FAIL;
    if (!IsEqualGUID(iid, IID_KXIUnknown) && !IsEqualGUID(iid, IID_KXIGeneratorFactory)) return KX_GEN_FAIL;
    *object = this;
    AddRef();
    return 0;
  }
  ULONG __stdcall AddRef() override { return ++references_; }
  ULONG __stdcall Release() override {
    // The count is copied because the member can't be read once the object has deleted itself.
    const ULONG count = --references_;
    if (!count) delete this;
    return count;
  }
  HRESULT __stdcall CreateGenerator(KXIUnknown** generator) override {
    if (!generator) return KX_GEN_FAIL;
    DoubleGenerator* made = new (std::nothrow) DoubleGenerator();
    if (!made) return KX_GEN_FAIL;
    // A new generator starts with no references, so this one becomes the caller's, to be given up
    // with Release.
    made->AddRef();
    *generator = static_cast<KXIGenerator*>(made);
    return 0;
  }
  HRESULT __stdcall LockServer(int) override { return 0; }

 private:
  ULONG references_ = 0;
};

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  // Recorded when the DLL is loaded, before any export can run, because CreatePropertySheet needs
  // the module later.
  if (reason == DLL_PROCESS_ATTACH) kxmg::SetModule(instance);
  return TRUE;
}

extern "C" HRESULT __stdcall CreateKXIGeneratorFactory(KXIGeneratorFactory** out) {
  if (!out) return KX_GEN_FAIL;
  // The out value is written before the check, so a failed allocation leaves the caller with null
  // and not an old pointer. The factory's count starts at 0, and the AddRef below makes the caller
  // its single owner.
  Factory* factory = new (std::nothrow) Factory();
  *out = factory;
  if (!factory) return KX_GEN_FAIL;
  factory->AddRef();
  return 0;
}
