// The report's web and script generation properties (ids 297-342): the web report flag,
// the HTML table settings, the web format selector (WebGV) with its sub-pages and the
// script format selector (JSGEN) with its resource base, script file names and the
// "Generate File" command. The values live in the painter's web settings and web
// generation records; WebGV and JSGEN are the page state's web and script formats. Texts
// that name a resource base, a publish path or a script file are offered for the stored
// web lists, which fill the choices of those items.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_props.h"
#include "layout/painter_context.h"
#include "propertymodel/editstyles/editstyle_items.h"
#include "propertymodel/report/web_lists.h"

class CMT_GV_TYPE;

// The fields of the report's page state, in order (32-bit each).
enum GvPageField {
  GV_PAGE_KEY = 0,
  GV_PAGE_WEB = 1,
  GV_PAGE_SCRIPT = 2,
  GV_PAGE_EXPORT = 3,
  GV_PAGE_IMPORT = 4,
  GV_PAGE_PDF = 5
};

class GvReportWebProps {
 public:
  // `pages`: the report's page state (GvPageField order), not owned; the services are
  // asked for the script-window service.
  GvReportWebProps(GvPainterContext* context, int32_t* pages, IKcServiceSite* services);
  GvReportWebProps(const GvReportWebProps&) = delete;
  GvReportWebProps& operator=(const GvReportWebProps&) = delete;
  ~GvReportWebProps() { ReleaseItems(); }

  static bool Owns(int32_t id) { return id >= 297 && id <= 342; }
  // Registers HTMLGV, the HTML table items, WebGV and the items of the page state's web
  // format, then JSGEN and the items of its script format.
  void Register(CMT_GV_TYPE* type) const;

  HRESULT GetValue(int32_t id, IKcString** value);
  HRESULT SetValue(int32_t id, IKcString* value);
  HRESULT GetExpression(int32_t id, IKcString** expression);
  HRESULT SetExpression(int32_t id, IKcString* expression);

  // Finds again WebGV and the items of the current web format, then JSGEN and the items
  // of the current script format, filling the stored lists into their choices.
  void Attach(IKX_PropertyList* list);
  void ReleaseItems();
  bool IsWebFormatItem(IKX_Property* item) const;
  bool IsScriptFormatItem(IKX_Property* item) const;
  // "Generate File" (the HTMLGEN.JSFile item): true when `item` is that item, with the
  // script window's answer in `result` (S_OK without the service).
  bool Command(IKX_Property* item, HRESULT* result);

  void FillResourceBaseLists();
  void FillPublishPathLists();
  void FillScriptFileLists();
  // Asks whether a text missing from its stored list is to be added (never in the
  // reduced painter mode, never for a null, empty or blank text); on Yes adds it and
  // fills the lists again.
  void OfferResourceBase(const wchar_t* text);
  void OfferPublishPath(const wchar_t* text);
  void OfferScriptFile(const wchar_t* text);

 private:
  int32_t* IntField(int32_t id) const;
  wchar_t** TextField(int32_t id) const;
  wchar_t** ExpressionField(int32_t id) const;
  void Offer(GvWebList list, UINT message, const wchar_t* text);
  void Fill(GvWebList list);
  gvprop::CGV_KeptItem* Kept(int32_t id);

  GvPainterContext* context_;
  int32_t* pages_;
  IKcServiceSite* services_;
  // One kept item per id 297-342 (the list's items of the current sub-pages).
  gvprop::CGV_KeptItem items_[342 - 297 + 1];
};
