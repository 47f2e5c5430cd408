// The EJB proxy generator object and its factory: KXIEPGGeneratorImpl is one object with
// three interface parts (KXIGenerator first, KXIGeneratorDef, KXIGeneratorUI) over one 16-bit
// reference count. Slots 23-37 of its primary table belong to the class itself: the build
// run's and the import passes' operations (their bodies live with the build and the import),
// the library list, the connection defaults and the destructor.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ejb_settings.h"
#include "kxdevcore/kxgenerator.h"
#include "kxframework/kxg_string_list.h"

struct EJBProxyRequest;
struct KXGEPGChangeSink;
class KXGEPGProperties;

namespace kxejb {

// {1B1DCEE3-E514-11D1-B30A-006008925BD4}
inline constexpr GUID CLSID_KXEPGGenerator = {
    0x1B1DCEE3, 0xE514, 0x11D1, {0xB3, 0x0A, 0x00, 0x60, 0x08, 0x92, 0x5B, 0xD4}};

// The factory's module lock count: `lock` nonzero raises it, zero lowers it but never below 0.
void Lock(int lock);
int32_t LockCount();
// String `id` of the module's table ("" when absent), of any length.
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

}  // namespace kxejb

class KXIEPGGeneratorFactoryImpl final : public KXIGeneratorFactory {
 public:
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override;  // 0
  ULONG __stdcall AddRef() override;                                          // 1
  ULONG __stdcall Release() override;                                         // 2
  HRESULT __stdcall CreateGenerator(KXIUnknown** generator) override;         // 3
  HRESULT __stdcall LockServer(int lock) override;                            // 4
  virtual ~KXIEPGGeneratorFactoryImpl() = default;                            // 5

  uint16_t references = 0;
};

class KXIEPGGeneratorImpl : public KXIGenerator, public KXIGeneratorDef, public KXIGeneratorUI {
 public:
  KXIEPGGeneratorImpl();
  KXIEPGGeneratorImpl(const KXIEPGGeneratorImpl&) = delete;
  KXIEPGGeneratorImpl& operator=(const KXIEPGGeneratorImpl&) = delete;

  // ---- KXIGenerator, slots 0-22
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override;         // 0
  ULONG __stdcall AddRef() override;                                                 // 1
  ULONG __stdcall Release() override;                                                // 2
  HRESULT __stdcall NewProject() override;                                           // 3 Reset
  HRESULT __stdcall LoadProject(KXIGeneratorPersist* persist) override;              // 4
  HRESULT __stdcall SaveProject(KXIGeneratorPersist* persist) override;              // 5
  HRESULT __stdcall IsModified(int* modified) override;                              // 6
  HRESULT __stdcall SetObjects(KXIClassDef** definitions, uint32_t count) override;  // 7
  HRESULT __stdcall Build() override;                                                // 8 (the build run's file)
  HRESULT __stdcall GetStatusText(KXIString** title) override;                       // 9 GetStatusTitle
  HRESULT __stdcall GetProjectStatus(int* report) override;           // 10 GetStatusReport (a KXIString** out)
  HRESULT __stdcall Reserved11() override;                            // 11
  HRESULT __stdcall Reserved12(void* argument) override;              // 12
  HRESULT __stdcall Reserved13(int* value) override;                  // 13
  HRESULT __stdcall Reserved14(void* argument, int* value) override;  // 14
  HRESULT __stdcall Reserved15(int* value) override;                  // 15
  HRESULT __stdcall Reserved16(int* value) override;                  // 16
  HRESULT __stdcall SetHost(KXIGeneratorHost* host) override;         // 17
  HRESULT __stdcall Reserved18(int* value) override;                  // 18
  HRESULT __stdcall Reserved19(int* value) override;                  // 19
  HRESULT __stdcall Reserved20(void* argument) override;              // 20
  HRESULT __stdcall Reserved21(int* value) override;                  // 21
  HRESULT __stdcall IsImplementingInterface(int* value) override;     // 22

  // ---- The class's own slots, 23-37
  virtual HRESULT ImportAndCompile();                                                             // 23
  virtual HRESULT ImportEntry(const wchar_t* library, int index, RtSession* session);             // 24
  virtual HRESULT RegenerateEntry(const wchar_t* library, int index, RtSession* session);         // 25
  virtual HRESULT CompileEntry(const wchar_t* library, int index, RtSession* session, int flag);  // 26
  virtual HRESULT RetrieveProxies();                                                              // 27
  virtual HRESULT PrepareRequest(EJBProxyRequest* request);                                       // 28
  virtual HRESULT ValidateDeploymentLibrary();                                                    // 29
  // 30, 31: the name in *name is a KcNew block the caller gives back with KcDelete.
  virtual HRESULT EntryNameFromSource(const wchar_t* text, wchar_t** name);  // 30
  virtual HRESULT EntryNameOf(int index, wchar_t** name);                    // 31
  // 32: the application's libraries (the host's application object's ";" list) into
  // `list`, emptied first; KX_GEN_FAIL without a host, 0 without an application object.
  virtual HRESULT GetLibraryList(KXGStringList* list);       // 32
  virtual HRESULT GetIdeSession(RtSession** session);        // 33
  virtual HRESULT OpenCompileSession(RtSession** session);   // 34
  virtual HRESULT CloseCompileSession(RtSession** session);  // 35
  // 36: the registry's connection defaults into the settings (kxejb::LoadConnectionDefaults).
  virtual HRESULT LoadConnectionDefaults();  // 36
  virtual ~KXIEPGGeneratorImpl();            // 37 (the destructor's entries)

  // ---- KXIGeneratorDef, slots 3-6 (0-2 are the main part's)
  HRESULT __stdcall GetClassID(GUID* clsid) override;
  HRESULT __stdcall GetShortName(KXIString** name) override;  // GetName
  HRESULT __stdcall GetDescription(KXIString** text) override;
  HRESULT __stdcall GetIcon(HICON** icon) override;

  // ---- KXIGeneratorUI, slots 3-16 (0-2 are the main part's)
  HRESULT __stdcall CreatePages(int defer, HWND parent) override;                                  // 3
  HRESULT __stdcall ResizePages() override;                                                        // 4
  HRESULT __stdcall Reserved5(void* first, void* second) override;                                 // 5
  HRESULT __stdcall Reserved6() override;                                                          // 6
  HRESULT __stdcall Notify(void* argument) override;                                               // 7 NotifyIdeHub
  HRESULT __stdcall Reserved8(int* value) override;                                                // 8
  HRESULT __stdcall Reserved9() override;                                                          // 9
  HRESULT __stdcall SaveUI(KXIGeneratorPersist* persist) override;                                 // 10
  HRESULT __stdcall LoadUI(KXIGeneratorPersist* persist) override;                                 // 11
  HRESULT __stdcall Reserved12(void* a, void* b, void* c, void* d, int* value, void* f) override;  // 12
  HRESULT __stdcall IsPagesModified(int* value) override;                                          // 13
  HRESULT __stdcall Reserved14() override;                                                         // 14
  HRESULT __stdcall SetChangeSink(KXIUnknown* sink) override;                                      // 15
  HRESULT __stdcall Apply() override;                                                              // 16

  // ---- Services of the plug-in's other files
  // The project summary (slot 10).
  HRESULT GetStatusReport(KXIString** report);
  // Builds the sheet over the pages object (CreatePages without defer, LoadProject).
  HRESULT BuildSheet();
  // A new status title of the text; the host is told (ShowGeneratorStatus).
  void SetStatusTitle(const wchar_t* text);
  // The text (line feeds, carriage returns and tabs made blanks) to the host's build output,
  // with the second text when there is one (WriteNavigableOutput, else WriteOutput). A
  // host must be set.
  void OutputMessage(const wchar_t* text, const wchar_t* second);
  // With a host: "Error: TEXT" (string 4032) to the build output, answering 1; without one
  // a message box (kxsystem's) answering the box's answer.
  int ShowError(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);
  // Writes 8-bit text to the capture file while capture is on (the file is in text mode:
  // "\n" becomes CR LF); nothing when it could not be opened.
  void Capture(const char* text);
  void Capture(const std::string& text) { Capture(text.c_str()); }

  // ---- The build's own steps (ejb_build.cpp)
  // One engine call for the remote interface and its files read back: the number of sources
  // appended to `texts` (their file names to `files`), or -1.
  int GenerateProxies(const EJBProxyRequest& request, const std::wstring& remoteInterface, KXGStringList* files,
                      KXGStringList* texts);
  // The build's messages to the host at its end, after the lines of the engine's error file.
  void ReportBuildMessages();

  // ---- State, in the Part's order
  uint16_t references = 0;
  int32_t modified = 0;
  int32_t libraryPrepared = 0;
  HICON icon = nullptr;
  KXIString* statusTitle = nullptr;
  KXIGeneratorHost* host = nullptr;
  KXGStringList* proxyFiles = nullptr;
  KXGStringList* currentList = nullptr;  // proxyFiles, proxySources or none
  KXGStringList* proxySources = nullptr;
  KXGStringList buildMessages;
  KXGStringList warnedObjects;  // grow step 32
  KXGStringList passNames;      // grow step 32
  KXGEPGServerInfo* settings = nullptr;
  KXGEPGTextSet* ejbRecord = nullptr;
  int32_t captureOn = 0;
  std::FILE* captureFile = nullptr;
  HWND parentWindow = nullptr;
  HWND sheetWindow = nullptr;
  KXGEPGProperties* sheet = nullptr;
  KXGEPGChangeSink* changeSink = nullptr;
  // The import's compile session: the session current before OpenCompileSession, made
  // current again by CloseCompileSession.
  RtSession* previousSession = nullptr;
};
