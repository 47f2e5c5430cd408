// The report object: the root of an instance's object tree. It holds the band,
// group, table, tree and settings objects built over the instance's records, the
// name tables through which objects are found by name, and the host hooks.
#pragma once

#include "core/table_prime.h"

#include <windows.h>

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/instance.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_list.h"
#include "model/bands.h"
#include "model/column_masks.h"
#include "core/object.h"

struct IStorage;
class GVBackground;
class GVFont;
class GVGob;
class GVScrollManager;
class GVTable;
class GVEditService;
class IGVGridvaleRenderer;
struct GVImportRequest;
struct GVValueArrayRequest;
struct GVSaveAsRecord;
class GVGridPainter;
class GVPaintService;
class IGVPaintService;
class GVPrintService;
class GVRichTextHost;
struct GVGobRecord;
struct GVGobState;
struct GVPaintContext;
struct GVTableData;

// Group flags of the report object.
enum : uint32_t {
  GV_GROUPS_HEADER_AUTOSIZE = 1u << 31,  // some group header band sizes itself
  GV_GROUPS_HEADER_SUPPRESS = 1u << 30,  // some group suppresses its header
};

class GVGridvale : public GVVisualObject {
 public:
  // Builds the object tree over the instance's records. An allocation failure in
  // one step leaves that member null; the construction goes on.
  explicit GVGridvale(GVInstance* instance);
  ~GVGridvale() override;

  // Describe, modify and syntax writing of the report object answer 0 when done.
  int Describe(GVDescribeContext* context, const wchar_t* attribute) override;       // 1
  int Modify(GVModifyContext* context, const wchar_t* attribute) override;           // 2
  int WriteSyntax(GVWriteContext* context) override;                                 // 3
  int Accept(IGVVisitor* visitor) override { return visitor->VisitGridvale(this); }  // 4
  // Readies the object tree for use once a data side exists; 1 when done.
  virtual int Bind();  // 5

  // Crosstab hooks (6-15; 9-12 have no work in this engine and are not declared):
  // nothing in the base report object.
  virtual void CrosstabReloaded(GVTableData* oldTable);                                       // 6
  virtual int CrosstabColumnInGroup(int column, int group);                                   // 7
  virtual int CrosstabColumnInGroup3(int column, int group, int level, const wchar_t* text);  // 8
  virtual GVTableData* CrosstabSourceTable();                                                 // 13
  virtual void ModifyCrosstabGob(GVModifyContext* context, GVGob* gob);                       // 14
  virtual void CrosstabReloadState(int code);                                                 // 15
  // Label hooks (16-18).
  virtual void LabelSetup();  // 16
  // The label outlines of one detail row, its band's origin at (bandLeft, bandTop).
  virtual void PaintLabelShapes(HDC dc, int32_t bandLeft, int32_t bandTop);  // 17
  virtual void LabelSettingChanged();                                        // 18
  // A new source-name text for the report's crosstab, also given to the crosstab of
  // `also` (its template) when not null; 0 when taken, 1 when refused (nothing then
  // changes). The base report object refuses it.
  virtual int RenameCrosstabSource(GVInstance* also, const wchar_t* names);  // 19

  // Lookups; null when nothing matches.
  GVGobRecord* FindObjectByName(const wchar_t* lowerName) const;
  GVGroup* FindGroup(const GVGroupRecord* record) const;
  GVBand* FindBand(const GVBandRecord* record) const;
  GVGob* FindGob(const GVGobRecord* record) const;
  // The band record holding the gob record, or null.
  GVBandRecord* BandOfObject(const GVGobRecord* record) const;
  // Walks the gob objects band by band: the foreground band, the header bands in
  // list order, detail, footer, summary, each group's header and trailer band, the
  // background band; each band in its list order. Gives the first gob for which
  // `predicate` (report, gob, argument) answers nonzero, or null. A kind filter of
  // 0 visits every gob, another value only the gobs of the kind in its low byte.
  typedef int (*GobPredicate)(GVGridvale* report, GVGob* gob, void* argument);
  GVGob* FindGobIf(void* argument, GobPredicate predicate, int kindFilter);

  // Sets the explicit-tab-order flag when a gob other than a column carries a tab
  // sequence from 1 to 32765; gives the flag (1 or 0). Bind runs it until it is set.
  int HasExplicitTabOrder();
  int ExplicitTabOrder() const { return explicitTabOrder_; }

  // --- report geometry (model/geometry.cpp); heights and positions in pixels ---
  // Releases the bands' cached drawing objects, which the paint service holds; a
  // report without one has none.
  void ReleasePaintObjects();
  // Keeps the display size (pixels, held to 0..32767) for the gobs sized to the
  // display.
  void SetDisplaySize(int width, int height);
  // The header band whose header index + 1 is `number`, or null.
  GVHeaderBand* FindHeaderBand(int number) const;
  // The header bands' heights, each plus 1: all, those in front of `band` (all when
  // it is not a header band) and those behind it (0 when it is not one).
  int16_t HeaderHeight() const;
  int16_t HeaderHeightBefore(const GVHeaderBand* band) const;
  int16_t HeaderHeightAfter(const GVHeaderBand* band) const;
  // An auto-sized gob's height at a row, cached while its band is prepared; other
  // gobs answer their height at the row.
  int32_t GobAutoHeightAtRow(GVGobRecord* record, GVPaintContext* paint, int32_t row);
  int32_t GobHeightAtRow(GVGobRecord* record, GVPaintContext* paint, int32_t row, int autoSize, int extra);
  // The gob's rectangle, a detail gob shifted to the evaluation row's position, then
  // down by `offset`; -1 throughout without a gob object.
  void GobRect(GVGobRecord* record, RECT* rect, int16_t offset);
  void GobObjectRect(GVGob* gob, RECT* rect, int16_t offset);
  // Grows the rectangle by the room the gob's border takes.
  void InflateForBorder(GVGobRecord* record, RECT* rect);
  int32_t GobX(GVGob* gob);
  int32_t GobY(GVGob* gob);
  int32_t GobWidth(GVGob* gob);
  int32_t GobXAtRow(GVGob* gob, GVPaintContext* paint, int32_t row);
  int32_t GobYAtRow(GVGob* gob, GVPaintContext* paint, int32_t row);
  int32_t GobWidthAtRow(GVGob* gob, GVPaintContext* paint, int32_t row, int flag);
  int32_t GobDefaultX(GVGob* gob);
  int32_t GobDefaultWidth(GVGob* gob);
  int CountGobsOfKind(int kind) const;
  // The gob's run-time state block, made when missing.
  GVGobState* EnsureObjectState(GVGobRecord* record);

  // --- tab order and report helpers (model/tab_order.cpp) ---
  // Builds the tab-order array once (nothing when it exists) and sorts it.
  void BuildTabOrder();
  // Sorts the array by tab sequence and records the last tab stop before the first
  // gob that is none.
  void SortTabOrder();
  // A gob's tab sequence changed: 0, or -5 for a negative sequence or a nested child.
  int OnTabSequenceChanged(GVGobRecord* record, int32_t sequence);
  // Lays the report out again and repaints it (a nested child's parent instead).
  void Refresh();
  // The gob's rectangle in client coordinates.
  void GobScreenRect(GVGob* gob, RECT* rect);
  // Removes a gob: its names, its record (its values too when a modify context is
  // given) and its object. The second form finds the object of a record first and
  // marks the instance's objects changed.
  void DestroyGob(GVModifyContext* context, GVGob* gob);
  void DestroyGobOfRecord(GVModifyContext* context, GVGobRecord* record);

  // The two name tables.
  void FreeNameTables();
  // Frees and recreates both tables and registers every gob of every band; 1 when
  // the tables exist afterwards.
  int RebuildNameTables();
  void RegisterGobName(GVGob* gob);
  void RegisterBandGobNames(GVBand* band);

  GVGroup* AppendGroup(GVGroup* group);
  void SetTree(GVVisualObject* tree);
  // Makes the band object of a band record that has none yet: the background or
  // foreground band, or a header band linked where its record stands in the header list.
  void CreateBandObjectFor(GVBandRecord* record);
  // Makes the group object of a group record that has none yet, linked where the record
  // stands in the instance's group list; the group levels and flags follow. Null when
  // the record is not the instance's or has its object already.
  GVGroup* CreateGroupObjectFor(GVGroupRecord* record);
  // Removes header band `index` (2 and up; later header bands move up one number) or
  // group `number` (from 1; later groups move up one level) with its record, when no
  // band of it holds an object. False, changing nothing, otherwise.
  bool RemoveHeaderBand(int index);
  bool RemoveGroup(int number);
  // Moves a named object into the named band; 0, or -5 for an unknown object or a
  // nested child report. The band name is lower-cased by the call.
  int MoveObjectToBand(const wchar_t* objectName, const wchar_t* bandName, int front);
  // Recomputes the group flags word from the group records.
  void UpdateGroupFlags();

  // The four localized name tables (12, 12, 7 and 7 entries; each may be null).
  void SetDateNames(const wchar_t* const* months, const wchar_t* const* shortMonths, const wchar_t* const* days,
                    const wchar_t* const* shortDays);
  // An entry of a held table, or null.
  const wchar_t* DateName(int table, int index) const;

  // Makes the service and settings objects that are missing; existing ones stay.
  void CreateGeneratorObjects();

  // Host hooks, found for this report, its crosstab source or its nested parent.
  int CallResourceLocator(const wchar_t* name, wchar_t* buffer, int capacity, int flags1, int flags2);
  int HasResourceLocator() const;
  GVHostFunctionHook GetExternalFunctionHook() const;
  int CallExternalFunction(const wchar_t* name, int argumentCount, const uint16_t* argumentTypes, void** argumentValues,
                           void* result, int evaluate);

  // The two texts a host hangs on the report (0 and 1), kept as copies; null when unset.
  void SetHostText(int which, const wchar_t* text);
  const wchar_t* HostText(int which) const;

  // The data side (window-less set-up, retained rows, release), the control's through
  // model/report_control.h.
  int InitData();
  int32_t LoadRetainedRows();
  void ReleaseRuntime();

  // Accessors.
  GVInstance* Instance() const { return instance_; }
  GVHeaderBand* FirstHeaderBand() const { return firstHeader_; }
  GVHeaderBand* LastHeaderBand() const { return lastHeader_; }
  GVDetailBand* DetailBand() const { return detail_; }
  GVSummaryBand* SummaryBand() const { return summary_; }
  GVFooterBand* FooterBand() const { return footer_; }
  GVForegroundBand* ForegroundBand() const { return foreground_; }
  GVBackgroundBand* BackgroundBand() const { return background_; }
  GVGroup* FirstGroup() const { return firstGroup_; }
  GVGroup* LastGroup() const { return lastGroup_; }
  GVTable* Table() const { return table_; }
  GVVisualObject* Tree() const { return tree_; }
  KCHASH GobTable() const { return gobTable_; }
  uint32_t GroupFlags() const { return groupFlags_; }
  // The control marks a report object that it hands on: the name tables stay.
  void SetKeepNameTables(bool keep) { keepNameTables_ = keep; }
  // Rebuilds the sparse list from the report's sparse text (after a compile, a Bind
  // or a modify that changes the objects or columns it names).
  void BuildSparseList();
  void SetKeepTree(bool keep) { keepTree_ = keep; }
  // The length of the source last written for the report (0 before the first), by
  // which the writer makes its buffer at once the next time.
  uint32_t WrittenLength() const { return writtenLength_; }
  void SetWrittenLength(uint32_t length) { writtenLength_ = length; }

  // --- the print scale and the paint service's forwarders (model/report_forwarders.cpp) ---
  // Printer over screen resolution while printing, else 1.
  double PrintScaleX() const;
  double PrintScaleY() const;
  // The screen context kept for measuring during one zoomed-preview paint, or null.
  HDC WindowDC() const { return windowDC_; }
  void SetWindowDC(HDC dc) { windowDC_ = dc; }

  // The paint service's operations; without a service nothing, or the value named.
  void FreePaintCache(int keepFonts);
  // A null rectangle is the display.
  void PaintBackground(GVBackground* background, GVPaintContext* paint, const RECT* rect);
  void SelectObjectFont(GVFont* font, GVPaintContext* paint, int measure, int unshared);
  int MakeLogFont(GVFont* font, LOGFONTW* logFont, HDC dc);  // 0
  void SetObjectTextColor(int32_t color, GVPaintContext* paint);
  void DrawBorder(GVPaintContext* paint, GVGob* gob, const RECT* rect, int kind, const RECT* exclude);
  void GradientFill(HDC dc, int step, const RECT* outer, const RECT* inner, const RECT* exclude, COLORREF ltStart,
                    COLORREF ltEnd, COLORREF brEnd, COLORREF brStart);
  int BorderOuterRect(int kind, const RECT* rect, RECT* outer);  // 0; 1 with a service
  void BorderWidths(int kind, RECT* widths, SIZE* size);
  void PaintRowFocus(GVPaintContext* paint);

  // The scroll manager (its operations: layout/paint_entry.h), or null.
  GVScrollManager* ScrollManager() const { return scrollManager_; }
  // The vertical position in report units (0 in preview without preview pages).
  int32_t VerticalScrollUnits() const;

  // --- the paint service's forwarders ---
  // The service, or null when it could not be made.
  GVPaintService* PaintService() const { return paintService_; }
  // The same service under its interface (model/paint_interface.h), for the layout.
  IGVPaintService* PaintApi() const { return paintApi_; }

  // --- grid painter, colours and report geometry ---
  // The grid painter of a grid-style report once made (layout/grid_painter.h makes it on
  // first use and keeps it here), else null.
  GVGridPainter* MadeGridPainter() const { return gridPainter_; }
  void SetGridPainter(GVGridPainter* painter) { gridPainter_ = painter; }

  // --- scrolling, navigation and the current cell ---
  // (the control's, through model/report_control.h; rows 0-based unless said otherwise)
  // Asks the host whether the current row may change (2050): 1 it may, 0 refused.
  int FireRowFocusChanging(int32_t oldRow, int32_t newRow);
  // Makes the row current: single selection, the row indicator and the objects that
  // depend on the current row follow; with `notify` 2048 when the host asked.
  void ChangeCurrentRow(int32_t newRow, int32_t oldRow, int notify);
  // Accepts the edit and moves the current cell to (row, tab-order item), then
  // repaints the control: the current row afterwards, -1, or -2 when the edit was
  // refused.
  int32_t MoveEditControl(int32_t row, int32_t item, int notify);

  // --- in-place editors and the editor service ---
  // The editor service (its operations: control/editor_service.h), null when it could
  // not be made.
  GVEditService* EditService() const { return editService_; }

  // --- static and list children, cell selection ---
  // The control object's cell-selection slots (through model/report_control.h); without
  // a control object nothing, null, or the value named.
  // 1 read, 0 refused (and 0 without a control object).
  int SetSelectedCellsText(const wchar_t* text);
  // New pool texts, null without a control object.
  wchar_t* SelectedCellsText();
  wchar_t* SelectedCellsValues();

  // --- tree, labels and buttons ---
  // A tree report: its tree object has a definition (every report has the object).
  bool IsTreeReport() const { return instance_ && instance_->treeSettings; }

  // --- nested reports ---

  // --- item access through the data owner ---

  // --- the rich-text report and its host ---
  // The report's rich-text host, made on first use; null when it cannot be made.
  GVRichTextHost* RichTextHost();
  // The rich-text host when one was made, else null (none is made).
  GVRichTextHost* MadeRichTextHost() const { return richTextHost_; }
  // The report's regional separators and its columns' edit-mask formatters.
  GVColumnMasks& ColumnMasks() { return columnMasks_; }

  // --- the print job (layout/print_service.h) ---
  // The print service, or null when it could not be made.
  GVPrintService* PrintService() const { return printService_; }

  // --- the printer context and paper ---
  // Row heights (model/report_forwarders.cpp): a row's detail height in pixels, its own
  // when rows carry their own heights, else the detail band's (also for a row below 0).
  int32_t RowHeight(int32_t row);
  // The query-mode manager's operations (rowdata/query_mode.h) for this report.
  int ToggleQueryMode(int flag);  // 1 done, 0 refused
  void ToggleQuerySort();
  int32_t QueryCriteriaRowCount();
  // New pool texts, or null.
  wchar_t* QueryWhereText();
  wchar_t* QuerySortText();
  // The first required criteria column from `startColumn` without an "=" criterion,
  // with its row and gob name (`capacity` characters): the column, 0 none.
  int CheckRequiredCriteria(int* column, int32_t* row, wchar_t* text, size_t capacity, int32_t firstRow,
                            int startColumn);
  // Report-file storage (model/report_storage_ops.cpp), through the instance's
  // report-file object or a content writer made for the call (model/report_file.h);
  // -5 without a storage, -1 when there is neither.
  // The rows of every row stream of the storage; 0 without a readable "data" stream.
  int32_t LoadReportData(IStorage* storage);
  // A nested child's rows from "datanest_<parent row + 1>_<index>[_first[_second]]"
  // through its owner's report-file object; 0 for an instance that is no nested child.
  int32_t LoadNestedRowData(IStorage* storage, const wchar_t* firstPart, const wchar_t* secondPart, int32_t nestedIndex,
                            int32_t parentRow);
  // The definition and the rows: the row count, 0, or -1 (no source syntax either).
  int32_t SaveToStorage(IStorage* storage, int flags);
  // The primary buffer's rows into a named stream: the write status.
  int32_t SaveRowsToStream(IStorage* storage, const wchar_t* stream);
  // The rows of the three buffers: 0, -8, or the writer's status.
  int32_t SaveDataToStorage(IStorage* storage, int flags);
  // The report with its rows as a memory image (files/reportfile/memory_image.h): 0, or -1 with
  // both outs 0.
  int32_t SaveToMemoryImage(void** block, int32_t* size);

  // --- print preview and the print dialog ---

  // --- the print proxy and per-row objects ---
  // The per-row object list of a band for a 0-based row of the current buffer
  // (model/per_row_objects.h): 1 with the list (may be null); 0 without rows, without
  // the row's band state when `create` is 0, or for a band of no kind there (the list
  // is then null).
  int RowBandState(GVBand* band, int32_t row, void** list, int create);
  // The address of that list's slot in the row's band state, made when `create` is
  // set; null in the cases RowBandState answers 0.
  void** RowBandStateSlot(GVBand* band, int32_t row, int create);
  // The graphs every graph object keeps go (those being painted stay); a refresh builds
  // one for each graph object that has none.
  void FreeGraphInstances();
  void RefreshGraphs();
  // The graph of the graph object of that name (any case, at most 390 characters), the
  // report's graphs refreshed first when it has none; null for no graph object.
  void* GraphByName(const wchar_t* name);
  // Entry points to an OLE object: null without one (activation: the report itself).
  void* OleObjectLoad(GVGob* ole, void* storage);
  void* OleObjectDraw(GVGob* ole, int32_t value, const RECT* rect);
  void* OleObjectActivate(GVGob* ole);
  // 1 when the active hosted control declines the pair, else 0.
  int ActiveControlDeclines(int32_t first, int32_t second);
  // A crosstab report's crosstab object in its foreground band, or null.
  GVGobRecord* FindCrosstabObject();

  // --- names and bands of copied objects (model/copied_objects.cpp) ---
  // A name that no object of the report nor of its crosstab template (the instance's
  // crosstab source) holds, as a pool text of the instance, entered in the report's
  // name table with `object` (which takes it as its name) when one is given. A stem of
  // at most 40 characters that is free is the name; otherwise the stem (cut to 34
  // characters when longer), "_" and the first free number from `counter` on. Without
  // a stem the stem is "obj". Null when memory ran out.
  wchar_t* UniqueObjectName(GVGobRecord* object, unsigned long counter, const wchar_t* stem);
  // Makes a pool copy of `text` the object's name (kept in the name table under its new
  // name when it was entered under its old one); the copy, or null.
  wchar_t* SetObjectName(GVGobRecord* object, const wchar_t* text);
  // The band of this report that stands where the band of `templateObject` stands in
  // its own report: the numbered header band, detail, summary, footer, foreground,
  // background, or the header or trailer of the group of the same position. Null
  // when this report has no such band.
  GVBandRecord* BandMatchingObject(const GVGobRecord* templateObject);

  // --- the output facade (files/output_facade.cpp) ---
  // The facade made with the report object, under its interface (files/gridvale_renderer.h
  // has the facade itself); null when memory ran out or nobody makes facades. The output
  // methods below (model/report_forwarders.cpp) forward to it and answer -5 (-1 for
  // text files) without one.
  IGVGridvaleRenderer* Renderer() const { return renderer_; }
  // The XHTML page and style documents (IKcXmlDocument references the caller releases).
  int32_t RenderXHTML(void** page, void** second);
  // The XHTML page as a pool string of `pool` (mode 0 a plain page, 1 XSLT mode).
  void RenderXHTMLText(int mode, KCPOOL pool, KCSUBPOOL subPool, void* unused1, void* unused2, void* unused3,
                       wchar_t** text, uint32_t* length, uint32_t* capacity);
  int32_t SaveAs(GVSaveAsRecord* request);
  int32_t PDFPageSize(GVSaveAsRecord* request);
  int32_t GenerateText(const wchar_t* fileName, const wchar_t* separator, const wchar_t* quote, const wchar_t* lineEnd,
                       int keepLineBreaks, int encoding);
  int32_t GenerateTextMode2(const wchar_t* fileName, const wchar_t* separator, const wchar_t* quote,
                            const wchar_t* lineEnd, int keepLineBreaks);
  int32_t GenerateHTMLParts(wchar_t** page, wchar_t** second, const wchar_t* postTarget, int32_t firstRow,
                            int32_t lastRow, int32_t firstColumn, int32_t lastColumn);
  int16_t ApplyWebContext(const wchar_t* action, const wchar_t* context);
  int32_t ImportFile(const GVImportRequest* request);
  int32_t LoadRowsFromValues(const GVValueArrayRequest* request);

  // --- HTML parts ---
  // The host's script sink, (null, kind, text): 0 inline script bodies, 1 style-sheet
  // rules, 2 the script source list; null when the host set none.
  typedef void (*ScriptSinkHook)(void* reserved, int kind, const wchar_t* text);
  ScriptSinkHook ScriptSink() const { return scriptSink_; }
  void SetScriptSink(ScriptSinkHook sink) { scriptSink_ = sink; }
  // The option word external slot 95 sets: 0 keeps a graph's per-row charts after a
  // page has written it, anything else frees them.
  int32_t HtmlOptionWord() const { return htmlOptionWord_; }
  void SetHtmlOptionWord(int32_t word) { htmlOptionWord_ = word; }

 private:
  // Calls `visit` for every band object in registration order.
  template <class F>
  void ForEachBand(F&& visit) const;
  void AppendHeaderBand(GVHeaderBand* band);
  void LinkTableColumns();
  // Hands the output facade (`output`), else the other services, back to the maker.
  void EndServices(bool output);

  std::vector<std::vector<std::wstring>> dateNames_;  // four tables, empty = absent
  std::wstring hostTexts_[2];
  bool hasHostText_[2] = {false, false};
  GVInstance* instance_;
  GVGroup* firstGroup_ = nullptr;
  GVHeaderBand* firstHeader_ = nullptr;
  GVDetailBand* detail_ = nullptr;
  GVSummaryBand* summary_ = nullptr;
  GVFooterBand* footer_ = nullptr;
  GVForegroundBand* foreground_ = nullptr;
  GVBackgroundBand* background_ = nullptr;
  GVTable* table_ = nullptr;
  // Settings objects, null until their records exist.
  GVObject* htmlTable_ = nullptr;
  GVObject* htmlGen_ = nullptr;
  GVObject* cssGen_ = nullptr;
  GVObject* jsGen_ = nullptr;
  GVObject* xhtmlGen_ = nullptr;
  GVObject* xmlGen_ = nullptr;
  GVObject* xsltGen_ = nullptr;
  GVObject* xmlExport_ = nullptr;
  GVObject* xmlImport_ = nullptr;
  GVObject* xhtmlExport_ = nullptr;
  GVObject* pdfExport_ = nullptr;
  GVGroup* lastGroup_ = nullptr;
  GVHeaderBand* lastHeader_ = nullptr;
  GVVisualObject* tree_ = nullptr;
  bool keepTree_ = false;
  GVObject* viewport_ = nullptr;
  GVGridvale** backReference_ = nullptr;
  GVPaintService* paintService_ = nullptr;
  IGVPaintService* paintApi_ = nullptr;
  GVPrintService* printService_ = nullptr;
  GVScrollManager* scrollManager_ = nullptr;
  IGVGridvaleRenderer* renderer_ = nullptr;
  KCHASH gobTable_ = nullptr;
  uint32_t groupFlags_ = 0;
  bool keepNameTables_ = false;
  HDC windowDC_ = nullptr;
  int32_t explicitTabOrder_ = 0;  // some gob carries its own tab sequence
  uint32_t writtenLength_ = 0;

  // --- fields of the grid painter ---
  GVGridPainter* gridPainter_ = nullptr;

  // --- fields: in-place editors and the editor service ---
  GVEditService* editService_ = nullptr;

  // --- fields: tree, labels and buttons ---

  // --- fields: nested reports ---

  // --- fields: item access through the data owner ---

  // --- fields: the rich-text report and its host ---
  GVRichTextHost* richTextHost_ = nullptr;
  GVColumnMasks columnMasks_;

  // --- fields: the print job ---

  // --- fields: the printer context and paper ---

  // --- fields: print preview and the print dialog ---

  // --- fields: the print proxy and per-row objects ---

  // --- fields: HTML parts ---
  ScriptSinkHook scriptSink_ = nullptr;
  int32_t htmlOptionWord_ = 1;
};

// The report object of an instance (which may still be null): 1, or 0 with null for
// a null instance or a pointer that is no live instance (gvIsKnownInstance).
int gvGetGridvaleObject(GVInstance* instance, GVGridvale** report);
// The report object of a control window: 1, or 0 with null when the handle is no
// window or holds no live instance.
int gvGetGridvaleFromWindow(HWND window, GVGridvale** report);

// Resets the cached attribute values of every gob of every band: the painters, the
// print job and the nested reports call it when the device, the zoom or the print
// state changes what the gobs evaluate to.
void gvInvalidateObjectAttrs(GVGridvale* report);
// Makes the report object of the instance's presentation style: 1 (the object may
// be null when memory ran out), 0 for a null instance (output left alone). The
// caller stores the object in the instance.
int gvCreateGridvaleObject(GVInstance* instance, GVGridvale** report);

// Key functions of the two name tables.
const wchar_t* gvRecordNameKey(const void* gobRecord);
const wchar_t* gvGobNameKey(const void* gobObject);

// 1 when the instance is a nested child whose nested context holds a parent.
int gvHasNestedParent(const GVInstance* instance);
// Frees a text that describe or modify returned through a control window.
void gvFreeWindowText(HWND window, wchar_t* text);
// Case-insensitive binary search in a sorted {name, token} table; the token or -1.
struct GVContextKeyword {
  const wchar_t* name;
  int16_t token;
};
int gvLookupContextKeyword(const wchar_t* name, const GVContextKeyword* table, int count);
