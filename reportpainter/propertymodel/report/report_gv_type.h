// The property type of the report as a whole and its kinds: CMT_GV_TYPE_gv (plain, graph
// and composite reports), CMT_GV_TYPE_gvCrossGrid (grid, crosstab, tree-grid),
// CMT_GV_TYPE_gvLabel, CMT_GV_TYPE_gvOle and CMT_GV_TYPE_gvTree (over the plain or the
// grid kind). The report's properties come in groups: general, background and print
// (report_print_props.cpp) belong to this type; web and script generation, data export and
// import, the 3-D viewport and each kind's own properties are groups of their own files,
// reached through the GvReportGroup tables below. A type shows the sub-pages its page
// state selects; a change of a sub-page drops the type and publishes a new one.
#pragma once

#include <map>
#include <string>

#include "layout/editable_session.h"
#include "propertymodel/property_type.h"

class CMT_GV_TYPE_gv;

// One group of report properties kept in a file of its own. Every entry may be null (the
// group takes no part in that step). The value and expression entries answer true when
// the id is the group's and then give the slot's result in `result`.
struct GvReportGroup {
  // Registers the group's properties (its step of RegisterProperties).
  void (*registerProperties)(CMT_GV_TYPE_gv* type);
  bool (*getValue)(CMT_GV_TYPE_gv* type, int32_t id, IKcString** value, HRESULT* result);
  bool (*setValue)(CMT_GV_TYPE_gv* type, int32_t id, IKcString* value, HRESULT* result);
  bool (*getExpression)(CMT_GV_TYPE_gv* type, int32_t id, IKcString** expression, HRESULT* result);
  bool (*setExpression)(CMT_GV_TYPE_gv* type, int32_t id, IKcString* expression, HRESULT* result);
  // A list was attached: the group keeps its items again (CMT_GV_TYPE_gv::KeepItem) and
  // fills their choice lists. The items kept before are released by the type already.
  void (*attach)(CMT_GV_TYPE_gv* type, IKX_PropertyList* list, int32_t multiple);
  // Slots 35, 36 and 37: true when the group handled the item.
  bool (*changed)(CMT_GV_TYPE_gv* type, IKX_PropertyList* list, IKX_Property* item, int32_t multiple, HRESULT* result);
  bool (*command)(CMT_GV_TYPE_gv* type, IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second,
                  int32_t multiple, HRESULT* result);
  bool (*edit)(CMT_GV_TYPE_gv* type, IKX_Property* item, HRESULT* result);
  // The type is destroyed: the group frees its state (CMT_GV_TYPE_gv::GroupState).
  void (*release)(CMT_GV_TYPE_gv* type);
};

// The groups, each defined in its own file (report_*_group.cpp).
// Web generation and script generation (register step 5, attach step 4, the Generate
// File command of HTMLGEN.JSFile).
extern const GvReportGroup gvReportWebGroup;
// Data export and import (register step 6, attach step 5).
extern const GvReportGroup gvReportExportGroup;
// The 3-D viewport (register step 8: the group itself asks the environment switch).
extern const GvReportGroup gvReportViewportGroup;
// The own properties (ids 394 and up) of the grid, label and OLE kinds, registered after
// the report's, kept before (grid, OLE) or after (label) the report's items.
extern const GvReportGroup gvReportGridGroup;
extern const GvReportGroup gvReportLabelGroup;
extern const GvReportGroup gvReportOleGroup;

// What a group keeps per type beside its items; the type deletes it.
struct GvReportGroupState {
  virtual ~GvReportGroupState() = default;
};
// The group slots of GroupState.
enum GvReportGroupSlot { GV_GROUP_WEB, GV_GROUP_EXPORT, GV_GROUP_VIEWPORT, GV_GROUP_KIND, GV_GROUP_TREE, GV_GROUPS };

// Processing styles of the painter (the report source's processing=).
enum GvProcessing {
  GV_PROCESSING_GRID = 1,
  GV_PROCESSING_LABEL = 2,
  GV_PROCESSING_GRAPH = 3,
  GV_PROCESSING_CROSSTAB = 4,
  GV_PROCESSING_COMPOSITE = 5,
  GV_PROCESSING_OLE = 6,
  GV_PROCESSING_TREE = 8,
  GV_PROCESSING_TREEGRID = 9
};

class CMT_GV_TYPE_gv : public CMT_GV_TYPE {
 public:
  // Painter mode: the page state is copied (the type shows the sub-pages it selects).
  CMT_GV_TYPE_gv(GvPainterContext* context, GvControlRecord* record, const GV_ReportPropertyPages* pages);
  // Control-window mode (the name is not used: the type is named "Gridvale").
  CMT_GV_TYPE_gv(IKcServiceSite* services, HWND control, IKcString* name = nullptr);

  // Slots 30-37.
  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t multiple) override;
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second,
                                 int32_t multiple) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

  // The page-state handlers (messages 4080, 4081, 3252, 3335, 3253): the item from the
  // message; the undo history is cleared whatever the item.
  void OnWebFormatChanged(IKX_Property* item);
  void OnScriptFormatChanged(IKX_Property* item);
  void OnExportFormatChanged(IKX_Property* item);
  void OnPdfMethodChanged(IKX_Property* item);
  void OnImportFormatChanged(IKX_Property* item);

  // The painter's processing style (0 in control-window mode).
  int32_t Processing() const;
  // IDE option flags (0 without a painter or IDE context).
  uint32_t IdeOptions() const;
  const GV_ReportPropertyPages& Pages() const { return pages_; }
  // The localized retrieval-argument type word (0 string, 1 number, 2 decimal, 3 date,
  // 4 time, 5 datetime); empty in control-window mode.
  const wchar_t* ArgumentWord(int index) const;

  // Kept list items by property name: KeepItem releases the one kept under the name and
  // finds it again in `list` (null when the list has none); KeptItem answers it without a
  // reference (null when absent); ReleaseItem lets one go.
  IKX_Property* KeepItem(IKX_PropertyList* list, const wchar_t* name);
  IKX_Property* KeptItem(const wchar_t* name) const;
  void ReleaseItem(const wchar_t* name);
  // The list given to the last AttachPropertyList (not referenced).
  IKX_PropertyList* AttachedList() const { return list_; }
  // A group's state slot (the type deletes what it holds).
  GvReportGroupState*& GroupState(GvReportGroupSlot slot) { return groupState_[slot]; }

  // Registration with the descriptor loaded from the painter's string table.
  HRESULT Add(const wchar_t* name, int32_t id, UINT descriptor) { return AddProperty(name, id, descriptor); }
  HRESULT AddScaled(const wchar_t* name, int32_t id, UINT descriptor) {
    return AddPropertyEx(name, id, descriptor, GV_VARIABLE_UNIT_SCALED);
  }

  // The retrieval arguments of the painter's data definition as "name|type|name|type"
  // (a pool text, freed with KcPoolFree), or null without a list.
  wchar_t* FormatArguments() const;
  // Replaces the painter's argument list with the pairs of `text` (null: an empty list).
  void ParseArguments(const wchar_t* text);

  // The paper-size choices of the kept Print.Paper.Size item.
  void FillPaperSizes();

 protected:
  ~CMT_GV_TYPE_gv() override;
  // Runs the group's entry for the kind's own group first (null for the plain kind).
  virtual const GvReportGroup* KindGroup() const { return nullptr; }
  void RegisterProperties();
  // The report's AttachPropertyList steps 1-5.
  void AttachReportItems(IKX_PropertyList* list, int32_t multiple);
  // OnPropertyChanged without the kind group; `backcolor` selects the ShowBackcolorOnXp case.
  HRESULT ReportPropertyChanged(IKX_PropertyList* list, IKX_Property* item, bool backcolor);
  void ReleaseItems();

 private:
  void SetHelpTopic(const wchar_t* topic);
  void LoadArgumentWords();
  // The page-state handlers' common steps; `field` is the page state's word to change.
  void ChangePage(IKX_Property* item, const wchar_t* keptName, int32_t GV_ReportPropertyPages::*field);
  // The general, print and page items (report_print_props.cpp).
  void RegisterGeneral();
  void RegisterCompositeArguments();
  void RegisterPrint();
  void RegisterNewspaperColumns();
  bool GetGeneralValue(int32_t id, IKcString** value, HRESULT* result);
  bool SetGeneralValue(int32_t id, IKcString* value, HRESULT* result);
  void ChangeUnits(IKcString* value);
  HRESULT SetNewspaperColumns(IKcString* value);
  HRESULT SetNewspaperWidth(IKcString* value);
  void SetWidthThroughVariable(int32_t extent);

  GV_ReportPropertyPages pages_ = {};
  wchar_t words_[6][25] = {};
  std::map<std::wstring, IKX_Property*> items_;
  IKX_PropertyList* list_ = nullptr;
  GvReportGroupState* groupState_[GV_GROUPS] = {};
};

class CMT_GV_TYPE_gvCrossGrid : public CMT_GV_TYPE_gv {
 public:
  CMT_GV_TYPE_gvCrossGrid(GvPainterContext* context, GvControlRecord* record, const GV_ReportPropertyPages* pages);
  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t multiple) override;
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second,
                                 int32_t multiple) override;
  // The grid kind's own properties (tree-grid types register them after the report's).
  void RegisterGridProperties();

 protected:
  ~CMT_GV_TYPE_gvCrossGrid() override;
  const GvReportGroup* KindGroup() const override { return &gvReportGridGroup; }
};

class CMT_GV_TYPE_gvLabel : public CMT_GV_TYPE_gv {
 public:
  CMT_GV_TYPE_gvLabel(GvPainterContext* context, GvControlRecord* record, const GV_ReportPropertyPages* pages);
  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t multiple) override;
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second,
                                 int32_t multiple) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property* item) override;
  // The labels file's path (260 characters; the label group fills it).
  wchar_t* LabelsFile() { return labelsFile_; }

 protected:
  ~CMT_GV_TYPE_gvLabel() override;
  const GvReportGroup* KindGroup() const override { return &gvReportLabelGroup; }

 private:
  wchar_t labelsFile_[260] = {};
};

class CMT_GV_TYPE_gvOle : public CMT_GV_TYPE_gv {
 public:
  CMT_GV_TYPE_gvOle(GvPainterContext* context, GvControlRecord* record, const GV_ReportPropertyPages* pages);
  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList*, IKX_Property*, int32_t) override { return S_OK; }
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second,
                                 int32_t multiple) override;

 protected:
  ~CMT_GV_TYPE_gvOle() override;
  const GvReportGroup* KindGroup() const override { return &gvReportOleGroup; }
};

// A tree report over the plain kind (Base = CMT_GV_TYPE_gv) or a tree-grid report over the
// grid kind (Base = CMT_GV_TYPE_gvCrossGrid): the kind's type with the tree's items.
// Its tree settings (ids from 394 over the plain kind, from 398 over the grid kind) follow
// the kind's own properties; both kinds have system type id 106.
template <typename Base>
class CMT_GV_TYPE_gvTree : public Base {
 public:
  CMT_GV_TYPE_gvTree(GvPainterContext* context, GvControlRecord* record, const GV_ReportPropertyPages* pages);
  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;

 protected:
  ~CMT_GV_TYPE_gvTree() override = default;
};

// The report type of the painter's processing style for the page state, with one reference
// for the caller: S_OK, or E_OUTOFMEMORY with a null `type` (a graph report is a
// CMT_GV_TYPE_gv here; the session wraps it in the graph-only kind).
HRESULT pgvCreateReportPropertyType(GvPainterContext* context, GvControlRecord* record,
                                    const GV_ReportPropertyPages* pages, IMT_TypeQuery** type);
// The class name of the type pgvCreateReportPropertyType makes for the painter.
const wchar_t* pgvReportTypeClass(const GvPainterContext* context);
