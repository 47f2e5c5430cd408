// The proxy generator's build: the server's proxy sources of the selected packages and
// components are requested, imported into the deployment library as source entries and
// compiled there in a run-time session of the build's own; what went wrong is collected as
// the build's messages, reported to the host at the end and shown in the project status
// text. The generator object embeds one KXGOPGProxyBuild and answers its main slots 8, 10
// and 26-38 with it; the build reaches the object through KXGOPGBuildOwner.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/ocg_generator_base.h"
#include "kxframework/kxg_string_list.h"

struct KXIString;
struct RtSession;
class OcelinRepositoryClient;

// The project's values a build reads.
struct KXGOPGBuildSettings {
  std::wstring profile;
  std::wstring host;
  std::wstring user;
  std::wstring password;
  std::wstring library;  // the deployment library (absolute)
  std::wstring comments;
  int32_t port = 0;
  int32_t saveLogin = 0;
  int32_t clearLibrary = 0;
  int32_t confirmClear = 0;
  int32_t prependPackage = 0;
  int32_t excludeExceptions = 0;
};

// One entry of the selection list: a whole package (component empty) or one component.
struct KXGOPGBuildEntry {
  std::wstring package;
  std::wstring component;
  int32_t entirePackage = 0;
};

// What the build asks of the generator object it runs for.
class KXGOPGBuildOwner {
 public:
  virtual ~KXGOPGBuildOwner() = default;
  // The object's plumbing: the host, the status text, the collected messages.
  virtual kxocg::GeneratorBase& Plumbing() = 0;
  // The settings record's values as they are now.
  virtual void GetBuildSettings(KXGOPGBuildSettings* settings) = 0;
  // The selection list's entries in list order.
  virtual void GetBuildSelection(std::vector<KXGOPGBuildEntry>* entries) = 0;
  // Refreshes user, password, host and port from the project's profile: 0, or
  // KX_GEN_FAIL without a profile (the record keeps its values).
  virtual HRESULT LoadProfileValues() = 0;
  // Recomputes the variant from the class id: true for the application-server variant.
  virtual bool RecomputeVariant() = 0;
};

class KXGOPGProxyBuild {
 public:
  // Opens the capture file when "CaptureIDLFile" names one.
  explicit KXGOPGProxyBuild(KXGOPGBuildOwner* owner);
  // Frees the file lists and closes the capture file.
  ~KXGOPGProxyBuild();
  KXGOPGProxyBuild(const KXGOPGProxyBuild&) = delete;
  KXGOPGProxyBuild& operator=(const KXGOPGProxyBuild&) = delete;

  // Main slot 8: the whole build. 0, or KX_GEN_FAIL when the library is not a ".kxl", the
  // server cannot be reached, the overwrite was refused, or any proxy was written short or
  // did not compile.
  HRESULT Build();
  // Main slot 10: the project status text (at most 2048 characters) as a new string.
  HRESULT BuildStatusText(KXIString** text);

  // Main slots 26-38.
  HRESULT ImportAndCompile();
  HRESULT ImportFile(const wchar_t* library, int index, RtSession* session);
  HRESULT RegenerateEntry(const wchar_t* library, int index, RtSession* session);
  HRESULT CompileEntry(const wchar_t* library, int index, RtSession* session, int flag);
  HRESULT RequestProxies();
  HRESULT ConnectServer(OcelinRepositoryClient* client);
  HRESULT ValidateLibrary();
  // The source name of a returned file as a new text (KcNew; free with KcDelete): 0 with
  // the name; 0 and no name for an index file; KX_GEN_FAIL and no name for a file without
  // the export header or whose name is not a plain object name (a warning is collected).
  HRESULT GetReturnedFileName(const wchar_t* text, wchar_t** name);
  HRESULT GetFileName(int index, wchar_t** name);
  HRESULT GetLibraryList(KXGStringList* list);
  // The host's application session, whose pool the library and session calls take.
  HRESULT GetAppContext(RtSession** context);
  HRESULT OpenSession(RtSession** session);
  HRESULT CloseSession(RtSession** session);

  // With a host: "Error: %s" of the text to the host's output and the text collected (1);
  // without one: a message box and its answer.
  int ShowGeneratorMessage(HWND owner, const wchar_t* text, UINT type);
  // True when the file is a sequence structure no other file of the list names.
  static bool IsSkippedSequenceFile(const KXGStringList& files, int index);

  // ---- State (the generator object's fields that the build works on).
  KXGStringList* currentFiles = nullptr;        // the list ImportAndCompile works on (not owned)
  std::optional<KXGStringList> componentFiles;  // made on the first request
  std::optional<KXGStringList> packageFiles;    // made on the first request
  KXGStringList messages;                       // the build's messages
  KXGStringList possiblyUnusable;               // objects reported under the rebuild warning
  KXGStringList processed;                      // names handled in the current pass
  int32_t libraryPrepared = 0;
  int32_t capturing = 0;
  FILE* capture = nullptr;

 private:
  // Replaces the status text and tells the host.
  void Status(const std::wstring& text);
  // Writes the text to the capture file when capturing.
  void Capture(const std::wstring& text);
  // The source name of file `index` of the current list into *source (true), GetFileName's
  // result in *result; false when the file gives no name.
  bool SourceNameAt(int index, std::wstring* source, HRESULT* result);

  KXGOPGBuildOwner* owner_;
  bool serverVariant_ = false;
  bool anyFailed_ = false;                // a proxy of this build was refused, written short or did not compile
  RtSession* previousSession_ = nullptr;  // current before OpenSession, again after CloseSession
};
