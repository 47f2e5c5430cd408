// The COM/COM+ component generator object: one object with four interface parts sharing one
// reference count, the state it keeps between the IDE's calls, and the small services the
// build, the project lines and the report use (status title, status, build output, errors).
// Its factory is what the module's CreateKXIGeneratorFactory hands out.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kxdevcore/kxgenerator.h"
#include "kxframework/kxg_linked_list.h"
#include "kxframework/kxg_options.h"
#include "kxframework/kxg_string_list.h"
#include "deploy/com_deploy.h"
#include "model/com_records.h"
#include "pages/com_sheet.h"

class KXCOMClassParser;

// {3D326055-5AB3-11D1-9281-00A0247712F1}: the generator class of kxcomgen.
inline constexpr GUID CLSID_KXCOMGenerator = {
    0x3D326055, 0x5AB3, 0x11D1, {0x92, 0x81, 0x00, 0xA0, 0x24, 0x77, 0x12, 0xF1}};

// The module's lock count (LockServer), never below 0.
int32_t KxComLockCount();

class KXICOMGeneratorFactoryImpl;
// A new factory with one reference (CreateKXIGeneratorFactory); null and KX_GEN_FAIL when
// memory runs out or for a null out pointer.
HRESULT KxComCreateFactory(KXIGeneratorFactory** factory);

class KXICOMGeneratorFactoryImpl : public KXIGeneratorFactory {
 public:
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override;
  ULONG __stdcall AddRef() override;
  ULONG __stdcall Release() override;
  HRESULT __stdcall CreateGenerator(KXIUnknown** generator) override;
  HRESULT __stdcall LockServer(int lock) override;
  virtual ~KXICOMGeneratorFactoryImpl() = default;

  uint16_t references = 0;
};

// The step results: 0 not run, 1 failed, 2 succeeded.
enum KXCOMStep : int {
  KXCOM_STEP_INSPECTION,
  KXCOM_STEP_IDL,
  KXCOM_STEP_SERVER,
  KXCOM_STEP_REGISTER,
  KXCOM_STEP_DEPLOY
};

class KXICOMGeneratorImpl : public KXIGenerator {
 public:
  // Construction as the factory does it: `status` gets the creation's status (negative:
  // the object is unusable and is deleted by the factory).
  explicit KXICOMGeneratorImpl(HRESULT* status);

  // ---- KXIGenerator (slots 0-22; 23 and 24 the class's own)
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override;
  ULONG __stdcall AddRef() override;
  ULONG __stdcall Release() override;
  HRESULT __stdcall NewProject() override;  // Reset
  HRESULT __stdcall LoadProject(KXIGeneratorPersist* stream) override;
  HRESULT __stdcall SaveProject(KXIGeneratorPersist* stream) override;
  HRESULT __stdcall IsModified(int* flag) override;
  HRESULT __stdcall SetObjects(KXIClassDef** definitions, uint32_t count) override;
  // The build (com_build.cpp).
  HRESULT __stdcall Build() override;
  HRESULT __stdcall GetStatusText(KXIString** text) override;  // GetStatusTitle
  // GetStatusReport: the generation report; the slot's pointer is a KXIString** out.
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
  // 23: the folder of the loaded kxruntime.dll with its trailing backslash (the buffer's
  // first 512 bytes cleared first; empty when the library is not loaded).
  virtual HRESULT GetRuntimeFolder(wchar_t* buffer, int size);
  virtual ~KXICOMGeneratorImpl();  // 24

  // The generator's KXIGenerator answer of the report slot.
  HRESULT GetStatusReport(KXIString** report);

  // What the three parts share: each answers through the generator, one identity and
  // one reference count for all of them.
  template <class Interface>
  struct Part : Interface {
    KXICOMGeneratorImpl* Outer() { return owner; }
    KXICOMGeneratorImpl* owner = nullptr;
    HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
      return Outer()->QueryInterface(iid, object);
    }
    ULONG __stdcall AddRef() override { return Outer()->AddRef(); }
    ULONG __stdcall Release() override { return Outer()->Release(); }
  };

  // ---- KXIGeneratorDef part
  struct DefPart : Part<KXIGeneratorDef> {
    HRESULT __stdcall GetClassID(GUID* clsid) override;
    HRESULT __stdcall GetShortName(KXIString** name) override;
    HRESULT __stdcall GetDescription(KXIString** text) override;
    HRESULT __stdcall GetIcon(HICON** icon) override;
  };
  // ---- KXIGeneratorUI part
  struct UIPart : Part<KXIGeneratorUI> {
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
  };
  // ---- KXIGeneratorRunProject part
  struct RunPart : Part<KXIGeneratorRunProject> {
    HRESULT __stdcall Run() override;
    HRESULT __stdcall Debug() override;
    HRESULT __stdcall RunThird() override;
    HRESULT __stdcall GetRunFlag(uint8_t* flag) override;
  };

  // ---- The project lines and the GENBC section (com_project.cpp).
  HRESULT SaveUISection(KXIGeneratorPersist* stream);
  HRESULT LoadUISection(KXIGeneratorPersist* stream);
  HRESULT SaveProjectLines(KXIGeneratorPersist* stream);
  HRESULT LoadProjectLines(KXIGeneratorPersist* stream);
  // Applies the project lines of a whole text (what LoadProject read): the last line's
  // status (0x80043C00 for an unknown object or an unparsable CLSID), which LoadProject
  // does not answer.
  HRESULT ApplyProjectText(const wchar_t* text, size_t length);
  // The project lines SaveProject writes, in one text.
  std::wstring ProjectText();
  // The folder of the current target file with its trailing backslash (empty without one).
  std::wstring TargetFolder() const;

  // ---- The internal services.
  // Replaces the status title and tells the host (StatusTitleChanged).
  void SetStatusTitle(const wchar_t* text);
  void SetStatusTitle(UINT stringId);
  // The host's ShowStatus; 0x80043C00 without a host.
  HRESULT ShowStatus(const wchar_t* text);
  HRESULT ShowStatus(UINT stringId);
  // A build output line: line feeds, carriage returns and tabs become spaces; with a second
  // text (even empty) the error form (AddMessageEx).
  void OutputMessage(const wchar_t* text, const wchar_t* second = nullptr);
  // Each "\r\n"-ended line of the text as "    " + line (a leading tab as eight more spaces);
  // a leading "\r\n" of the whole text is skipped, a last line without "\r\n" is not sent.
  void OutputBlock(const wchar_t* text);
  // With a host the text goes out as an error line; without one as a message box.
  void ReportError(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);
  // The module's string `id`.
  static std::wstring LoadText(UINT id);
  // True when COM+ deployment is the deployment's variant (C7's IsComPlusAvailable).
  int ComPlusAvailable() const;

  // ---- Fields, in the order of the generator's record.
  DefPart defPart;
  UIPart uiPart;
  RunPart runPart;
  uint16_t references = 0;
  int32_t modified = 0;
  HICON icon = nullptr;
  KXCOMClassParser* parser = nullptr;  // made at construction, deleted with the object
  KXIString* statusTitle = nullptr;
  KXIGeneratorHost* host = nullptr;
  int32_t generateForMsvc = 0;
  int32_t compileAndLink = 1;
  int32_t libraryType = 1;
  KXCOMPathRecord* libraries = nullptr;  // one per library of the application's list
  int32_t libraryCount = 0;
  int32_t registerAfterBuild = 0;
  KXIUnknown* reserved = nullptr;
  KXIClassDefList* selectedClasses = nullptr;  // one build's classes
  KXIStringList* selectedNames = nullptr;
  KXIStringList* messages = nullptr;
  KXCOM_GenServerInfo* server = nullptr;
  KXGLinkedList objects;  // KXCOM_GenObjInfo records, owned
  KXGOptions options;
  wchar_t* reportText = nullptr;  // the inspection text (grown as needed, never cut)
  size_t reportCapacity = 0;
  int32_t stepResults[5] = {0, 0, 0, 0, 0};
  KXIString* resourceFile = nullptr;
  CKX_MTSDeploy* deployment = nullptr;
  HWND parentWindow = nullptr;
  HWND sheetWindow = nullptr;
  KXGCOMProperties* pages = nullptr;
  KXGCOMDialog* packagePage = nullptr;
  KXGCOMDialog* componentsPage = nullptr;
  CKX_COMLibraryPage* libraryPage = nullptr;
  KXIUnknown* changeSink = nullptr;
  KXGRunSettings* runSettings = nullptr;
  wchar_t targetName[260] = {};
  void* applicationRecord = nullptr;
  void* ideContext = nullptr;
  // The names the GENBC section keeps: checked libraries ("L") and selected objects ("O").
  KXGStringList restoredLibraries;
  KXGStringList restoredObjects;
  // The version of the project lines being read (GENVERSION:), 1.7 until one is read.
  int32_t versionMajor = 1;
  int32_t versionMinor = 7;

  // Appends to the report text (it grows: nothing is cut).
  void AppendReport(const wchar_t* text);
  void ClearReport();
  // Deletes every object record and empties the list.
  void DeleteObjects();
  // Frees the application libraries.
  void FreeLibraries();
  // Fills the pages from the settings (CreatePages' sheet building): 0 or 0x80043C00.
  HRESULT BuildSheet();
};

// The generator of one of its parts (the main part for the KXIGenerator pointer).
KXICOMGeneratorImpl* KxComGeneratorOf(KXIUnknown* part);
