// The source-code control interface (MSSCCI) between the IDE's source-control engine and
// a provider module: result codes, capability and status bits, the option flags used, the
// callbacks and the signatures of the provider's exports. Every function and callback is
// __cdecl and takes single-byte texts.
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Gives a caller the pointer types and numbers it needs to drive a provider module whose exports
// are bound by name. SccInitialize fills a context pointer, and every other function type here
// takes that context first, so it comes before them all. File operations take a count with an
// array of names and answer an SCCRTN, while statuses, revisions and progress lines come back
// through caller arrays or callbacks. The function types spell out no calling convention, so the
// compiler's default has to stay __cdecl on both sides.
typedef long SCCRTN;

// Results.
#define SCC_OK 0
// Positive codes are information and negative ones are errors, so a failure test is "less than 0".
// Testing for "not SCC_OK" would also count a cancelled operation (2) as an error.
#define SCC_I_ADV_SUPPORT 1
#define SCC_I_OPERATIONCANCELED 2
#define SCC_I_RELOADFILE 5
#define SCC_I_FILEDIFFERS 6
#define SCC_E_INITIALIZEFAILED (-1)
#define SCC_E_COULDNOTCREATEPROJECT (-3)
#define SCC_E_NOTCHECKEDOUT (-4)
#define SCC_E_ALREADYCHECKEDOUT (-5)
#define SCC_E_FILEISLOCKED (-6)
#define SCC_E_FILEOUTEXCLUSIVE (-7)
#define SCC_E_ACCESSFAILURE (-8)
#define SCC_E_CHECKINCONFLICT (-9)
#define SCC_E_FILEALREADYEXISTS (-10)
#define SCC_E_FILENOTCONTROLLED (-11)
#define SCC_E_FILEISCHECKEDOUT (-12)
#define SCC_E_NOSPECIFIEDVERSION (-13)
#define SCC_E_OPNOTSUPPORTED (-14)
#define SCC_E_NONSPECIFICERROR (-15)
#define SCC_E_VERIFYMERGE (-18)
#define SCC_E_FIXMERGE (-19)
#define SCC_E_INVALIDUSER (-21)
#define SCC_E_PROJSYNTAXERR (-23)
#define SCC_E_INVALIDFILEPATH (-24)
#define SCC_E_PROJNOTOPEN (-25)
#define SCC_E_NOTAUTHORIZED (-26)
#define SCC_E_FILENOTEXIST (-28)

// Text lengths of the caller's buffers, terminator included.
#define SCC_NAME_LEN 31
// With the terminator counted, 31 bytes leave room for 30 bytes of text.
#define SCC_AUXLABEL_LEN 31
#define SCC_USER_LEN 31
#define SCC_PRJPATH_LEN 300

// Capabilities.
#define SCC_CAP_REMOVE 0x00000001L
// Each capability is a bit of its own, so a set is built with OR and tested with AND: REMOVE, DIFF
// and QUERYINFO together give 0x85.
#define SCC_CAP_DIFF 0x00000004L
#define SCC_CAP_HISTORY 0x00000008L
#define SCC_CAP_PROPERTIES 0x00000010L
#define SCC_CAP_RUNSCC 0x00000020L
#define SCC_CAP_QUERYINFO 0x00000080L
#define SCC_CAP_GETEVENTS 0x00000100L
#define SCC_CAP_GETPROJPATH 0x00000200L
#define SCC_CAP_ADDFROMSCC 0x00000400L
#define SCC_CAP_TEXTOUT 0x00008000L
#define SCC_CAP_POPULATELIST 0x02000000L

// File statuses.
#define SCC_STATUS_INVALID (-1L)
// Zero has no bit to test, so this state needs an equality check. SCC_STATUS_INVALID (-1) has
// every bit set and must be ruled out before any AND, or it would look controlled, checked out and
// deleted at once.
#define SCC_STATUS_NOTCONTROLLED 0x0000L
#define SCC_STATUS_CONTROLLED 0x0001L
#define SCC_STATUS_CHECKEDOUT 0x0002L
#define SCC_STATUS_OUTOTHER 0x0004L
#define SCC_STATUS_OUTOFDATE 0x0020L
#define SCC_STATUS_DELETED 0x0040L
// Statuses combine: a controlled file that the current user has checked out reads 0x1003 (0x0001 +
// 0x0002 + 0x1000).
#define SCC_STATUS_OUTBYUSER 0x1000L

// Options.
#define SCC_GET_ALL 0x00000001L
#define SCC_GET_RECURSIVE 0x00000002L
// Has the same value as SCC_GET_ALL, so a flag has meaning only for the function it belongs to.
#define SCC_PL_DIR 0x00000001L

// Commands.
#define SCC_COMMAND_GET 0
// Commands are plain numbers, not bits: CHECKOUT OR CHECKIN would give 3, which is UNCHECKOUT. As
// 0 is GET, zero cannot stand for "no command".
#define SCC_COMMAND_CHECKOUT 1
#define SCC_COMMAND_CHECKIN 2
#define SCC_COMMAND_UNCHECKOUT 3
#define SCC_COMMAND_ADD 4
#define SCC_COMMAND_REMOVE 5
#define SCC_COMMAND_HISTORY 7
#define SCC_COMMAND_OPTIONS 10

// The kind of a progress line a provider sends through the text-out procedure.
#define SCC_MSG_STATUS 4

// As a plain void*, this accepts any object pointer, so passing the address of an options variable
// instead of its value compiles without complaint.
typedef void* LPCMDOPTS;
// Carries no caller data, unlike the other callbacks, so an implementation has to reach its state
// by some other way, such as a global.
typedef long (*LPTEXTOUTPROC)(LPCSTR text, DWORD kind);
typedef BOOL (*POPLISTFUNC)(void* callerData, BOOL addKeep, long status, LPCSTR fileName);

// What SccQueryInfoEx hands its callback for a controlled file: the record's size (36),
// two words, the file name as given, its revision text and four zero words.
typedef struct SccQueryInfoExRecord {
  // The size of 36 holds for a 32-bit build: three longs (12), two pointers (8) and four longs
  // (16). With 64-bit pointers the same fields take 48 bytes, padding included.
  long size;
  long reserved1;
  long one;
  LPCSTR fileName;
  LPCSTR revision;
  long reserved2[4];
} SccQueryInfoExRecord;
typedef long (*SCCQUERYINFOEXFUNC)(void* callerData, SccQueryInfoExRecord* record);

// No buffer lengths are passed, so the caller must supply sccName and auxPathLabel at their full
// SCC_NAME_LEN and SCC_AUXLABEL_LEN sizes. The capability bits arrive through caps.
typedef SCCRTN (*SccInitializeFn)(void** context, HWND window, LPCSTR callerName, LPSTR sccName, long* caps,
                                  LPSTR auxPathLabel, long* checkoutCommentLength, long* commentLength);
// Takes the context by value and so cannot clear the caller's copy; the caller has to drop it
// itself.
typedef SCCRTN (*SccUninitializeFn)(void* context);
// The user, projectName and auxProjectPath texts are writable, so they need real buffers
// (SCC_USER_LEN, SCC_PRJPATH_LEN) rather than literals.
typedef SCCRTN (*SccOpenProjectFn)(void* context, HWND window, LPSTR user, LPSTR projectName, LPCSTR localPath,
                                   LPSTR auxProjectPath, LPCSTR comment, LPTEXTOUTPROC textOut, long flags);
typedef SCCRTN (*SccCloseProjectFn)(void* context);
// Here localPath is writable too, unlike in SccOpenProjectFn.
typedef SCCRTN (*SccGetProjPathFn)(void* context, HWND window, LPSTR user, LPSTR projectName, LPSTR localPath,
                                   LPSTR auxProjectPath, BOOL allowChangePath, BOOL* isNew);
typedef SCCRTN (*SccGetFn)(void* context, HWND window, long count, LPCSTR* names, long flags, LPCMDOPTS options);
typedef SCCRTN (*SccCheckoutFn)(void* context, HWND window, long count, LPCSTR* names, LPCSTR comment, long flags,
                                LPCMDOPTS options);
// An alias is the same type to the compiler, so a check-in pointer bound to the checkout export
// goes unnoticed; only the looked-up name tells them apart.
typedef SccCheckoutFn SccCheckinFn;
typedef SCCRTN (*SccUncheckoutFn)(void* context, HWND window, long count, LPCSTR* names, long flags, LPCMDOPTS options);
// The flags are a pointer here, not a value as for checkout: MSSCCI takes one flags word per name,
// so the array needs count entries.
typedef SCCRTN (*SccAddFn)(void* context, HWND window, long count, LPCSTR* names, LPCSTR comment, long* flags,
                           LPCMDOPTS options);
typedef SccCheckoutFn SccRemoveFn;
typedef SCCRTN (*SccDiffFn)(void* context, HWND window, LPCSTR name, long flags, LPCMDOPTS options);
typedef SccUncheckoutFn SccHistoryFn;
typedef SCCRTN (*SccPropertiesFn)(void* context, HWND window, LPCSTR name);
typedef SCCRTN (*SccRunSccFn)(void* context, HWND window, long count, LPCSTR* names);
// The statuses run parallel to the names, with statuses[i] belonging to names[i], so the caller's
// array must hold at least count longs.
typedef SCCRTN (*SccQueryInfoFn)(void* context, long count, LPCSTR* names, long* statuses);
typedef SCCRTN (*SccQueryInfoExFn)(void* context, long count, LPCSTR* names, long* statuses,
                                   SCCQUERYINFOEXFUNC callback, void* callerData);
// The command is one of the SCC_COMMAND numbers, and callerData is meant to come back as the first
// argument of populate.
typedef SCCRTN (*SccPopulateListFn)(void* context, long command, long count, LPCSTR* names, POPLISTFUNC populate,
                                    void* callerData, long* statuses, long flags);
// Takes the address of the options pointer so that the provider can set it; the operations then
// take the pointer itself.
typedef SCCRTN (*SccGetCommandOptionsFn)(void* context, HWND window, long command, LPCMDOPTS* options);
typedef SCCRTN (*SccCheckoutExFn)(void* context, HWND window, long count, LPCSTR* names, LPCSTR comment, long flags,
                                  LPCMDOPTS options, SCCQUERYINFOEXFUNC callback, void* callerData);
typedef SccCheckoutExFn SccCheckinExFn;
// Has no comment parameter, so it cannot share SccCheckoutExFn.
typedef SCCRTN (*SccUncheckoutExFn)(void* context, HWND window, long count, LPCSTR* names, long flags,
                                    LPCMDOPTS options, SCCQUERYINFOEXFUNC callback, void* callerData);
// Four texts of one type follow each other, so the compiler cannot notice a swapped user and
// password.
typedef SCCRTN (*SccSetCredentialsFn)(void* context, LPCSTR user, LPCSTR password, LPCSTR project, LPCSTR aux,
                                      long flags);
typedef SCCRTN (*SccIsMultiCheckoutEnabledFn)(void* context, BOOL* enabled);
// Both count and names are passed by address, so the provider can hand back an array of its own
// instead of reading the caller's.
typedef SCCRTN (*SccAddFromSccFn)(void* context, HWND window, long* count, LPCSTR** names);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// The entry points a provider exports, in the order the IDE's engine binds them.
inline constexpr const char* kMsscciEntryNames[] = {"SccGetVersion",
                                                    "SccInitialize",
                                                    "SccUninitialize",
                                                    "SccOpenProject",
                                                    "SccCloseProject",
                                                    "SccGet",
                                                    "SccCheckout",
                                                    "SccCheckin",
                                                    "SccUncheckout",
                                                    "SccAdd",
                                                    "SccRemove",
                                                    "SccRename",
                                                    "SccDiff",
                                                    "SccHistory",
                                                    "SccProperties",
                                                    "SccRunScc",
                                                    "SccGetCommandOptions",
                                                    "SccPopulateList",
                                                    "SccQueryInfo",
                                                    "SccGetEvents",
                                                    "SccGetProjPath",
                                                    "SccAddFromScc",
                                                    "SccSetOption",
                                                    "SccQueryInfoEx",
                                                    "SccCheckoutEx",
                                                    "SccCheckinEx",
                                                    "SccUncheckoutEx",
                                                    "SccSetCredentials",
                                                    "SccIsMultiCheckoutEnabled"};
#endif
