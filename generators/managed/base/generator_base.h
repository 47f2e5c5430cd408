// KXIGeneratorBaseImpl: the base of the managed generators' objects. It answers the five
// generator interfaces the IDE drives (KXIGenerator, KXIGeneratorDef, KXIGeneratorRunProject,
// KXIGeneratorUI, KXIGeneratorMessage) with fixed defaults where a generator does not answer
// itself, and holds what every managed generator needs: the IDE context, the host, the
// embedded property sheet with the project section's lists, the current target's paths, the
// run settings and the three build-message lists. It offers the project-line format, the
// version lines, the section, launching the project's application, the run settings'
// storage, and the build frame (worker thread, progress dialog 116, cancel event, messages).
//
// The main table (KXIGenerator) has 35 fixed positions: the interface's 0-22, then the
// base's own virtual operations 23-34 in the order declared below (27 is the deleting
// destructor). Every later virtual (the secondary interfaces' overriders, the destructor
// pair, a derived generator's own) comes after position 34.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kxcommon/kc_ckx_string.h"
#include "kxdevcore/kxgenerator.h"
#include "kxgenshare/kxgenshare.h"
#include "kxgenshare/kxgenshare_names.h"
#include "kxgenshare/kxgenshare_pages.h"
#include "kxsystem.h"

class KXIGeneratorBaseImpl;

// One build message: the line as shown and its navigation link (a caption or an empty text
// where the message has no position).
struct KXMGMessage {
  CKX_String text;
  CKX_String location;
};
using KXMGMessageList = std::vector<KXMGMessage>;

// One build macro of GetMacros: its name ("${AssemblyName}") and its value, each held.
struct KXMGMacro {
  KXIString* name = nullptr;
  KXIString* value = nullptr;
};

// The version block of a project text (WriteVersionProperties / ReadVersionProperties): the
// six texts and the three four-number versions, each pointing into the generator's settings.
struct KXMGVersionRefs {
  CKX_String* productName;
  CKX_String* companyName;
  CKX_String* description;
  CKX_String* copyright;
  CKX_String* productVersionText;
  CKX_String* fileVersionText;
  KXGVersionNumbers* assemblyVersion;
  KXGVersionNumbers* productVersion;
  KXGVersionNumbers* fileVersion;
};

class KXIGeneratorBaseImpl : public KXIGenerator,
                             public KXIGeneratorDef,
                             public KXIGeneratorRunProject,
                             public KXIGeneratorUI,
                             public KXIGeneratorMessage,
                             public KXGPageGenerator {
 public:
  // Takes the IDE context (SyGetIdeContext) and the current target's file and folder
  // (GetTargetFullName, 260 characters; both empty without a target). `result` belongs to
  // the derived class and is left as it is.
  explicit KXIGeneratorBaseImpl(HRESULT* result);
  KXIGeneratorBaseImpl(const KXIGeneratorBaseImpl&) = delete;
  KXIGeneratorBaseImpl& operator=(const KXIGeneratorBaseImpl&) = delete;

  // ---- Main table positions 0-22 (KXIGenerator; the landed names, the base's behaviour).
  // 0-2: KXIUnknown and KXIGenerator give the object itself, the other four ids their part;
  // an unknown id (or a null out) KX_GEN_FAIL with the out untouched.
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override;
  ULONG __stdcall AddRef() override;        // the 16-bit count
  ULONG __stdcall Release() override;       // at 0: DeletingDestructor(1)
  HRESULT __stdcall NewProject() override;  // 3 Reset: the result reference dropped
  // 4 LoadProject, 5 SaveProject: the generator's.
  HRESULT __stdcall IsModified(int* modified) override;                              // 6
  HRESULT __stdcall SetObjects(KXIClassDef** definitions, uint32_t count) override;  // 7: ignored, 0
  HRESULT __stdcall Build() override;                                                // 8: the build frame
  // 9 GetResultObject: the result reference (may be null) with a new reference in *text.
  HRESULT __stdcall GetStatusText(KXIString** text) override;
  // 10 (the build status text, a KXIString** out) and 11 (show the properties): the generator's.
  HRESULT __stdcall Reserved12(void* argument) override;                  // 12: KX_GEN_FAIL
  HRESULT __stdcall Reserved13(int* value) override;                      // 13: 0 into *value
  HRESULT __stdcall Reserved14(void* argument, int* value) override;      // 14: KX_GEN_FAIL
  HRESULT __stdcall Reserved15(int* value) override;                      // 15: KX_GEN_FAIL
  HRESULT __stdcall Reserved16(int* value) override;                      // 16: 0 into *value
  HRESULT __stdcall SetHost(KXIGeneratorHost* host) override;             // 17
  HRESULT __stdcall Reserved18(int* value) override;                      // 18: 0 into *value
  HRESULT __stdcall Reserved19(int* value) override;                      // 19: 0 into *value
  HRESULT __stdcall Reserved20(void* argument) override;                  // 20: 0
  HRESULT __stdcall Reserved21(int* value) override;                      // 21: 0 into *value
  HRESULT __stdcall IsImplementingInterface(int* implementing) override;  // 22: 0 into *value

  // ---- Main table positions 23-34: the base's own operations, in this order.
  // 23: the generator's build sequence, on the worker thread, given the generator itself;
  // it sets m_buildSucceeded on success.
  virtual void DoBuild(KXIGeneratorBaseImpl* generator) = 0;
  virtual void ShowBuildLog();                      // 24: nothing
  virtual void GetDeployLogPath(CKX_String* path);  // 25: an empty text
  // 26: the build macros, an array made by NewMacros (freed by FreeMacros), with their
  // number in *count; the base gives none and leaves *count as it is.
  virtual KXMGMacro* GetMacros(int* count);
  // 27: the deleting destructor: destroys the whole object; bit 0 of `flags` frees it.
  virtual void DeletingDestructor(unsigned flags);
  virtual int ValidateProject() = 0;                           // 28: 1 valid, 0 not
  virtual int RunApplication(HWND owner, void* settings) = 0;  // 29
  virtual void* GetSettings() = 0;                             // 30: the settings record
  virtual HRESULT OpenPropertySheet();                         // 31
  virtual HRESULT ApplyPropertySheet();                        // 32: 0 when every page stored
  virtual HRESULT ApplyObjectList();                           // 33
  virtual KXGBaseProperties* CreatePropertySheet() = 0;        // 34: kept in m_propertySheet

  // Releases, in order: the result reference, the host, the user-interface host; deletes the
  // property sheet; frees the run settings; releases the collected messages, the three lists
  // and the application name.
  virtual ~KXIGeneratorBaseImpl();

  // ---- KXIGeneratorDef 3-6: the generator's.

  // ---- KXIGeneratorRunProject.
  HRESULT __stdcall Run() override;                      // 3: RunApplication(main window, GetSettings()); 1
  HRESULT __stdcall Debug() override;                    // 4 RunProject: 1
  HRESULT __stdcall RunThird() override;                 // 5: 1
  HRESULT __stdcall GetRunFlag(uint8_t* flag) override;  // 6 CanRunProject: 0 into *flag; 1

  // ---- KXIGeneratorUI.
  // 3 CreateUI: CreatePropertySheet (a loaded section's lists carried into the new sheet),
  // then OpenPropertySheet unless deferred.
  HRESULT __stdcall CreatePages(int defer, HWND parent) override;
  HRESULT __stdcall ResizePages() override;                                                        // 4 ResizeUI
  HRESULT __stdcall Reserved5(void* first, void* second) override;                                 // 5: KX_GEN_FAIL
  HRESULT __stdcall Reserved6() override;                                                          // 6 CloseUI: 0
  HRESULT __stdcall Notify(void* argument) override;                                               // 7 OnBuildDone: 0
  HRESULT __stdcall Reserved8(int* value) override;                                                // 8: 0 into *value
  HRESULT __stdcall Reserved9() override;                                                          // 9: 0
  HRESULT __stdcall SaveUI(KXIGeneratorPersist* stream) override;                                  // 10 SaveSection
  HRESULT __stdcall LoadUI(KXIGeneratorPersist* stream) override;                                  // 11 LoadSection
  HRESULT __stdcall Reserved12(void* a, void* b, void* c, void* d, int* value, void* f) override;  // 12
  HRESULT __stdcall IsPagesModified(int* modified) override;   // 13: 0 into *modified
  HRESULT __stdcall Reserved14() override;                     // 14: 0
  HRESULT __stdcall SetChangeSink(KXIUnknown* sink) override;  // 15 SetUIHost (a KXIGeneratorUIHost)
  HRESULT __stdcall Apply() override;                          // 16 ApplyUI: ApplyPropertySheet()

  // ---- KXIGeneratorMessage.
  // "E>", "W>", "U>" lines of the three lists, the collected list rebuilt on each call;
  // null when there are none.
  HRESULT __stdcall GetMessages(KXIStringList** messages) override;  // 3
  HRESULT __stdcall ShowMessages() override;                         // 4: the three output tabs

  // ---- KXGPageGenerator (what the pages read).
  SyIdeContext* GetPageContext() override { return m_context; }
  KXIGeneratorUIHost* GetPageUIHost() override { return m_uiHost; }
  HWND GetPageParentWindow() override { return m_parentWindow; }

  // ---- Shared operations for the generators (not virtual).
  // The text as one status line through the host's Output (slot 6): 0, KX_GEN_FAIL without
  // a host.
  HRESULT OutputText(const wchar_t* text);
  // Whether the IDE context offers the workspace service (an IDE session, not a batch build).
  bool HasWorkspaceService() const;
  // The application name and folder, once (from the IDE context, with a host's target).
  void LoadTargetInfo();
  // Starts the run settings' application ("APP" ARGS in the start folder): 1 started, 0 not
  // (a message box tells why).
  int LaunchApplication();
  // The run settings under "ProjectRunInfo\PROJECT" (PROJECT the persist's name): Load
  // answers 1 when the project has stored settings, 0 when not (a start folder not stored
  // becomes the target folder); Save 1 when the three values were written; both 0 without
  // a target file.
  int LoadRunSettings(KXIGeneratorPersist* persist);
  int SaveRunSettings(KXIGeneratorPersist* persist);
  // 0 when the section's libraries are all in the target's library list (a box lists the
  // missing ones); KX_GEN_FAIL before a section was read, without a host or target.
  HRESULT CheckProjectLibraries();

  // Project property lines (NAME ":" VALUE CR LF, UTF-16). The writers answer 1 when every
  // write succeeded and reported all its bytes, else 0 (stopping at the first failure).
  static int WriteText(KXIGeneratorPersist* persist, const wchar_t* text);
  static int WriteStringProperty(KXIGeneratorPersist* persist, const wchar_t* name, const wchar_t* value);
  static int WriteFlagProperty(KXIGeneratorPersist* persist, const wchar_t* name, int flag);
  static int WriteIntProperty(KXIGeneratorPersist* persist, const wchar_t* name, int value);
  static int WriteStringListProperty(KXIGeneratorPersist* persist, const wchar_t* name, int count,
                                     const CKX_String* texts);
  // The readers take the text from the line's start: 1 with the value and the characters
  // through the line's CR LF in *consumed; 0 on a name mismatch or a missing CR LF (the
  // character after the name is not checked).
  static int ReadStringProperty(const wchar_t* text, const wchar_t* name, CKX_String* value, int* consumed);
  static int ReadFlagProperty(const wchar_t* text, const wchar_t* name, int* flag, int* consumed);
  static int ReadIntProperty(const wchar_t* text, const wchar_t* name, int* value, int* consumed);
  // The count line, then one text a line; an empty line ends the list early (the remaining
  // entries stay empty holders). `texts` gets `count` entries (none for 0).
  static int ReadStringListProperty(const wchar_t* text, const wchar_t* name, int* count,
                                    std::vector<CKX_String>* texts, int* consumed);
  // The 18 version lines: 0, or KX_GEN_FAIL at the first line that fails. Reading starts at
  // text + *consumed and adds all 18 lines' characters to *consumed on success.
  static HRESULT WriteVersionProperties(KXIGeneratorPersist* persist, const KXMGVersionRefs& version);
  static HRESULT ReadVersionProperties(const wchar_t* text, int* consumed, const KXMGVersionRefs& version);

  // A macro array of `count` empty pairs (the count kept in front), and its release.
  static KXMGMacro* NewMacros(int count);
  static void FreeMacros(KXMGMacro* macros);

  // ---- Build messages.
  void AddWarning(const wchar_t* text, const wchar_t* location);
  void AddError(const wchar_t* text, const wchar_t* location);
  void AddUnsupported(const wchar_t* text, const wchar_t* location);
  void ClearMessages();
  // Without a host a message box (owner, text, caption, style); with one AddError(text, caption).
  void ReportError(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);
  // AddWarning when a host is set, else nothing.
  void ReportWarning(const wchar_t* text, const wchar_t* location);
  // The progress dialog's procedure (its Stop, id 2, sets the generator's m_cancelRequested).
  static INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  // The progress dialog while a build runs (null otherwise).
  HWND GetProgressDialog() const { return m_progressDialog; }

  // Build logs, post-build commands and the run-time libraries (mg_build_logs.cpp,
  // mg_library_reader.cpp)
  void ParseBuildLog(const wchar_t* file, int echo);
  int ReadUnsupportedReport(KXIString* report);  // 1 read, 0 not
  void ShowCompileErrors(const wchar_t* file);
  int RunPostBuildCommands(int count, const CKX_String* commands, HANDLE cancel);
  int IsRuntimeLibraryOutdated(const wchar_t* library, const wchar_t* outputFolder);
  int RegenerateRuntimeLibraries(int count, const wchar_t* const* libraries, const wchar_t* outputFolder,
                                 int checkDates);
  int BuildRuntimeLibraries(int count, const wchar_t* const* libraries, const wchar_t* runtimeLibrary);
  int CheckLibraryList(int count, const wchar_t* const* libraries, int interactive);

  // ---- Members, in declaration order.
  HANDLE m_cancelEvent = nullptr;                // the running build's manual-reset event
  CKX_String m_applicationName;                  // LoadTargetInfo's
  KXGRunSettings* m_runSettings = nullptr;       // owned (made by the generator's constructor)
  uint16_t m_references = 0;                     // the factory adds the first
  HICON m_icon = nullptr;                        // the generator's GetIcon cache
  KXIUnknown* m_result = nullptr;                // held; handed out by slot 9, dropped by Reset
  KXIGeneratorHost* m_host = nullptr;            // held
  KXIGeneratorUIHost* m_uiHost = nullptr;        // held
  HWND m_parentWindow = nullptr;                 // the embedded sheet's parent
  HWND m_sheetWindow = nullptr;                  // the embedded sheet
  KXGBaseProperties* m_propertySheet = nullptr;  // owned; the section's lists live in it
  int32_t m_projectChanged = 0;                  // IsModified's answer
  uint8_t m_cancelRequested = 0;                 // set by the progress dialog's Stop
  uint8_t m_buildSucceeded = 0;                  // set by DoBuild
  SyIdeContext* m_context = nullptr;             // SyGetIdeContext at construction
  wchar_t m_targetFolder[260] = {};
  wchar_t m_applicationFolder[260] = {};
  wchar_t m_targetFile[260] = {};
  KXMGMessageList m_warnings;
  KXMGMessageList m_errors;
  KXMGMessageList m_unsupported;
  KXIStringList* m_collectedMessages = nullptr;  // GetMessages's, held

 private:
  HWND m_progressDialog = nullptr;
  HANDLE m_workerThread = nullptr;
  static DWORD WINAPI WorkerProc(void* parameter);
  HWND CreateProgressDialog();
};
