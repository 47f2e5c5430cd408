// The session record, the message store, the text convertor and the entry names shared by
// the operations of kxtoolapi.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_trace.h"
#include "kxcommon/kc_pool.h"
#include "kxtoolapi/kxtoolapi.h"

struct cm_context;
struct RtSession;

// Message ids of the string table (kxtoolapi.rc).
enum TilvarMessage {
  kMsgNone = 0,
  kMsgApplicationSet = 1002,
  kMsgApplicationNotFound = 1003,
  kMsgLibraryOpen = 1004,
  kMsgListNotSet = 1005,
  kMsgNotInList = 1006,
  kMsgLibraryIo = 1007,
  kMsgLibraryExists = 1008,
  kMsgInvalidLibrary = 1009,
  kMsgBuffer = 1010,
  kMsgCompile = 1011,
  kMsgLink = 1012,
  kMsgNoApplication = 1013,
  kMsgNoAncestors = 1014,
  kMsgNoReferences = 1015,
  kMsgFlagCount = 1016,
  kMsgDynamicLibrary = 1017,
  kMsgBuilder = 1019,
  kMsgBuilderInitialize = 1020,
  kMsgBuild = 1021,
  kMsgSccFailed = 1022,
  kMsgSccProperties = 1023,
  kMsgSccProvider = 1024,
  kMsgSccInitialize = 1025,
  kMsgSccProject = 1026,
  kMsgSccTargetMissing = 1027,
  kMsgSccTargetUnreadable = 1028,
  kMsgSccInterface = 1029,
  kMsgSccImportOnly = 1030,
  kMsgSccExcludeProperties = 1031,
  kMsgSccExcludeFile = 1032,
  kMsgSccExclusive = 1083,
  kMsgConversion = 1033,
  kMsgNotFound = 1080,
  kMsgListSet = 1081,
  kMsgInvalidName = 1082,
  kMsgDeployment = 1087,
  kMsgHeaderMarker = 1088,
  kMsgCommentsMarker = 1089,
  kMsgNotAvailable = 1099
};

// The context object the session hands to outside builders: an interface that answers
// only IUnknown (AddRef and Release answer 1 and never free it), and the application
// information record a deployment gives it.
class TilvarContext final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  void* applicationInfo = nullptr;
};

struct KXTILVAR_SessionRecord {
  int applicationSet = 0;
  int libraryListSet = 0;
  wchar_t message[256] = {};
  cm_context* compiler = nullptr;
  RtSession* runtime = nullptr;
  KcTraceChannel* trace = nullptr;  // kx.ini's buildTypedef: the channel of the typedef build
  KCPOOL pool = nullptr;
  int wide = 1;
  int32_t clobber = KXTILVAR_CLOBBER_DEFAULT;
  int32_t exportEncoding = KXTILVAR_UNICODE_LE;
  int32_t exportHeaders = 0;
  int32_t exportIncludeBinary = 0;
  int32_t exportToFile = 0;
  std::wstring exportDirectory;  // empty: the current directory
  int32_t importEncoding = KXTILVAR_UNICODE_LE;
  int32_t debug = 1;
  std::wstring applicationLibrary;
  std::wstring applicationName;
  // A directory walk's records.
  struct DirRecord {
    KXTILVAR_DirEntry entry;
    std::wstring name;
  };
  std::vector<DirRecord> dirRecords, pendingSources;
  // The executable information of KXTILVAR_SetExeInfo in its record's order (nullopt for a
  // null text).
  std::optional<std::wstring> exeInfo[9];
  // The modules and procedures bound by name, kept from first use to close.
  HMODULE devcore = nullptr;
  void* createBuilder = nullptr;
  void* readAppInfo = nullptr;
  void* writeAppInfo = nullptr;
  int applicationInfo = 0;  // 1 once a deployment ran: project calls bind the profile calls
  wchar_t scratch[260] = {};
  TilvarContext context;
  // Source control: the engine's module, its factory and the session's object; the
  // password (wiped at close); the long path of the last workspace read; the wide copy of
  // a single-byte session's connect properties, which the engine keeps while connected.
  HMODULE sourceControlModule = nullptr;
  void* sourceControlFactory = nullptr;
  int sourceControlVariant = -1;
  IUnknown* sourceControl = nullptr;
  std::wstring sourceControlPassword;
  std::wstring sourceControlWorkspace;
  std::unique_ptr<KXTILVAR_SccConnectProperties> sourceControlProperties;
};

using Session = KXTILVAR_SessionRecord;

HMODULE TilvarModule();

// The message store: empty for code 0, else the text of `id` with its "%s" replaced by
// `argument` (cut so that the message stays within 255 characters).
void TilvarSetMessage(Session* session, int code, int id, const wchar_t* argument);
// Loads a string of the table (empty when it has none).
std::wstring TilvarString(int id);

// Converts the caller's texts of a single-byte session to wide text for one call; in a
// wide session the texts are used as they are. Every block is freed with the convertor.
class TilvarConvertor {
 public:
  explicit TilvarConvertor(Session* session) : session_(session) {}
  ~TilvarConvertor();
  TilvarConvertor(const TilvarConvertor&) = delete;
  TilvarConvertor& operator=(const TilvarConvertor&) = delete;

  const wchar_t* ToWide(KXTILVAR_TEXT text);
  const wchar_t* ToWideHexAscii(KXTILVAR_TEXT text);
  // A comment under the session's import encoding (HEXASCII-decoded under encoding 2).
  const wchar_t* Comment(KXTILVAR_TEXT text);
  std::vector<const wchar_t*> ToWideArray(const KXTILVAR_TEXT* texts, int count);
  // Writes `text` for the caller into `buffer` of `size` units (characters in a wide
  // session, bytes in a single-byte one), cut to size - 1 and NUL-terminated.
  void ToCallerBuffer(const wchar_t* text, void* buffer, int size);
  // A single-byte copy (null stays null), owned by the convertor.
  const char* ToMultiByte(const wchar_t* text);

 private:
  Session* session_;
  std::vector<void*> blocks_;
};

// Normalised path: full, then long form when the file exists.
std::wstring TilvarNormalisePath(const wchar_t* path);
int TilvarIsInLibraryList(Session* session, const wchar_t* path, int normalised);

// Entry name forms.
enum { kFormObject = 1, kFormProperties = 2, kFormSource = 3 };
std::wstring TilvarEntryName(const wchar_t* name, int type, int form);
std::wstring TilvarBinaryName(const wchar_t* name);

// 1 when the object name is valid (trimmed into `trimmed`).
int TilvarIsValidEntryName(Session* session, const wchar_t* name, std::wstring& trimmed);

// Binary-section estimate of a binary entry of `bytes` bytes named `entryName`.
uint32_t TilvarBinarySectionEstimate(uint32_t bytes, const std::wstring& entryName);

// Hands every record of the compiler context's error list to the callback (none when it
// is null; single-byte copies of the texts in a single-byte session unless `wideTexts`),
// then empties the list.
void TilvarReportErrors(Session* session, KXTILVAR_CompileCallback callback, void* userData, bool wideTexts = false);

// Attaches the resources of a compiled resource file (its path trimmed of blanks; an
// empty path attaches nothing) to a built file: false when the file cannot be read, is
// not a well-formed resource file or the resources cannot be written.
bool TilvarAttachResources(const wchar_t* target, const wchar_t* resources);

// The session's context object (the same for builders of the IDE kind and the local one).
TilvarContext* TilvarGetThis(Session* session, int ide);

// Binds the source-control engine's factory (variant 1: the one for offline work on a
// workspace with "ws_objects"): 0, or -4 with message 1004.
int TilvarLoadSourceControl(Session* session, int variant);
// Releases the session's source-control object after closing it.
void TilvarCloseSourceControl(Session* session);
