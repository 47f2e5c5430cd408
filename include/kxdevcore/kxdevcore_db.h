// kxdevcore's database services for the painters: connections that outlive a window,
// the manager that shares them by name and keeps one current, the table cache of each
// connection, and the layout colour page of the database painter's options sheet.
//
// Objects are reference counted (the factories hand out one reference) and live on the
// user-interface thread. Names, texts and profiles cross as kxcommon string objects
// (IKcString), released by the receiver. Passwords never leave the transaction record:
// the connection texts come scrubbed from kxcommon.
#pragma once

#include <windows.h>

#include <prsht.h>
#include <stdint.h>

#include "kxcommon/kc_db.h"
#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore.h"

#ifdef __cplusplus
// {552A52D0-FB2C-11D1-AC3F-006097558E28}
inline constexpr IID IID_IKX_DBConnection = {
    0x552A52D0, 0xFB2C, 0x11D1, {0xAC, 0x3F, 0x00, 0x60, 0x97, 0x55, 0x8E, 0x28}};
// {CCA4C700-FB24-11D1-AC3F-006097558E28}
inline constexpr IID IID_IKX_DBConnectionManager = {
    0xCCA4C700, 0xFB24, 0x11D1, {0xAC, 0x3F, 0x00, 0x60, 0x97, 0x55, 0x8E, 0x28}};
// {559DDFF0-BDAC-11D1-AC03-000697558E28}
inline constexpr IID IID_IKX_TableManager = {
    0x559DDFF0, 0xBDAC, 0x11D1, {0xAC, 0x03, 0x00, 0x06, 0x97, 0x55, 0x8E, 0x28}};
// {23F56857-E99F-11D1-A4AF-080009DCA9DB}
inline constexpr IID IID_IKX_DBLayoutService = {
    0x23F56857, 0xE99F, 0x11D1, {0xA4, 0xAF, 0x08, 0x00, 0x09, 0xDC, 0xA9, 0xDB}};
// The service told the current connection's name in mode 0x20000.
// {458D0A9D-038B-430A-B6F2-4D1A5FC09BCA}
inline constexpr IID IID_IKX_CurrentConnectionName = {
    0x458D0A9D, 0x038B, 0x430A, {0xB6, 0xF2, 0x4D, 0x1A, 0x5F, 0xC0, 0x9B, 0xCA}};
#endif

// Notifications of the connection manager's publisher (data: the connection or null).
#define KXN_CONNECTION_ADDED 0x25001
#define KXN_CONNECTION_REMOVED 0x25002
#define KXN_CONNECTION_CURRENT 0x25003
#define KXN_CONNECTIONS_DROPPED 0x25004
// Notifications of a table manager's publisher (data: a KcDbTable, a KX_TablePair, none).
#define KXN_TABLES_LISTED 0x20001
#define KXN_TABLE_REMOVED 0x20002
#define KXN_TABLE_ADDED 0x20003
#define KXN_TABLE_CHANGED 0x20004

// QueryInterfaceInfo question 0 with this argument: 1 when table names are compared
// with regard to case (KC_DB_PROP_NAMES_CASE_SENSITIVE of the record's connection object).
#define KX_DBINFO_NAMES_CASE_SENSITIVE 101

// The IDE messages the manager broadcasts.
#define KX_IDE_MSG_CONNECTION_CHANGED 1028
#define KX_IDE_MSG_CONNECTION_EVICTED 1049
// Broadcast when the layout colours were written: painters repaint.
#define KX_IDE_MSG_LAYOUT_COLORS 1070

typedef struct KX_TablePair {
  KcDbTable* find;     // the table to look for
  KcDbTable* replace;  // the one to put in its place
} KX_TablePair;

#undef INTERFACE
#define INTERFACE IKX_CurrentConnectionName
DECLARE_INTERFACE_(IKX_CurrentConnectionName, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // An empty name: no connection is current.
  STDMETHOD(SetConnectionName)(THIS_ BSTR name) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_DBConnection
DECLARE_INTERFACE_(IKX_DBConnection, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // The profile names the connection ("NAME", or "PREFIX:NAME"); E_FAIL without one.
  STDMETHOD(GetProfile)(THIS_ IKcString * *profile) PURE;
  STDMETHOD(SetProfile)(THIS_ IKcString * profile) PURE;
  // The record's interface name ("ODBC").
  STDMETHOD(GetInterfaceName)(THIS_ IKcString * *name) PURE;
  // The record's connection texts (KC_DB_TEXT_SERVER, _LOGIN, _CONNECT), null for none.
  STDMETHOD(GetConnectionText1)(THIS_ IKcString * *text) PURE;
  STDMETHOD(GetConnectionText2)(THIS_ IKcString * *text) PURE;
  STDMETHOD(GetConnectionText3)(THIS_ IKcString * *text) PURE;
  // The record's read-only and commit-on-disconnect flags.
  STDMETHOD(GetFlag1)(THIS_ uint8_t * value) PURE;
  STDMETHOD(GetFlag2)(THIS_ uint8_t * value) PURE;
  // A question to the record's connection object; E_FAIL without record or object.
  STDMETHOD(QueryInterfaceInfo)(THIS_ int32_t question, int32_t argument, int32_t * answer) PURE;
  STDMETHOD(GetTransaction)(THIS_ KcDbTransaction * *record) PURE;
  // Sets the record (*record) or clears it (null or *record null). The record is not owned.
  STDMETHOD(SetTransaction)(THIS_ KcDbTransaction * *record) PURE;
  STDMETHOD(GetErrorCode)(THIS_ int32_t * code) PURE;
  STDMETHOD(SetErrorCode)(THIS_ int32_t code) PURE;
  STDMETHOD(GetErrorText)(THIS_ IKcString * *text) PURE;
  // Stores at most 1,023 characters.
  STDMETHOD(SetErrorText)(THIS_ IKcString * text) PURE;
  STDMETHOD(SetUserValue)(THIS_ uint32_t value) PURE;
  STDMETHOD(GetUserValue)(THIS_ uint32_t * value) PURE;
  // The login of the record, else the database's current user; null (S_FALSE) when the
  // record has neither.
  STDMETHOD(GetUserId)(THIS_ IKcString * *user) PURE;
  // The database the record is connected to ("" when the driver does not tell).
  STDMETHOD(GetDatabaseName)(THIS_ IKcString * *name) PURE;
  // 1 when the extended-attribute catalogue is not used: setting "NoCatalog" of section
  // "Database" is 1 or "YES".
  STDMETHOD(IsNoCatalog)(THIS_ int32_t * flag) PURE;
  // The object list of database-interface request `item` (20 owners, 252 types, 300 users,
  // 304 groups, 308 logins, 350 and 360): the request's answer, owned by the record.
  // E_INVALIDARG for another item; E_FAIL with the error on the record.
  STDMETHOD(GetObjectList)(THIS_ int32_t item, void** list) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_DBConnectionManager
DECLARE_INTERFACE_(IKX_DBConnectionManager, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // At capacity the connection added longest ago is dropped and its record closed.
  STDMETHOD(AddConnection)(THIS_ IKcString * name, IKX_DBConnection * connection, int makeCurrent) PURE;
  STDMETHOD(RemoveConnection)(THIS_ IKcString * name, IKX_DBConnection * connection) PURE;
  STDMETHOD(RenameConnection)(THIS_ IKcString * oldName, IKcString * newName, IKX_DBConnection * connection) PURE;
  // S_OK with a reference, S_FALSE with null when the name is unknown.
  STDMETHOD(FindConnection)(THIS_ IKcString * name, IKX_DBConnection * *connection) PURE;
  STDMETHOD(FindMatchingConnection)(THIS_ KcDbTransaction * *record, IKX_DBConnection * *connection) PURE;
  STDMETHOD(IsCurrent)(THIS_ IKX_DBConnection * connection, int* current) PURE;
  STDMETHOD(GetCurrent)(THIS_ IKcString * *profile, IKX_DBConnection * *connection) PURE;
  STDMETHOD(SetCurrent)(THIS_ IKcString * name, IKX_DBConnection * connection) PURE;
  // The connections in the order they were added or last made current.
  STDMETHOD(EnumConnections)(THIS_ IKcEnumUnknown * *members) PURE;
  STDMETHOD(GetCount)(THIS_ int* count) PURE;
  STDMETHOD(DisconnectAll)(THIS) PURE;
  // The connections named "PREFIX:...".
  STDMETHOD(EnumConnectionsOf)(THIS_ IKcString * prefix, IKcEnumUnknown * *members) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_TableManager
DECLARE_INTERFACE_(IKX_TableManager, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // The table (*table, from the record's pool) joins the cache, which then owns it.
  STDMETHOD(AddTable)(THIS_ IKX_Subscriber * sender, KcDbTable * *table) PURE;
  // Takes the very table out (the caller owns it afterwards); keys naming it are dropped.
  STDMETHOD(RemoveTable)(THIS_ IKX_Subscriber * sender, KcDbTable * table) PURE;
  STDMETHOD(ReplaceTable)(THIS_ IKX_Subscriber * sender, KX_TablePair * pair) PURE;
  STDMETHOD(GetCount)(THIS_ int* count) PURE;
  // Lists the tables again; with system information every table is described too.
  STDMETHOD(Refresh)(THIS_ IKX_Subscriber * sender, int systemInfo) PURE;
  STDMETHOD(DescribeTable)(THIS_ int force, KcDbTable** table) PURE;
  STDMETHOD(LoadTableExtra)(THIS_ KcDbTable * table) PURE;
  STDMETHOD(Reserved)(THIS) PURE;
  STDMETHOD(ResetEnumeration)(THIS) PURE;
  STDMETHOD(EnsureListed)(THIS_ IKX_Subscriber * sender, int systemInfo) PURE;
  // The next table, null at the end.
  STDMETHOD(NextTable)(THIS_ KcDbTable * *table) PURE;
  // The first table of the name (and owner, when given); null when none matches.
  STDMETHOD(FindTable)(THIS_ IKcString * owner, IKcString * name, KcDbTable * *table) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IKX_DBLayoutService
DECLARE_INTERFACE_(IKX_DBLayoutService, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // Fills the sheet's page "Object Colors" (dialog 1033 of kxdevcore) and makes the page
  // object, for the caller to release after the sheet closed. The page sets *applied
  // (which must outlive the sheet) to 1 once it wrote the colours. The background can
  // be changed only when the owner is "Database" (any case).
  STDMETHOD(CreateColorsPage)
  (THIS_ SyIdeContext * context, int* applied, IKcString* owner, PROPSHEETPAGEW* page, IUnknown** pageObject) PURE;
};
#undef INTERFACE

#ifdef __cplusplus
__CRT_UUID_DECL(IKX_DBLayoutService, 0x23F56857, 0xE99F, 0x11D1, 0xA4, 0xAF, 0x08, 0x00, 0x09, 0xDC, 0xA9, 0xDB)
__CRT_UUID_DECL(IKX_DBConnection, 0x552A52D0, 0xFB2C, 0x11D1, 0xAC, 0x3F, 0x00, 0x60, 0x97, 0x55, 0x8E, 0x28)
__CRT_UUID_DECL(IKX_DBConnectionManager, 0xCCA4C700, 0xFB24, 0x11D1, 0xAC, 0x3F, 0x00, 0x60, 0x97, 0x55, 0x8E, 0x28)
__CRT_UUID_DECL(IKX_TableManager, 0x559DDFF0, 0xBDAC, 0x11D1, 0xAC, 0x03, 0x00, 0x06, 0x97, 0x55, 0x8E, 0x28)
#endif

KXDVAPI HRESULT KX_CreateDBConnection(IKcString* profile, KcDbTransaction* record,
                                      IKX_DBConnection** out);  // ordinal 411
KXDVAPI HRESULT KX_CreateDBConnectionManager(SyIdeContext* context, int capacity, int makeCurrentOnAdd,
                                             IKX_DBConnectionManager** out);  // ordinal 412
KXDVAPI HRESULT KX_CreateTableManager(IKX_DBConnection* owner, SyIdeContext* context,
                                      IKX_TableManager** out);        // ordinal 419
KXDVAPI HRESULT KX_CreateDBLayoutService(IKX_DBLayoutService** out);  // ordinal 420

// The page's controls: the colour drop-down of setting i (in the order of the keys of
// section "Database": BackgroundColor, TableHeaderColor, TableHeaderTextColor,
// TableDetailColor, TableColumnNameTextColor, TableDetailTextColor, IndexKeyLineColor,
// PrimaryKeyLineColor, ForeignKeyLineColor, JoinColor, AssumedJoinColor) is
// KX_DB_COLOR_FIRST_ID + i; its items' data are colour values.
#define KX_DB_COLOR_COUNT 11
#define KX_DB_COLOR_FIRST_ID 1101
#define KX_DB_COLOR_DEFAULT_ID 1120
