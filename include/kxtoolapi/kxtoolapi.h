// kxtoolapi: the library and compile services for outside tools (build scripts,
// source-control bridges, conversion tools), without the development environment.
//
// Every operation takes a session made by KXTILVAR_SessionOpen (wide: every text is a
// NUL-terminated UTF-16 string) or KXTILVAR_SessionOpenA (single-byte: texts in the
// process's current locale). Texts are passed as KXTILVAR_TEXT, which points to the one
// kind or the other as the session is. Results: 0 success, -1 a bad argument (no message
// stored), any other negative code with its message kept in the session
// (KXTILVAR_SessionGetError). Every export and every callback uses the standard calling
// convention; every export is bound by name (kxtoolapi.def gives the ordinals). A session
// serves one thread at a time.
#pragma once

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
#define KXTILVAR_EXTERN_C extern "C"
#else
#define KXTILVAR_EXTERN_C
#endif

// The exports carry undecorated names (kxtoolapi.def); a client links the import library
// that maps the decorated names to them (CMake target kxtoolapi_client), or binds them by
// name.
#ifdef KXTOOLAPI_BUILD
#define KXTILVAR_API KXTILVAR_EXTERN_C
#else
#define KXTILVAR_API KXTILVAR_EXTERN_C __declspec(dllimport)
#endif
#define KXTILVAR_CALL __stdcall

typedef struct KXTILVAR_SessionRecord* KXTILVAR_Session;
// A text of the session's width: const wchar_t* in a wide session, const char* in a
// single-byte one.
typedef const void* KXTILVAR_TEXT;

// Result codes.
#define KXTILVAR_OK 0
#define KXTILVAR_E_ARGUMENT (-1)
#define KXTILVAR_E_ALREADY_SET (-2)
#define KXTILVAR_E_NOT_FOUND (-3)
#define KXTILVAR_E_OPEN (-4)
#define KXTILVAR_E_NO_LIBRARY_LIST (-5)
#define KXTILVAR_E_NOT_IN_LIST (-6)
#define KXTILVAR_E_IO (-7)
#define KXTILVAR_E_EXISTS (-8)
#define KXTILVAR_E_INVALID_NAME (-9)
#define KXTILVAR_E_BUFFER (-10)
#define KXTILVAR_E_COMPILE (-11)
#define KXTILVAR_E_LINK (-12)
#define KXTILVAR_E_NO_APPLICATION (-13)
#define KXTILVAR_E_NO_ANCESTORS (-14)
#define KXTILVAR_E_NO_REFERENCES (-15)
#define KXTILVAR_E_FLAG_COUNT (-16)
#define KXTILVAR_E_DYNAMIC_LIBRARY (-17)
#define KXTILVAR_E_BUILDER (-19)             // the component builder could not be made
#define KXTILVAR_E_BUILDER_INITIALIZE (-20)  // the builder could not load the project
#define KXTILVAR_E_BUILD (-21)               // the project's build failed
#define KXTILVAR_E_SCC_FAILED (-22)
#define KXTILVAR_E_SCC_PROPERTIES (-23)
#define KXTILVAR_E_SCC_PROVIDER (-24)
#define KXTILVAR_E_SCC_INITIALIZE (-25)
#define KXTILVAR_E_SCC_PROJECT (-26)
#define KXTILVAR_E_SCC_TARGET_MISSING (-27)
#define KXTILVAR_E_SCC_TARGET_UNREADABLE (-28)
#define KXTILVAR_E_SCC_INTERFACE (-29)
#define KXTILVAR_E_SCC_IMPORT_ONLY (-30)
#define KXTILVAR_E_SCC_EXCLUDE_PROPERTIES (-31)
#define KXTILVAR_E_SCC_EXCLUDE_FILE (-32)
#define KXTILVAR_E_CONVERSION (-33)
#define KXTILVAR_E_NOT_AVAILABLE (-99)  // the operation is not served by this module

// KXTILVAR_Encoding.
#define KXTILVAR_UNICODE_LE 0
#define KXTILVAR_UTF8 1
#define KXTILVAR_HEXASCII 2
#define KXTILVAR_ANSI_DBCS 3

// KXTILVAR_EntryType.
#define KXTILVAR_APPLICATION 0
#define KXTILVAR_REPORT 1
#define KXTILVAR_FUNCTION 2
#define KXTILVAR_MENU 3
#define KXTILVAR_QUERY 4
#define KXTILVAR_STRUCTURE 5
#define KXTILVAR_USER_OBJECT 6
#define KXTILVAR_WINDOW 7
#define KXTILVAR_PIPELINE 8
#define KXTILVAR_PROJECT 9
#define KXTILVAR_PROXY 10
#define KXTILVAR_BINARY 11

// Clobber modes of the configuration.
#define KXTILVAR_CLOBBER_NEVER 0
#define KXTILVAR_CLOBBER_UNLESS_READONLY 1
#define KXTILVAR_CLOBBER_ALWAYS 2
#define KXTILVAR_CLOBBER_DEFAULT 3

// The configuration: eight 32-bit words in this order.
typedef struct KXTILVAR_Config {
  int32_t clobber;
  int32_t exportEncoding;
  int32_t exportHeaders;
  int32_t exportIncludeBinary;
  int32_t exportToFile;
  KXTILVAR_TEXT exportDirectory;  // null: the current directory
  int32_t importEncoding;
  int32_t debug;
} KXTILVAR_Config;

// A directory callback's record. Wide sessions get this layout; single-byte sessions get
// KXTILVAR_DirEntryA written over the start of the same record.
typedef struct KXTILVAR_DirEntry {
  wchar_t comment[256];
  uint32_t time;
  uint32_t size;
  const wchar_t* name;  // the object name; valid during the callback
  int32_t type;
} KXTILVAR_DirEntry;
typedef struct KXTILVAR_DirEntryA {
  char comment[256];  // no terminator when the text fills it
  uint32_t time;
  uint32_t size;
  const char* name;
  int32_t type;
} KXTILVAR_DirEntryA;

typedef struct KXTILVAR_EntryInfo {
  wchar_t comment[256];
  uint32_t time;
  uint32_t objectSize;
  uint32_t sourceSize;
} KXTILVAR_EntryInfo;
typedef struct KXTILVAR_EntryInfoA {
  char comment[256];
  uint32_t time;
  uint32_t objectSize;
  uint32_t sourceSize;
} KXTILVAR_EntryInfoA;

// One compiler message: level (1 information, 2 obsolete, 3 warning, 4 error, 5 fatal,
// 6 database; 0 an object's header line), a text pointer left null, the message, a word
// left 0, the source line (counted from line 1 of the entry text). Texts are of the
// session's width; the record is valid during the callback only.
typedef struct KXTILVAR_CompileError {
  int32_t level;
  KXTILVAR_TEXT secondText;
  KXTILVAR_TEXT text;
  int32_t number;
  int32_t line;
} KXTILVAR_CompileError;

// An ancestor of a queried object (the nearest first): its class name.
typedef struct KXTILVAR_Ancestor {
  KXTILVAR_TEXT name;
} KXTILVAR_Ancestor;

// An object a queried object refers to: its library, its name, its entry type and 1 when
// the run time marks the reference (the object is one of the queried one's ancestors).
typedef struct KXTILVAR_Reference {
  KXTILVAR_TEXT library;
  KXTILVAR_TEXT name;
  int32_t type;
  int32_t flag;
} KXTILVAR_Reference;

typedef int(KXTILVAR_CALL* KXTILVAR_DirCallback)(void* entry, void* userData);
// Query callbacks; their results are ignored. Texts are of the session's width and valid
// during the callback only.
typedef void(KXTILVAR_CALL* KXTILVAR_AncestorCallback)(KXTILVAR_Ancestor* ancestor, void* userData);
typedef void(KXTILVAR_CALL* KXTILVAR_ReferenceCallback)(KXTILVAR_Reference* reference, void* userData);
typedef void(KXTILVAR_CALL* KXTILVAR_CompileCallback)(KXTILVAR_CompileError* error, void* userData);

// Version information for the builds of a session (KXTILVAR_SetExeInfo); each text may
// be null. Numbers are four decimal values "a,b,c,d" (anything else is dropped). The
// manifest text is "CHOICE;LEVEL;UIACCESS", e.g. "1;asInvoker;false" (executables only).
typedef struct KXTILVAR_ExeInfo {
  KXTILVAR_TEXT companyName;
  KXTILVAR_TEXT productName;
  KXTILVAR_TEXT fileDescription;
  KXTILVAR_TEXT copyright;
  KXTILVAR_TEXT fileVersion;
  KXTILVAR_TEXT fileVersionNumbers;
  KXTILVAR_TEXT productVersion;
  KXTILVAR_TEXT productVersionNumbers;
  KXTILVAR_TEXT manifest;
} KXTILVAR_ExeInfo;

// A link error of an executable build, for the link-error callback.
typedef struct KXTILVAR_LinkError {
  KXTILVAR_TEXT text;
} KXTILVAR_LinkError;
typedef void(KXTILVAR_CALL* KXTILVAR_LinkErrorCallback)(KXTILVAR_LinkError* error, void* userData);

// Build flags of the executable and dynamic-library builds.
#define KXTILVAR_BUILD_MACHINE_CODE 0x1
#define KXTILVAR_BUILD_SERVER 0x4
#define KXTILVAR_BUILD_TRACE 0x10
#define KXTILVAR_BUILD_DEBUG 0x20
#define KXTILVAR_BUILD_OPTIMIZE 0x100
#define KXTILVAR_BUILD_OPTIMIZE_SIZE 0x200
#define KXTILVAR_BUILD_VISUAL_STYLES 0x400
#define KXTILVAR_BUILD_WIN16 0x800
#define KXTILVAR_BUILD_TYPEDEFS 0x8000
#define KXTILVAR_BUILD_DEPLOYMENT_MASK 0x3B000

KXTILVAR_API void KXTILVAR_CALL WEP(int32_t unused);

// Sessions.
KXTILVAR_API KXTILVAR_Session KXTILVAR_CALL KXTILVAR_SessionOpen(void);
KXTILVAR_API KXTILVAR_Session KXTILVAR_CALL KXTILVAR_SessionOpenA(void);
KXTILVAR_API void KXTILVAR_CALL KXTILVAR_SessionClose(KXTILVAR_Session session);
// The last call's message, cut to size - 1 characters (bytes in a single-byte session).
KXTILVAR_API void KXTILVAR_CALL KXTILVAR_SessionGetError(KXTILVAR_Session session, void* buffer, int32_t size);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ConfigureSession(KXTILVAR_Session session, const KXTILVAR_Config* config);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SetDebug(KXTILVAR_Session session, int32_t flag);
// The directory is wide text in either kind of session.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SetReferenceDirectory(KXTILVAR_Session session, const wchar_t* directory);

// Library list and current application (both null: the built-in default application).
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SessionSetLibraryList(KXTILVAR_Session session,
                                                                  const KXTILVAR_TEXT* libraries, int32_t count);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SessionSetCurrentAppl(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                  KXTILVAR_TEXT application);

// Libraries and directories.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryCreate(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                          KXTILVAR_TEXT comment);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryDelete(KXTILVAR_Session session, KXTILVAR_TEXT library);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryCommentModify(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                 KXTILVAR_TEXT comment);
// Calls `callback` once per listed object with a KXTILVAR_DirEntry (or ...A).
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryDirectory(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                             void* comment, int32_t commentSize,
                                                             KXTILVAR_DirCallback callback, void* userData);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_EntryList(void* record, KXTILVAR_Session session);
// `info` is a KXTILVAR_EntryInfo (or ...A).
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryEntryInformation(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                    KXTILVAR_TEXT name, int32_t type, void* info);

// Entries.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryEntryCopy(KXTILVAR_Session session, KXTILVAR_TEXT source,
                                                             KXTILVAR_TEXT target, KXTILVAR_TEXT name, int32_t type);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryEntryMove(KXTILVAR_Session session, KXTILVAR_TEXT source,
                                                             KXTILVAR_TEXT target, KXTILVAR_TEXT name, int32_t type);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryEntryDelete(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                               KXTILVAR_TEXT name, int32_t type);
// Wide texts in either kind of session.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_PropertiesCopy(KXTILVAR_Session session, const wchar_t* source,
                                                           const wchar_t* target, const wchar_t* name);

// Export.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryEntryExport(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                               KXTILVAR_TEXT name, int32_t type, void* buffer,
                                                               int32_t size);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_LibraryEntryExportEx(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                 KXTILVAR_TEXT name, int32_t type, void* buffer,
                                                                 int32_t size, int32_t* outSize);

// Import, compilation and regeneration.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_CompileEntryImport(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                               KXTILVAR_TEXT name, int32_t type, KXTILVAR_TEXT comment,
                                                               const void* source, int32_t length,
                                                               KXTILVAR_CompileCallback callback, void* userData);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_CompileEntryImportList(
    KXTILVAR_Session session, const KXTILVAR_TEXT* libraries, const KXTILVAR_TEXT* names, const int32_t* types,
    const KXTILVAR_TEXT* comments, const void* const* sources, const int32_t* lengths, int32_t count,
    KXTILVAR_CompileCallback callback, void* userData);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_CompileEntryRegenerate(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                   KXTILVAR_TEXT name, int32_t type,
                                                                   KXTILVAR_CompileCallback callback, void* userData);

// Object queries over the session's application: the ancestors of a menu, user object or
// window (built-in classes not reported), and the objects an application, function, menu,
// user object or window refers to.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ObjectQueryHierarchy(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                 KXTILVAR_TEXT name, int32_t type,
                                                                 KXTILVAR_AncestorCallback callback, void* userData);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ObjectQueryReference(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                 KXTILVAR_TEXT name, int32_t type,
                                                                 KXTILVAR_ReferenceCallback callback, void* userData);

// Rebuilds every object of the current application (type 0 or 3 full, 1 incremental, 2
// migrate and rebuild). The user data goes to the callback; as a number its units digit 1
// prints progress lines on the standard output, its tens digit 1 drops the compile-time
// symbol "debug". The messages go to the callback when the rebuild reported any.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ApplicationRebuild(KXTILVAR_Session session, int32_t type,
                                                               KXTILVAR_CompileCallback callback, void* userData);

// The version information of the session's later builds (copied).
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SetExeInfo(KXTILVAR_Session session, const KXTILVAR_ExeInfo* info);
// Builds the application's executable through the native build; one flag per library of
// the list (nonzero: a separate dynamic library). `settings`: null, or the caller's build
// settings record (wide texts at fixed offsets).
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ExecutableCreate(KXTILVAR_Session session, KXTILVAR_TEXT executable,
                                                             KXTILVAR_TEXT icon, KXTILVAR_TEXT resources,
                                                             KXTILVAR_LinkErrorCallback callback, void* userData,
                                                             const int32_t* libraryFlags, int32_t count, int32_t flags,
                                                             const void* settings);
// Builds one library into a dynamic library beside it (".dll" for machine code, ".tmp"
// for C source only, else ".kxd").
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_DynamicLibraryCreate(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                 KXTILVAR_TEXT resources, int32_t flags,
                                                                 const void* settings);

// Project builds through the development core's component builder ("kxdevcore.dll",
// loaded on first use and kept until the session closes). Each message of the build
// reaches the callback in order; codes 0, -1 (also for a server name with a port of 0 or
// less), -4 (the module or its procedures missing), -5, -13, -19, -20 (the message names
// the builder's reason when it gave one), -21 (after the messages were delivered).
typedef struct KXTILVAR_BuildMessage {
  KXTILVAR_TEXT text;
} KXTILVAR_BuildMessage;
// A deployment's message: kind 0 error ("E>"), 1 warning ("W>"), 2 ("U>"); the text
// without its first two characters.
typedef struct KXTILVAR_DeployMessage {
  int32_t kind;
  KXTILVAR_TEXT text;
} KXTILVAR_DeployMessage;
typedef void(KXTILVAR_CALL* KXTILVAR_BuildCallback)(KXTILVAR_BuildMessage* message, void* userData);
typedef void(KXTILVAR_CALL* KXTILVAR_DeployCallback)(KXTILVAR_DeployMessage* message, void* userData);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_BuildProject(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                         KXTILVAR_TEXT project, KXTILVAR_BuildCallback callback,
                                                         void* userData);
// With an application server's name and port (the builder gets them as overrides
// "ServerName" and "Port"; no server name: no overrides, the port is not looked at).
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_BuildProjectEx(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                           KXTILVAR_TEXT project, KXTILVAR_TEXT server, int32_t port,
                                                           KXTILVAR_BuildCallback callback, void* userData);
// With the overrides "ServerProfile" (empty), "ServerName", "Port", "LoginUser" and
// "LoginPassword" when a server name is given; the password is stored nowhere.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_BuildProjectWithOverrides(
    KXTILVAR_Session session, KXTILVAR_TEXT library, KXTILVAR_TEXT project, KXTILVAR_BuildCallback callback,
    KXTILVAR_TEXT server, int32_t port, KXTILVAR_TEXT user, KXTILVAR_TEXT password, void* userData);
// Records the deployment path (made absolute; -3 when it does not exist) in the current
// application's information entry, then builds the project.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_DeployWinFormProject(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                 KXTILVAR_TEXT project, KXTILVAR_TEXT deployment,
                                                                 KXTILVAR_DeployCallback callback, void* userData);

// Source control through the source-control engine ("kxlibrary.dll", its factory bound on
// first use). The connect properties in the wide layout (2568 bytes) and the single-byte
// one (1300 bytes); the engine keeps the wide record's address while connected, so a
// wide session's record must stay in place until KXTILVAR_SccClose.
typedef struct KXTILVAR_SccConnectProperties {
  int32_t callerWord;
  wchar_t provider[32];
  int32_t providerWord;  // written by the engine
  wchar_t userId[32];
  wchar_t project[301];
  wchar_t localRoot[301];
  wchar_t auxProject[301];
  wchar_t logFile[301];
  int32_t callerWord2;
  int32_t callerWord3;
  int32_t engineWord;  // written by the engine
  int32_t logAppend;
  int32_t session;  // set to the session handle by the connect
  int32_t deleteGeneratedFiles;
} KXTILVAR_SccConnectProperties;
typedef struct KXTILVAR_SccConnectPropertiesA {
  int32_t callerWord;
  char provider[32];
  int32_t providerWord;
  char userId[32];
  char project[301];
  char localRoot[301];
  char auxProject[301];
  char logFile[301];
  int32_t callerWord2;
  int32_t callerWord3;
  int32_t engineWord;
  int32_t logAppend;
  int32_t session;
  int32_t deleteGeneratedFiles;
} KXTILVAR_SccConnectPropertiesA;
// Refresh flags of KXTILVAR_SccSetTarget.
#define KXTILVAR_SCC_REFRESH_ALL 1
#define KXTILVAR_SCC_OUTOFDATE 2
#define KXTILVAR_SCC_IMPORTONLY 4
#define KXTILVAR_SCC_EXCLUDE_CHECKOUT 8
// One library of the target, handed to the callback of KXTILVAR_SccSetTarget.
typedef struct KXTILVAR_SccTargetItem {
  KXTILVAR_TEXT text;
} KXTILVAR_SccTargetItem;
typedef void(KXTILVAR_CALL* KXTILVAR_SccTargetCallback)(KXTILVAR_SccTargetItem* item, void* userData);

// Reads the workspace's connect properties from the user's registry (the key
// Software\Talvern\Korvexstudio\17.0\workspace\PATH\SourceControl of HKEY_CURRENT_USER,
// PATH the long path of the workspace file with "\" as "$"): 0, -1, -3 (no such
// workspace), -23 (no "Provider").
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccGetConnectProperties(KXTILVAR_Session session, KXTILVAR_TEXT workspace,
                                                                    void* properties);
// The password the connect hands to the engine; kept in session memory only, wiped at
// close. A null or empty password changes nothing.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccSetPassword(KXTILVAR_Session session, KXTILVAR_TEXT password);
// Creates the session's source-control object and connects: 0, -1, -4, -23, -24, -25
// (also when the session holds one already), -26.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccConnect(KXTILVAR_Session session, void* properties);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccConnectOffline(KXTILVAR_Session session, void* properties);
// Names the target; the engine sets the library list and the current application from it
// and each of its libraries reaches the callback.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccSetTarget(KXTILVAR_Session session, KXTILVAR_TEXT target, int32_t flags,
                                                         KXTILVAR_SccTargetCallback callback, void* userData);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccExcludeLibraryList(KXTILVAR_Session session,
                                                                  const KXTILVAR_TEXT* libraries, int32_t count);
// Rebuild type 0 full, 1 incremental, 2 migrate and full.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccRefreshTarget(KXTILVAR_Session session, int32_t rebuildType);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccGetLatestVer(KXTILVAR_Session session, int32_t count,
                                                            const KXTILVAR_TEXT* files);
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccClose(KXTILVAR_Session session);
// Records the source-control revision of a library entry (the entry of the given
// KXTILVAR_EntryType, such as w_main.srw for w_main of type 7); a null or empty revision
// removes it (an entry without one is no failure). -1 for a null library or entry, -3
// when the library is not found, -7 when it cannot be changed.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccResetRevisionNumber(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                   KXTILVAR_TEXT entry, int32_t entryType,
                                                                   KXTILVAR_TEXT revision);

// Conversion of old single-byte libraries through the development core ("kxdevcore.dll",
// loaded for the call). Texts are wide in either kind of session; no message is stored.
// Each library is converted into "~tNAME" beside it, which then replaces the library
// (-7 when one cannot: that library stays as it was).
// Converts and compiles the libraries of an application: 0, -1, -11 (the converter
// reported errors and a callback was given: every compiler message went to the callback
// with user data 0, and the libraries stay unchanged) or -7.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ConvertUnicode(KXTILVAR_Session session, KXTILVAR_TEXT application,
                                                           KXTILVAR_TEXT applicationLibrary,
                                                           const KXTILVAR_TEXT* libraries, int32_t count,
                                                           KXTILVAR_CompileCallback callback);
// Converts the libraries as sources only and writes "~~talMigrate.txt" in the current
// folder: the number of object pairs, then each pair's two texts, one a line. The last
// argument is not read. 0, -1 or -7.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ConvertUnicodeSource(KXTILVAR_Session session,
                                                                 const KXTILVAR_TEXT* libraries, int32_t count,
                                                                 int32_t unused);
// Lists the entries of an old library (the development core's listing); 0 or -1.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ListAnsiEntries(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                            KXTILVAR_TEXT text);

// Imports the classes an extension DLL describes into a library.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ImportKXeXtension(KXTILVAR_Session, KXTILVAR_TEXT, KXTILVAR_TEXT);
