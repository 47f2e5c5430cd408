// kxdbtools: the database painter's object nodes and property editors, the statement
// runner and catalogue writer of the painter, and the profile functions the painters share.
//
// The painter (its object tree, extended-attributes view and object details view) makes
// one node per category of a connection and one editor per shown object through the
// factories below, and drives them through IKX_DBObjectTreeView and IKX_DBObjectEditor.
// Nodes and editors answer through the painter's publisher with notices carried in a
// KX_DBNotice, and change the database only through database-interface requests that
// leave statements in the transaction record's statement list, which PDT_ExecuteDBIRequest
// runs and logs.
//
// Objects are reference counted (a factory hands out one reference, null when memory is
// short) and live on the user-interface thread. Strings cross as kxcommon string objects,
// released by the receiver. Every export is by name (module/kxdbtools.def); no exception
// leaves an export or an interface.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <stdint.h>

#include "kxcommon/kc_db.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_db.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxsystem.h"

#ifdef KXDBTOOLS_BUILD
#define KXDBAPI KXDV_EXTERN_C
#else
#define KXDBAPI KXDV_EXTERN_C __declspec(dllimport)
#endif

// ---- Object kinds (nodes, editors, the details view and the notices).
#define KX_DBKIND_TABLE 1
#define KX_DBKIND_COLUMN 2
#define KX_DBKIND_INDEX 3
#define KX_DBKIND_FOREIGN_KEY 4
#define KX_DBKIND_PRIMARY_KEY 5
#define KX_DBKIND_VIEW 6
#define KX_DBKIND_PROCEDURE 7  // procedure, function or trigger
#define KX_DBKIND_METADATA_TYPE 8
#define KX_DBKIND_EDIT_STYLE 9
#define KX_DBKIND_DISPLAY_FORMAT 10
#define KX_DBKIND_VALIDATION_RULE 11
#define KX_DBKIND_SECURITY 12
#define KX_DBKIND_USER 13
#define KX_DBKIND_GROUP 14
#define KX_DBKIND_LOGIN 15
#define KX_DBKIND_SYNONYM 16
#define KX_DBKIND_EVENT 17
#define KX_DBKIND_WS_TABLE 18
#define KX_DBKIND_WEB_SERVICE 19
#define KX_DBKIND_TEMP_TABLE 20

// ---- Notices of the painter's publisher (IKX_Publisher::PublishEx). The data is a
// KX_DBNotice unless noted.
#define KX_DBN_STATEMENT 257       // KX_DBStatementNotice: a statement ran (activity log)
#define KX_DBN_PAINTER_RESULT 259  // a painter window's result (to the selected item's node)
#define KX_DBN_PAINTER_CLOSED 260  // a painter window closed
#define KX_DBN_OPEN_LAYOUT 280     // open a table in the object layout view
#define KX_DBN_SHOW_OBJECT 281     // show an existing object in the details view (editor Load)
#define KX_DBN_NEW_OBJECT 288      // start a new object of a kind (editor LoadNew)
#define KX_DBN_IS_SHOWN 289        // is this object shown? (answer: the details view's object)
#define KX_DBN_ASK_SAVE 293        // kinds 9-11: the shown editor reports a change
#define KX_DBN_REQUEST 294         // KX_DBPainterRequest: bring a view forward, hand a request
#define KX_DBN_DROPPED 295
#define KX_DBN_CREATED 296
#define KX_DBN_CHANGED 297  // {connection, kind, 0, old object, new object}
#define KX_DBN_ALTER_TABLE 304
#define KX_DBN_NEW_TABLE 305
#define KX_DBN_TITLE_CHANGED 306
#define KX_DBN_EDIT_COLUMN 307
#define KX_DBN_DROP_COLUMN 308
#define KX_DBN_NEW_COLUMN 309
#define KX_DBN_MODIFIED 323
#define KX_DBN_REFRESHED 328  // {connection, kind}
#define KX_DBN_LIST_PROCEDURES 339
#define KX_DBN_LIST_WEB_SERVICES 340
#define KX_DBN_DROP_DEPENDENT_WS 341

// View kinds of notice 294 (KX_DBPainterRequest.kind).
#define KX_DBVIEW_OBJECT_TREE 1
#define KX_DBVIEW_OBJECT_LAYOUT 2
#define KX_DBVIEW_EXTENDED_ATTRIBUTES 3
#define KX_DBVIEW_INTERACTIVE_SQL 4
#define KX_DBVIEW_OBJECT_DETAILS 5
#define KX_DBVIEW_ACTIVITY_LOG 6
#define KX_DBVIEW_COLUMNS 7
#define KX_DBVIEW_PREVIEW_REQUEST 8  // payload: a preview or data request the painter then owns

#define KX_DBCOMMAND_REFRESH_FRAME 1994  // posted to the painter window after a data request

#pragma pack(push, 4)
// The six-word record of the painter's notices.
typedef struct KX_DBNotice {
  IKX_DBConnection* connection;  // the connection the object belongs to
  int32_t kind;                  // KX_DBKIND_...
  int32_t extra;                 // kind-specific (the security kind of 288 for kinds 12-15)
  void* object;                  // the object record
  void* second;                  // a second record or a text
  int32_t last;
} KX_DBNotice;

// Notice 257: a statement ran.
typedef struct KX_DBStatementNotice {
  const wchar_t* text;
  int32_t reserved;  // 0
  IKX_DBConnection* connection;
} KX_DBStatementNotice;

// Notice 294: a view to bring forward, or a request for the painter; answered through
// the notice's out result.
typedef struct KX_DBPainterRequest {
  int32_t kind;  // KX_DBVIEW_...
  IKX_DBConnection* connection;
  HWND window;
  void* payload;
} KX_DBPainterRequest;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(KX_DBNotice) == 24, "six 32-bit words");
#endif

// ---- The painter context: shared by the painter's views, nodes and editors.
#define KX_DBPAINTER_HOSTED 0x8000u        // an outside IDE shell takes object commands
#define KX_DBPAINTER_NO_PIPELINE 0x30000u  // any of these bits: no data pipeline
typedef struct KX_DBPainterContext {
  HWND mainWindow;       // the painter's frame window
  const wchar_t* title;  // caption of every message box ("Database Painter")
  KCPOOL pool;           // lists and strings of the nodes and editors
  KCSUBPOOL subPool;
  struct RtSession* session;     // the run-time session, or null
  uint32_t flags;                // KX_DBPAINTER_...
  ISyServiceProvider* registry;  // the painter's service registry (not counted)
  SyIdeContext* ide;             // the IDE context (settings, status bar)
  HMODULE statusModule;          // module of the status texts (null: kxdbtools)
} KX_DBPainterContext;

#ifdef __cplusplus
// The painter object in the registry (its frame window): {17305D00-C844-11D1-AC07-006097558E28}
inline constexpr IID IID_IKX_DBPainter = {0x17305D00, 0xC844, 0x11D1, {0xAC, 0x07, 0x00, 0x60, 0x97, 0x55, 0x8E, 0x28}};
// {717DA3A0-3809-407B-AB17-F125520397E1}
inline constexpr IID IID_IKX_HostDBCommands = {
    0x717DA3A0, 0x3809, 0x407B, {0xAB, 0x17, 0xF1, 0x25, 0x52, 0x03, 0x97, 0xE1}};
// {0C7CA240-D2E7-11D1-AC15-0080C7BAB1BA}
inline constexpr IID IID_IKX_DBObjectTreeView = {
    0x0C7CA240, 0xD2E7, 0x11D1, {0xAC, 0x15, 0x00, 0x80, 0xC7, 0xBA, 0xB1, 0xBA}};
// {B2D0B180-E451-11D1-AC31-006097558E28}
inline constexpr IID IID_IKX_DBObjectEditor = {
    0xB2D0B180, 0xE451, 0x11D1, {0xAC, 0x31, 0x00, 0x60, 0x97, 0x55, 0x8E, 0x28}};
#endif

// The painter object the registry hands out under IID_IKX_DBPainter.
#undef INTERFACE
#define INTERFACE IKX_DBPainter
DECLARE_INTERFACE_(IKX_DBPainter, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetFrameWindow)(THIS_ HWND * window) PURE;
};
#undef INTERFACE

// A command object of the outside shell: whether it is enabled.
#undef INTERFACE
#define INTERFACE IKX_HostDBCommand
DECLARE_INTERFACE_(IKX_HostDBCommand, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(GetEnabled)(THIS_ int32_t * enabled) PURE;
  // Runs the command; the shell's answer text (8823's, for instance) as a new string.
  STDMETHOD(Execute)(THIS_ BSTR * answer) PURE;
};
#undef INTERFACE

// The outside IDE shell in hosted mode (painter flag 0x8000).
#undef INTERFACE
#define INTERFACE IKX_HostDBCommands
DECLARE_INTERFACE_(IKX_HostDBCommands, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // A change notice: the code, the six path texts of the selected item (topmost first,
  // null beyond its depth), three object texts; *result starts 1 and is the host's answer.
  STDMETHOD(NotifyChange)
  (THIS_ int32_t code, BSTR path1, BSTR path2, BSTR path3, BSTR path4, BSTR path5, BSTR path6, BSTR text1, BSTR text2,
   BSTR text3, int32_t * result) PURE;
  // Whether the shell takes a command for an object: S_OK with the command object, or a
  // failure when it does not.
  STDMETHOD(QueryCommand)
  (THIS_ int32_t command, BSTR profile, BSTR database, int32_t reserved1, int32_t reserved2, int32_t reserved3,
   int32_t reserved4, BSTR objectName, BSTR owner, BSTR tableName, IKX_HostDBCommand * *out) PURE;
};
#undef INTERFACE

// The node of one category of a connection (object tree and extended-attributes view).
// Slot order is fixed; the last slot destroys the node.
#undef INTERFACE
#define INTERFACE IKX_DBObjectTreeView
DECLARE_INTERFACE_(IKX_DBObjectTreeView, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;                                  // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                                                             // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                                                            // 2
  STDMETHOD(Subscribe)(THIS) PURE;                                                                  // 3
  STDMETHOD(Unsubscribe)(THIS) PURE;                                                                // 4
  STDMETHOD(GetCategoryName)(THIS_ IKcString * *name) PURE;                                         // 5
  STDMETHOD(AddImages)(THIS_ HIMAGELIST images) PURE;                                               // 6
  STDMETHOD(PopulateChildren)(THIS_ int reload, int isCategory, HWND tree, HTREEITEM item) PURE;    // 7
  STDMETHOD(SetParentItem)(THIS_ HWND tree, HTREEITEM item) PURE;                                   // 8
  STDMETHOD(GetObjectKind)(THIS_ int image, int32_t* kind, int32_t* kind2) PURE;                    // 9
  STDMETHOD(InsertObjectItem)(THIS_ HWND tree, HTREEITEM parent, int32_t kind, void* record) PURE;  // 10
  STDMETHOD(DeleteObject)
  (THIS_ HWND tree, IKcString * text, int image, void* record, int* deleted) PURE;       // 11
  STDMETHOD(CanEditData)(THIS_ int image, int* flag) PURE;                               // 12
  STDMETHOD(CanPreviewData)(THIS_ int image, int* flag) PURE;                            // 13
  STDMETHOD(GetCategoryMenu)(THIS_ HMENU * menu) PURE;                                   // 14
  STDMETHOD(GetItemMenu)(THIS_ const TVITEMW* item, HMENU* menu) PURE;                   // 15
  STDMETHOD(OnCommand)(THIS_ int command, HWND tree, int32_t extra, int* handled) PURE;  // 16
  STDMETHOD_(void, DeleteThis)(THIS) PURE;                                               // 17
};
#undef INTERFACE

// The property editor of one shown object (object details view). Slot order is fixed;
// the table-editor family has the sixteenth slot Fill.
#undef INTERFACE
#define INTERFACE IKX_DBObjectEditor
DECLARE_INTERFACE_(IKX_DBObjectEditor, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;             // 0
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;                                        // 1
  STDMETHOD_(ULONG, Release)(THIS) PURE;                                       // 2
  STDMETHOD(GetTitle)(THIS_ IKcString * *title) PURE;                          // 3
  STDMETHOD(LoadNew)(THIS_ const KX_DBNotice* request) PURE;                   // 4
  STDMETHOD(Load)(THIS_ const KX_DBNotice* request) PURE;                      // 5
  STDMETHOD(Save)(THIS_ void** record) PURE;                                   // 6
  STDMETHOD(SetSubKind)(THIS_ int32_t value) PURE;                             // 7
  STDMETHOD(IsModified)(THIS_ int* modified) PURE;                             // 8
  STDMETHOD(Reserved)(THIS_ int32_t a, int32_t b, int32_t c, int32_t d) PURE;  // 9: answers 0
  STDMETHOD(GetListFlags)(THIS_ uint16_t * flags) PURE;                        // 10
  STDMETHOD(SetListFlags)(THIS_ uint16_t flags) PURE;                          // 11
  STDMETHOD(SetReadOnly)(THIS_ int readOnly) PURE;                             // 12
  STDMETHOD_(void, DeleteThis)(THIS) PURE;                                     // 13
  STDMETHOD(Clear)(THIS) PURE;                                                 // 14
};
#undef INTERFACE

// The table-editor family's interface: the same slots and Fill.
#undef INTERFACE
#define INTERFACE IKX_DBTableEditor
DECLARE_INTERFACE_(IKX_DBTableEditor, IKX_DBObjectEditor) {
  STDMETHOD(Fill)(THIS_ void* record) PURE;  // 15
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKX_DBObjectTreeView, 0x0C7CA240, 0xD2E7, 0x11D1, 0xAC, 0x15, 0x00, 0x80, 0xC7, 0xBA, 0xB1, 0xBA)
__CRT_UUID_DECL(IKX_DBObjectEditor, 0xB2D0B180, 0xE451, 0x11D1, 0xAC, 0x31, 0x00, 0x60, 0x97, 0x55, 0x8E, 0x28)
__CRT_UUID_DECL(IKX_HostDBCommands, 0x717DA3A0, 0x3809, 0x407B, 0xAB, 0x17, 0xF1, 0x25, 0x52, 0x03, 0x97, 0xE1)
#endif

// ---- Factories (by name). A node factory: (painter's service registry, connection,
// painter context[, folder image]); an editor factory: (painter context, connection,
// property list, publisher, parent window). Null when memory is short.
typedef IKX_DBObjectTreeView*(__stdcall* KX_DBNodeFactory)(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                           KX_DBPainterContext* context, int folderImage);
typedef IKX_DBObjectEditor*(__stdcall* KX_DBEditorFactory)(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                           IKX_PropertyList* list, IKX_Publisher* publisher,
                                                           HWND parent);

// ---- The painter's statement runner and catalogue writer.

// Runs, from its start, the statement list the last request left in the connection's
// record: "DBI n" runs request n; any other statement is compacted, published as 257
// (when a publisher is given), executed and freed. 1 when at least one statement ran.
// Error 100 counts as success; the first other error stops the run and stays on the
// record, unshown, with the statements not run left in the list. In log-only mode
// (t->logOnly) nothing runs: the list stays for the activity log, and the answer is 0.
KXDBAPI int __stdcall PDT_ExecuteDBIRequest(IKX_Publisher* publisher, IKX_DBConnection* connection,
                                            KX_DBPainterContext* context, HWND owner);
// Queues one catalogue statement per 90-byte attribute record of `records` in a new
// statement list of the record: `formats` 1 display formats (kxcatfmt), 0 validation
// rules (kxcatvld); mode 0 insert, 1 delete, 2 update. Nothing runs.
KXDBAPI void __stdcall PDT_WriteCatalogEntry(KX_DBPainterContext* context, KcDbTransaction* t, HWND parent,
                                             KCLIST records, int formats, int mode);
// Frees the three texts of a 90-byte attribute or column record and the record.
KXDBAPI void __stdcall PDT_FreeColumnBlock(KCPOOL pool, void* record);

// The request of the table painter (PT_Create): the table's owner and name, the mode
// (1: print the definition) and the window the painter belongs to.
#pragma pack(push, 4)
typedef struct KX_DBTableRequest {
  wchar_t owner[129];
  wchar_t name[130];
  int32_t mode;
  HWND window;
} KX_DBTableRequest;

// The 36-byte data-editing request (PDT_PrepareDataEdit) that notice 294 of view kind 8
// hands to the painter, which owns it from then on: it frees the SELECT text and the
// request to the painter context's pool and releases the connection.
#define KX_DBDATA_REQUEST_MAGIC 0x4B584445u  // "EDXK": tells it from a preview request
typedef struct KX_DBDataRequest {
  uint32_t magic;                // KX_DBDATA_REQUEST_MAGIC
  int32_t command;               // 1682 grid, 1688 tabular, 1690 freeform
  KcDbTable* table;              // the table (the table manager's record)
  HWND window;                   // the object tree
  wchar_t* select;               // SELECT of the table's columns (painter context's pool)
  int32_t retrieve;              // 1: retrieve the rows at once
  KX_DBPainterContext* context;  // the painter context
  int32_t reserved;              // 0
  IKX_DBConnection* connection;  // held; set by the caller
} KX_DBDataRequest;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(KX_DBDataRequest) == 36, "nine 32-bit words");
#endif

// A painter context bound to a run-time session, or null: the context itself when it has
// a session; else a copy bound to the IDE's session when a target is current; else, with
// `create` set, a copy with a session of its own over the run-time library beside the
// IDE's program. `prompt` is shown in a box when none is found and none is made. A copy
// is given back with PDT_ReleaseRuntimeContext.
KXDBAPI KX_DBPainterContext* __stdcall PDT_FindRuntimeLibraryPath(KX_DBPainterContext* context, const wchar_t* prompt,
                                                                  int create);
// Frees what PDT_FindRuntimeLibraryPath(context, ...) gave (`found`), with the session
// it made; nothing for the context itself or null.
KXDBAPI void __stdcall PDT_ReleaseRuntimeContext(KX_DBPainterContext* context, KX_DBPainterContext* found);
// Fills `request` (zeroed by the caller) for command 1682, 1688 or 1690 on `table`: 1
// done, 0 for another command, a missing argument or no memory.
KXDBAPI int __stdcall PDT_PrepareDataEdit(KX_DBPainterContext* context, IKX_DBConnection* connection, KcDbTable* table,
                                          HWND tree, int command, KX_DBDataRequest* request);
// Opens the table painter for a table request; the painter's window, or null when none
// was opened (the host's output then says "tablepainter OWNER|NAME|MODE").
KXDBAPI HWND __stdcall PT_Create(KX_DBTableRequest* request, int32_t reserved1, int32_t reserved2, int32_t reserved3,
                                 KX_DBTableRequest* request2, KX_DBPainterContext* context);
// Starts the data pipeline painter (PDP_Create of kxpipepainter.dll beside this module)
// over a SELECT of the table's columns: 1 started, 0 with a status message.
KXDBAPI int __stdcall PDT_StartTablePipeline(KX_DBPainterContext* context, KcDbTransaction* t, KcDbTable* table,
                                             HWND tree);

// ---- The profile functions the painters share.

// The connection's name split at its first colon into profile and database; without a
// colon the whole name is the profile and the database is the connection's own. Both
// are new string objects; E_INVALIDARG for a null argument.
KXDBAPI HRESULT __stdcall PDX_GetProfileAndDatabase(IKX_DBConnection* connection, IKcString** profile,
                                                    IKcString** database);
// A copy of `text` from the context's pool in which every run of blanks and tabs outside
// single- or double-quoted strings is one blank (line breaks stay); null for a null text.
KXDBAPI wchar_t* __stdcall PDX_SquishSyntax(KX_DBPainterContext* context, const wchar_t* text);

// Connections through the IDE's database profiles (IDBProfileManager of kxsystem: the
// sections "[Profile NAME]" of the settings file with DBMS, ConnectString, DisplayName).
// The out codes of the sign-on functions.
#define KX_SIGNON_NO_DBMS 1        // the profile names no DBMS
#define KX_SIGNON_NO_INTERFACE 2   // the DBMS's database interface did not load
#define KX_SIGNON_NO_PROFILE 3     // no profile of that name is stored
#define KX_SIGNON_NOT_CONNECTED 4  // the database refused the connection (shown)
// Connects through the IDE's current profile ([Database] Profile), or, with no stored
// current profile, through [Database] ConnectString; the connection becomes the IDE's
// current one and further calls share it. Null on failure after status message 5185 (no
// profile or connect text), 5186 (no database interface) or 5187 (refused) and a beep.
KXDBAPI KcDbTransaction* __stdcall PDX_Signon(SyIdeContext* ide, const wchar_t* caption, HWND owner, int32_t flag);
// Ends one use of the connection of PDX_Signon; the last disconnects it unless
// "StayConnected" of section "Database" (default 1) keeps it or the IDE is hosted.
KXDBAPI void __stdcall PDX_Signoff(SyIdeContext* ide);
// Connects the named profile: the connection the manager holds under that name is reused
// (one more use), else the profile is read and connected under a wait cursor and added
// to the manager (made current when `makeCurrent` is 1). Null on failure with *code set
// (KX_SIGNON_*); a refused connection is shown in a message box captioned `caption`.
KXDBAPI KcDbTransaction* __stdcall PDX_ProfileSignon(SyIdeContext* ide, IKX_DBConnectionManager* manager,
                                                     const wchar_t* caption, HWND owner, const wchar_t* profile,
                                                     int32_t* code, int32_t reserved1, int32_t reserved2,
                                                     int32_t makeCurrent);
// The pipeline's destination through a named profile, under PDX_ProfileSignon's rules in
// the painter's own manager; `current` is the destination held so far (null for none),
// kept when it is the profile's. `code` may be null.
KXDBAPI KcDbTransaction* __stdcall PDX_DestinationProfileLogin(SyIdeContext* ide, IKX_DBConnectionManager* manager,
                                                               const wchar_t* caption, HWND owner,
                                                               const wchar_t* profile, KcDbTransaction* current,
                                                               int32_t* code);
// Ends one use of the destination connection the manager holds for the profile; the
// last use removes it and disconnects. Nothing for a null name.
KXDBAPI void __stdcall PDX_DestinationProfileLogoff(SyIdeContext* ide, IKX_DBConnectionManager* manager,
                                                    const wchar_t* profile);
// The "Database Profiles" set-up dialog: profiles added, changed and deleted; Connect
// signs on with the chosen one (the IDE's connection manager, made current) and makes it
// the current profile. The dialog starts on `profile` (null or empty: the current one).
// The connection, or null when closed without connecting. As
// PDX_ProfileSetupWithHideTree with `hideTree` 0.
KXDBAPI KcDbTransaction* __stdcall PDX_ProfileSetup(SyIdeContext* ide, const wchar_t* caption, HWND owner,
                                                    const wchar_t* profile, int32_t connect);
// The set-up dialog; with `hideTree` nonzero its profile list is hidden and it shows the
// one profile `profile` names. The wait cursor shows while it opens; the IDE's idle status
// text comes back afterwards.
KXDBAPI KcDbTransaction* __stdcall PDX_ProfileSetupWithHideTree(SyIdeContext* ide, const wchar_t* caption, HWND owner,
                                                                const wchar_t* profile, int32_t connect,
                                                                int32_t hideTree);
// The profile editor (dialog 5370) on the stored profile `name`, or with `newProfile` 1 on
// an empty profile of `dbms` (the name is then typed in the editor); OK stores the profile
// through the IDE's database profile store. 0 when the user cancels, else 1. A DBMS whose
// database interface cannot be loaded (its first three letters select it) shows
// "Unable to load the requested Database interface..." in the status bar, beeps and
// answers 1 without opening the editor. `unused` is not read.
KXDBAPI int32_t __stdcall PDX_EditProfile(SyIdeContext* ide, const wchar_t* name, const wchar_t* dbms,
                                          const wchar_t* unused, HWND owner, int32_t newProfile, int32_t flag);
// The profile chooser (dialog 5350) for the pipeline's destination: the chosen profile
// connected with PDX_DestinationProfileLogin; *chosen receives its name from the IDE's pool
// and the sub-pool (KcPoolStrDup, freed by the caller with KcPoolFree on the IDE's pool).
// Null when cancelled or not connected; the chooser starts on `currentProfile`.
KXDBAPI KcDbTransaction* __stdcall PDX_ProfileSelect(SyIdeContext* ide, IKX_DBConnectionManager* manager,
                                                     const wchar_t* caption, KcDbTransaction* current, HWND owner,
                                                     const wchar_t* currentProfile, wchar_t** chosen, KCSUBPOOL subPool,
                                                     int32_t reserved);

// ---- Procedures, events, web-service tables and database web services.

// The 36-byte preview request of a procedure's result set that notice 294 of view kind 8
// hands to the painter, which owns it from then on: it frees the report object
// (GveDestroyObject), the title (KcDelete) and the request (KcDelete) and releases the
// connection.
#pragma pack(push, 4)
typedef struct KX_DBPreviewRequest {
  struct GveObject* report;      // the report over the procedure's result set
  int32_t reserved1;             // 0
  wchar_t* title;                // the preview's title (KcNew)
  int32_t reserved2[3];          // 0
  int32_t retainData;            // 1: the rows are kept when the report is rebuilt
  HWND window;                   // the object tree
  IKX_DBConnection* connection;  // held
} KX_DBPreviewRequest;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(KX_DBPreviewRequest) == 36, "nine 32-bit words");
#endif

// Frees an event entry's texts and its text list (and the entry when `freeEntry`).
KXDBAPI void __stdcall FreeEventEntry(KCPOOL pool, KcDbEvent* entry, int freeEntry);
// Frees every entry of an event list with its texts, then the list.
KXDBAPI void __stdcall FreeEventList(KCPOOL pool, KCLIST list);
// The category nodes (folder image unused) and the editors of procedures (kind 7), events
// (17), web-service tables (18) and database web services (19).
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateProcTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                           KX_DBPainterContext* context, int folderImage);
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateEventTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                            KX_DBPainterContext* context, int folderImage);
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateWSTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                         KX_DBPainterContext* context, int folderImage);
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateWSTableTreeView(ISyServiceProvider* registry,
                                                              IKX_DBConnection* connection,
                                                              KX_DBPainterContext* context, int folderImage);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateProcEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                       IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateEventEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                        IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateWSEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                     IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateWSTableEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                          IKX_PropertyList* list, IKX_Publisher* publisher,
                                                          HWND parent);

// ---- Tables, columns and temporary tables: the "Tables" category node, the column level
// below a table item (`columnsOnly` nonzero: columns alone, not editable) and the
// "Temporary Tables" category node (made when driver item 387 is nonzero).
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateTableTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                            KX_DBPainterContext* context, int folderImage);
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateTableItem(int columnsOnly, ISyServiceProvider* registry,
                                                        IKX_DBConnection* connection, KX_DBPainterContext* context,
                                                        int folderImage);
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateTempTableTreeView(ISyServiceProvider* registry,
                                                                IKX_DBConnection* connection,
                                                                KX_DBPainterContext* context, int folderImage);

// ---- Extended attributes: validation rules (kind 11), display formats (kind 10) and
// metadata types (kind 8), their nodes and editors; the format compiler and the Match
// Pattern dialog the editors use.
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateValidationRuleTree(ISyServiceProvider* registry,
                                                                 IKX_DBConnection* connection,
                                                                 KX_DBPainterContext* context, int folderImage);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateValidationRuleEditor(KX_DBPainterContext* context,
                                                                 IKX_DBConnection* connection, IKX_PropertyList* list,
                                                                 IKX_Publisher* publisher, HWND parent);
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateDisplayFormatTree(ISyServiceProvider* registry,
                                                                IKX_DBConnection* connection,
                                                                KX_DBPainterContext* context, int folderImage);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateDisplayFormatEditor(KX_DBPainterContext* context,
                                                                IKX_DBConnection* connection, IKX_PropertyList* list,
                                                                IKX_Publisher* publisher, HWND parent);
// The metadata-type node takes no registry (the argument is not read).
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateMetadataType(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                           KX_DBPainterContext* context, int folderImage);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateMetadataEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                           IKX_PropertyList* list, IKX_Publisher* publisher,
                                                           HWND parent);
// Compiles `format` for data type `type` (80 string, 81 number, 82-84 date and time): a
// block of the context's pool (freed with KcPoolFree), or null after the failure was shown
// (status 8504, a beep and a box with the compiler's text or "Unsupported data type").
// `reserved` is not read; `tag` names the caller.
KXDBAPI wchar_t* __stdcall PDX_CompileFormat(KX_DBPainterContext* context, const wchar_t* format, uint32_t type,
                                             HWND reserved, const wchar_t* tag);
// The modal "Match Pattern" dialog (5315) owned by `owner`: the chosen pattern copied into
// the context's pool (freed with KcPoolFree), or null when cancelled or empty.
KXDBAPI wchar_t* __stdcall PDX_DoPattCreateDlg(KX_DBPainterContext* context, HWND owner, const wchar_t* title);

// ---- Measures (report units: 7/3072 inch across, 1/384 inch down).

// The pixel height of a font of `points` (its sign ignored) on `dc` (null: the screen).
KXDBAPI int32_t __stdcall PDX_ConvYPoints2Pixels(HDC dc, int32_t points);
// Report units into thousandths of the measurement system (0 centimetres, otherwise
// inches) and back; the resolution and font arguments are the caller's device values and
// leave the result unchanged.
KXDBAPI int32_t __stdcall PDX_ConvKXHeight2Measure(int32_t value, int32_t system, int32_t pixelsPerInch,
                                                   int32_t fontHeight);
KXDBAPI int32_t __stdcall PDX_ConvKXWidth2Measure(int32_t value, int32_t system, int32_t pixelsPerInch,
                                                  int32_t charWidth);
KXDBAPI int32_t __stdcall PDX_ConvMeasureHeight2KX(int32_t value, int32_t system, int32_t pixelsPerInch,
                                                   int32_t fontHeight);
KXDBAPI int32_t __stdcall PDX_ConvMeasureWidth2KX(int32_t value, int32_t system, int32_t pixelsPerInch,
                                                  int32_t charWidth);
// Pixels down on `dc` (null: the screen) in report units.
KXDBAPI int32_t __stdcall PDX_ConvPixels2KXHeight(HDC dc, int32_t pixels);
// The default display width, in report units, of a column of type class `dataType` and
// `length` shown in `font` (null: the window's) on `window`'s screen.
KXDBAPI int32_t __stdcall PDX_DefaultColumnWidth(const LOGFONTW* font, HWND window, int32_t dataType, int32_t length);

// ---- Extended attributes: validation rules (kind 11), display formats (kind 10) and
// metadata types (kind 8), their nodes and editors; the format compiler and the Match
// Pattern dialog the editors use.
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateValidationRuleTree(ISyServiceProvider* registry,
                                                                 IKX_DBConnection* connection,
                                                                 KX_DBPainterContext* context, int folderImage);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateValidationRuleEditor(KX_DBPainterContext* context,
                                                                 IKX_DBConnection* connection, IKX_PropertyList* list,
                                                                 IKX_Publisher* publisher, HWND parent);
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateDisplayFormatTree(ISyServiceProvider* registry,
                                                                IKX_DBConnection* connection,
                                                                KX_DBPainterContext* context, int folderImage);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateDisplayFormatEditor(KX_DBPainterContext* context,
                                                                IKX_DBConnection* connection, IKX_PropertyList* list,
                                                                IKX_Publisher* publisher, HWND parent);
// The metadata-type node takes no registry (the argument is not read).
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateMetadataType(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                           KX_DBPainterContext* context, int folderImage);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateMetadataEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                           IKX_PropertyList* list, IKX_Publisher* publisher,
                                                           HWND parent);
// Compiles `format` for data type `type` (80 string, 81 number, 82-84 date and time): a
// block of the context's pool (freed with KcPoolFree), or null after the failure was shown
// (status 8504, a beep and a box with the compiler's text or "Unsupported data type").
// `reserved` is not read; `tag` names the caller.
KXDBAPI wchar_t* __stdcall PDX_CompileFormat(KX_DBPainterContext* context, const wchar_t* format, uint32_t type,
                                             HWND reserved, const wchar_t* tag);
// The modal "Match Pattern" dialog (5315) owned by `owner`: the chosen pattern copied into
// the context's pool (freed with KcPoolFree), or null when cancelled or empty.
KXDBAPI wchar_t* __stdcall PDX_DoPattCreateDlg(KX_DBPainterContext* context, HWND owner, const wchar_t* title);

// ---- The table and column editors (kinds 1 and 20, and 2), the view and synonym nodes and
// editors (kinds 6 and 16), and the host of the SQL painter that defines a new view.
KXDBAPI IKX_DBObjectEditor* __stdcall CreateTableEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                        IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateColumnEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                         IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent);
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateViewTreeView(ISyServiceProvider* registry, IKX_DBConnection* connection,
                                                           KX_DBPainterContext* context, int folderImage);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateViewEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                       IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent);
KXDBAPI IKX_DBObjectTreeView* __stdcall CreateSynonymTreeView(ISyServiceProvider* registry,
                                                              IKX_DBConnection* connection,
                                                              KX_DBPainterContext* context, int folderImage);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateSynonymEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                          IKX_PropertyList* list, IKX_Publisher* publisher,
                                                          HWND parent);

// The host of the SQL painter in view mode inside the database painter: the painter's
// result (notice 259) and close (260) go to it; Destroy frees it.
#undef INTERFACE
#define INTERFACE IKX_ViewPainterHost
DECLARE_INTERFACE(IKX_ViewPainterHost) {
  // The SQL painter's result record (movable memory) sent by its window.
  STDMETHOD_(void, OnPainterResult)(THIS_ HWND sender, HGLOBAL record) PURE;
  // Detaches the SQL painter's window from the painter frame.
  STDMETHOD_(void, Detach)(THIS) PURE;
  // The SQL painter's window, or null once detached.
  STDMETHOD_(HWND, PainterWindow)(THIS) PURE;
  STDMETHOD_(void, Destroy)(THIS) PURE;
};
#undef INTERFACE
// Opens the SQL painter in view mode under `parent`: S_OK with the host in *host, or
// E_OUTOFMEMORY (*host null).
KXDBAPI HRESULT __stdcall CreateViewPainterHost(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                IKX_Publisher* publisher, HWND parent, IKX_ViewPainterHost** host);

// ---- Keys and indexes: the editors of a table's primary key (kind 5), foreign keys
// (kind 4) and indexes (kind 3).
KXDBAPI IKX_DBObjectEditor* __stdcall CreatePKeyEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                       IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateFKeyEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                       IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent);
KXDBAPI IKX_DBObjectEditor* __stdcall CreateIndexEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                        IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent);
