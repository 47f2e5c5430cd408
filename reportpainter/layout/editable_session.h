// The painter's editable session: registered on the painter's service site, it makes the
// property types of the selected controls, bands and the report with the property model's
// factories, caches them in a hash table by key (a control's canvas object, a band, the
// report's key number), publishes them to the property list, tells their variables of
// changes and drops them; it also records every notify call the layout editing makes (one
// text a call), so that the calls can be read back.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxcommon/kc_site.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxmetamodel.h"
#include "layout/painter_context.h"

// {C4BB75C9-F36B-11D1-A10F-080009DCA351}
inline constexpr IID IID_IGV_EditableSession = {
    0xC4BB75C9, 0xF36B, 0x11D1, {0xA1, 0x0F, 0x08, 0x00, 0x09, 0xDC, 0xA3, 0x51}};

// {39F2C7E1-8AEA-11D2-8079-00104BA076F3}
inline constexpr IID IID_IGV_GV_GraphGV = {
    0x39F2C7E1, 0x8AEA, 0x11D2, {0x80, 0x79, 0x00, 0x10, 0x4B, 0xA0, 0x76, 0xF3}};

// The property-list hook of a type: forwards to the type's slots 34, 37 and 36.
#undef INTERFACE
#define INTERFACE IGV_GV_GraphGV
DECLARE_INTERFACE_(IGV_GV_GraphGV, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(AttachPropertyList)(THIS_ IKX_PropertyList * list, int32_t multiple) PURE;
  STDMETHOD(OnPropertyEdit)(THIS_ IKX_Property * item) PURE;
  STDMETHOD(OnPropertyCommand)
  (THIS_ IKX_PropertyList * list, IKX_Property * item, intptr_t first, intptr_t second, int32_t multiple) PURE;
};
#undef INTERFACE

#undef INTERFACE
#define INTERFACE IGV_EditableSession
DECLARE_INTERFACE_(IGV_EditableSession, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  // The report type cached under the request's key (its first word), or a new one made for
  // the request read as a GV_ReportPropertyPages and kept under that key.
  STDMETHOD(GetReportType)
  (THIS_ GvPainterContext * context, int32_t reserved, const int32_t* request, IUnknown** type) PURE;
  STDMETHOD(GetControlType)(THIS_ GvPainterContext * context, void* record, void* gob, IUnknown** type) PURE;
  STDMETHOD(GetBandType)(THIS_ GvPainterContext * context, void* band, IUnknown** type) PURE;
  // Drops the report type cached under the request's key: 0, or 1 when none was cached.
  STDMETHOD_(int32_t, ReleaseReportType)(THIS_ const int32_t* request) PURE;
  // Drops the type cached under a control's or a band's key: 0, or 1 when none was cached.
  STDMETHOD_(int32_t, ReleaseControlType)(THIS_ void* key) PURE;
  // Drops every cached type; the bucket array stays.
  STDMETHOD(ReleaseAllTypes)(THIS) PURE;
  // Records one notify call.
  STDMETHOD(Record)(THIS_ const wchar_t* call) PURE;
  // The calls recorded, each ended by a line feed, as a new string object.
  STDMETHOD(GetRecord)(THIS_ IKcString * *calls) PURE;
  // The deferred step a property object asked for with a frame message (3203, 3252, 3253,
  // 3334, 3335, 4080, 4081): runs only for an object the session handed out.
  STDMETHOD(RunDeferred)(THIS_ UINT message, void* object, LPARAM argument) PURE;
  // S_OK when the object is one of the types the session handed out, else S_FALSE.
  STDMETHOD(IsSessionObject)(THIS_ IUnknown * object) PURE;
  // The control record is about to be freed: every type made over it forgets it (and is
  // dropped from the cache), so that a type still held elsewhere never reads freed memory.
  STDMETHOD(ForgetRecord)(THIS_ void* record) PURE;
  // The bucket (from 0) a cached key stands in, or -1 when the key is not cached.
  STDMETHOD_(int32_t, BucketOf)(THIS_ uintptr_t key) PURE;
  // The buckets of the cache: 0 until the first type is cached, then 17.
  STDMETHOD_(int32_t, BucketCount)(THIS) PURE;
};

// {0DBABC66-1CFC-11D2-A12D-080009DCA351}
inline constexpr IID IID_IGV_AttributeChange = {
    0x0DBABC66, 0x1CFC, 0x11D2, {0xA1, 0x2D, 0x08, 0x00, 0x09, 0xDC, 0xA3, 0x51}};

// A variable's notice that its value changed outside the property list: it reads the
// value again through its type, keeps it and tells its subscribers (the list's row).
#undef INTERFACE
#define INTERFACE IGV_AttributeChange
DECLARE_INTERFACE_(IGV_AttributeChange, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(OnAttributeChanged)(THIS) PURE;
};
#undef INTERFACE

// {5E3A1C20-7B4D-4C1E-9F2A-3D6B8E0C4A51}
inline constexpr IID IID_IGV_RecordHolder = {
    0x5E3A1C20, 0x7B4D, 0x4C1E, {0x9F, 0x2A, 0x3D, 0x6B, 0x8E, 0x0C, 0x4A, 0x51}};
// A property type over a control record: forgets the record and its canvas object.
#undef INTERFACE
#define INTERFACE IGV_RecordHolder
DECLARE_INTERFACE_(IGV_RecordHolder, IUnknown) {
  STDMETHOD(QueryInterface)(THIS_ REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)(THIS) PURE;
  STDMETHOD_(ULONG, Release)(THIS) PURE;
  STDMETHOD(ForgetRecord)(THIS) PURE;
};
#undef INTERFACE

// The page state of the report's property set: the key under which the session caches the
// report type, and the web, script, export and import formats and the PDF method the type
// shows (the layout of the request the painter hands to pgvNotifyReportSelected).
typedef struct GV_ReportPropertyPages {
  int32_t key;
  int32_t webFormat;     // 0 HTML/XHTML, 1 HTML, 2 XHTML, 3 CSS, 4 XML, 5 XSLT
  int32_t scriptFormat;  // 0 HTML/XHTML, 1 XHTML
  int32_t exportFormat;  // 0 XML, 1 PDF, 2 XHTML
  int32_t importFormat;  // 0 XML
  int32_t pdfMethod;     // 0 Distill, 1 XSLFOP, 2 NativePDF
} GV_ReportPropertyPages;

// The property types' factory (the property model registers it): S_OK with a new type
// holding one reference.
typedef HRESULT (*GvPropertyTypeFactory)(GvPainterContext* context, struct GvControlRecord* record,
                                         struct KXDrawGob* gob, IMT_TypeQuery** type);
void pgvSetPropertyTypeFactory(GvPropertyTypeFactory factory);
// The report types' factory (the property model registers it): the report type of the
// painter for the page state, S_OK with a new type holding one reference.
typedef HRESULT (*GvReportTypeFactory)(GvPainterContext* context, const GV_ReportPropertyPages* pages,
                                       IMT_TypeQuery** type);
void pgvSetReportTypeFactory(GvReportTypeFactory factory);
// The band types' factory (the property model registers it): the type of a canvas band,
// S_OK with a new type holding one reference.
typedef HRESULT (*GvBandTypeFactory)(GvPainterContext* context, struct KXDrawBand* band, IMT_TypeQuery** type);
void pgvSetBandTypeFactory(GvBandTypeFactory factory);
// The handler of the deferred steps (RunDeferred) of the session's own types: the property
// model registers it; the handler registered before is given back.
typedef void (*GvDeferredStepHandler)(UINT message, IUnknown* object, LPARAM argument);
GvDeferredStepHandler pgvSetDeferredStepHandler(GvDeferredStepHandler handler);

// A new session over the site: S_OK, or E_OUTOFMEMORY with a null out value.
HRESULT pgvCreateEditableSession(IKcServiceSite* site, IGV_EditableSession** session);

// The notify calls of the layout editing: each is recorded by the context's session.
// A property of a control changed: the variable of that name of the control's type reads
// its value again and tells the list (nothing for a name the type lacks). 0.
int pgvNotifyControlChanged(GvPainterContext* context, const void* record, void* gob, const wchar_t* property);
// The same for a property of a band and of the report (the request's key names the
// report's type); not recorded. 0.
int pgvNotifyBandTypeChanged(GvPainterContext* context, void* band, const wchar_t* property);
int pgvNotifyReportTypeChanged(GvPainterContext* context, int32_t reserved, const int32_t* request,
                               const wchar_t* property);
// The property list shows the report: the request is read as the page state
// (GV_ReportPropertyPages) of the report type the session publishes.
int pgvNotifyReportSelected(GvPainterContext* context, int32_t reserved, const int32_t* request);
int pgvNotifyRefresh(GvPainterContext* context, void* gob);
// Drops the kept property object of a report type (the request's first word).
int pgvNotifyReportRefresh(GvPainterContext* context, const int32_t* request);
// The property list shows a control (for a group, its members: KXN_SHOW_OBJECTS with a
// null-ended array, a null in place of a type that cannot be made) or a band (its type
// with KXN_SHOW_OBJECT, null when it cannot be made). 0.
int pgvNotifySelection(GvPainterContext* context, const void* record, void* gob);
int pgvNotifyBandSelected(GvPainterContext* context, void* band);
// The session makes the report type of the page state (or finds the one it caches under the
// page state's key) and publishes it to the property list (KXN_SHOW_OBJECT): 0.
int pgvPublishReportType(GvPainterContext* context, int32_t reserved, const GV_ReportPropertyPages* pages);
// The session drops the report type it caches under the page state's key: 0.
int pgvDropReportType(GvPainterContext* context, const GV_ReportPropertyPages* pages);
// Hands a deferred step to the context's session.
void pgvRunDeferredStep(GvPainterContext* context, UINT message, void* object, LPARAM argument);
// Tells the context's session that the control record is about to be freed.
void pgvForgetControlRecord(GvPainterContext* context, const void* record);
// Records one call in the context's session.
void pgvRecordCall(GvPainterContext* context, const wchar_t* call);
