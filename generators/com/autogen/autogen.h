// kxautogen.dll, the OLE automation generator: the settings of an automation server project,
// the generator object with its four interfaces, its project lines and its page selection.
// The registry script and the type library are written by the run-time's automation object
// "Korvexstudio.Application", which the build drives by name.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kxdevcore/kxgenerator.h"
#include "kxgenshare/kxgenshare.h"

class KXGOGRProperties;

namespace kxauto {

HMODULE Module();
void SetModule(HMODULE module);
int32_t LockCount();
void Lock(int lock);
// String `id` of the module's table ("" when absent).
std::wstring LoadText(UINT id);

// Runs the body: an exception (memory running out) answers failure, since none may leave
// the module.
template <typename Body>
HRESULT Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return KX_GEN_FAIL;
  }
}

// {CA82AC28-36A9-11D2-B30B-006008925BD4}
inline constexpr GUID CLSID_KXOGRGenerator = {
    0xCA82AC28, 0x36A9, 0x11D2, {0xB3, 0x0B, 0x00, 0x60, 0x08, 0x92, 0x5B, 0xD4}};
inline constexpr const wchar_t* kNullGuid = L"{00000000-0000-0000-0000-000000000000}";
inline constexpr const wchar_t* kApplicationProgId = L"Korvexstudio.Application";

}  // namespace kxauto

// The settings of an automation server project.
struct KXGOGRServerInfo2 {
  virtual ~KXGOGRServerInfo2() = default;
  std::wstring objectName;
  std::wstring description;
  std::wstring programId;
  std::wstring registryFile;
  std::wstring registryGuid = kxauto::kNullGuid;
  std::wstring typeLibFile;
  std::wstring typeLibGuid = kxauto::kNullGuid;
  int32_t major = 1;
  int32_t minor = 0;
  int32_t machineCode = 0;
};

// The General page's own copy: the settings and the names of the selected classes.
struct KXGOGRGeneralInfo : KXGOGRServerInfo2 {
  std::vector<std::wstring> classNames;
};

namespace kxauto {
// The run-time session of the host's application object, or null.
RtSession* HostSession(KXIGeneratorHost* host);
}  // namespace kxauto

// The project's section as stored: the tagged lines (the target's folder makes file names
// relative and absolute) and the page-selection body.
namespace kxauto {

// The tagged lines of the settings, each ended by "\r\n", an empty line first.
std::vector<std::wstring> ProjectLines(const KXGOGRServerInfo2& settings, const std::wstring& targetFolder);
// Reads the tagged lines into the settings: a tag begins its line, a tag's missing field
// leaves its setting as it was; text before the first "OBJ:" is ignored. A description keeps its commas to the end
// of the line; a file name ends at the last comma of its line (a GUID holds none). The
// number of settings read.
int ReadProjectLines(const std::wstring& text, KXGOGRServerInfo2* settings, const std::wstring& targetFolder);

// The page-selection section: "GENBC%08d\r\n" (the body's length) and the body of "L\t"
// library lines (relative) and "O\t" object lines.
std::wstring SelectionHeader(const std::wstring& body);
std::wstring SelectionBody(const std::vector<std::wstring>& libraries, const std::vector<std::wstring>& objects,
                           const std::wstring& targetFolder);
// Splits a body into its libraries (as stored) and objects.
void ReadSelectionBody(const std::wstring& body, std::vector<std::wstring>* libraries,
                       std::vector<std::wstring>* objects);

// The folder of a path without its trailing backslash (empty for a bare name).
std::wstring FolderOf(const std::wstring& path);
std::wstring RelativeName(const std::wstring& path, const std::wstring& folder);
std::wstring AbsoluteName(const std::wstring& path, const std::wstring& folder);

}  // namespace kxauto

// What the IDE hands to SetChangeSink: slot 3 called with 1 tells it the project changed.
struct KXGOGRChangeSink : KXIUnknown {
  virtual HRESULT __stdcall Changed(int changed) = 0;  // 3
};

class KXIOGRGeneratorFactoryImpl final : public KXIGeneratorFactory {
 public:
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override;
  ULONG __stdcall AddRef() override;
  ULONG __stdcall Release() override;
  HRESULT __stdcall CreateGenerator(KXIUnknown** generator) override;
  HRESULT __stdcall LockServer(int lock) override;

  uint16_t references = 0;
};

class KXIOGRGeneratorImpl final : public KXIGenerator,
                                  public KXIGeneratorDef,
                                  public KXIGeneratorUI,
                                  public KXIGeneratorRunProject {
 public:
  explicit KXIOGRGeneratorImpl(HRESULT* status);
  ~KXIOGRGeneratorImpl();

  // ---- KXIUnknown (shared by the four parts)
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override;
  ULONG __stdcall AddRef() override;
  ULONG __stdcall Release() override;

  // ---- KXIGenerator
  HRESULT __stdcall NewProject() override;  // Reset
  HRESULT __stdcall LoadProject(KXIGeneratorPersist* stream) override;
  HRESULT __stdcall SaveProject(KXIGeneratorPersist* stream) override;
  HRESULT __stdcall IsModified(int* modified) override;
  HRESULT __stdcall SetObjects(KXIClassDef** definitions, uint32_t count) override;
  HRESULT __stdcall Build() override;
  HRESULT __stdcall GetStatusText(KXIString** text) override;  // GetStatusTitle
  // GetStatusReport: the slot's pointer is a KXIString** out.
  HRESULT __stdcall GetProjectStatus(int* report) override;
  HRESULT __stdcall Reserved11() override;
  HRESULT __stdcall Reserved12(void* argument) override;
  HRESULT __stdcall Reserved13(int* value) override;
  HRESULT __stdcall Reserved14(void* argument, int* value) override;
  HRESULT __stdcall Reserved15(int* value) override;
  HRESULT __stdcall Reserved16(int* value) override;
  HRESULT __stdcall SetHost(KXIGeneratorHost* host) override;
  HRESULT __stdcall Reserved18(int* value) override;
  HRESULT __stdcall Reserved19(int* value) override;
  HRESULT __stdcall Reserved20(void* argument) override;
  HRESULT __stdcall Reserved21(int* value) override;
  HRESULT __stdcall IsImplementingInterface(int* value) override;

  // ---- KXIGeneratorDef
  HRESULT __stdcall GetClassID(GUID* clsid) override;
  HRESULT __stdcall GetShortName(KXIString** name) override;
  HRESULT __stdcall GetDescription(KXIString** text) override;
  HRESULT __stdcall GetIcon(HICON** icon) override;

  // ---- KXIGeneratorUI
  HRESULT __stdcall CreatePages(int defer, HWND parent) override;
  HRESULT __stdcall ResizePages() override;
  HRESULT __stdcall Reserved5(void* first, void* second) override;
  HRESULT __stdcall Reserved6() override;
  HRESULT __stdcall Notify(void* argument) override;
  HRESULT __stdcall Reserved8(int* value) override;
  HRESULT __stdcall Reserved9() override;
  HRESULT __stdcall SaveUI(KXIGeneratorPersist* stream) override;
  HRESULT __stdcall LoadUI(KXIGeneratorPersist* stream) override;
  HRESULT __stdcall Reserved12(void* a, void* b, void* c, void* d, int* value, void* f) override;
  HRESULT __stdcall IsPagesModified(int* modified) override;
  HRESULT __stdcall Reserved14() override;
  HRESULT __stdcall SetChangeSink(KXIUnknown* sink) override;
  HRESULT __stdcall Apply() override;

  // ---- KXIGeneratorRunProject
  HRESULT __stdcall Run() override;
  HRESULT __stdcall Debug() override;
  HRESULT __stdcall RunThird() override;
  HRESULT __stdcall GetRunFlag(uint8_t* flag) override;

  // The status report (GetStatusReport).
  HRESULT GetStatusReport(KXIString** report);
  // Copies the settings into the pages and shows the sheet (CreatePages without defer).
  HRESULT ShowPages();
  // The libraries of the application (";" between them in the application's list).
  std::vector<std::wstring> Libraries() const;
  std::wstring LibraryListText() const;
  // The class of that name of the application, with a reference, or null.
  KXIClassDef* FindClass(const std::wstring& name) const;

  uint16_t references = 0;
  int32_t modified = 0;
  HICON icon = nullptr;
  KXIString* statusTitle = nullptr;
  std::vector<std::wstring> classNames;
  KXIGeneratorHost* host = nullptr;
  std::vector<KXIClassDef*> classes;  // one reference each
  std::vector<std::wstring> messages;
  RtSession* session = nullptr;
  KXGOGRServerInfo2* settings = nullptr;
  HWND parent = nullptr;
  HWND sheetWindow = nullptr;
  KXGOGRProperties* pages = nullptr;
  KXGOGRChangeSink* changeSink = nullptr;
  KXGRunSettings run = {};
  wchar_t targetPath[MAX_PATH] = {};
  SyIdeContext* context = nullptr;

 private:
  void ReleaseClasses();
  // The build's two steps; each appends its messages.
  void RegistryStep();
  void TypeLibraryStep();
  void Report();
};
