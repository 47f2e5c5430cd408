// The export-template editor inside the XML (GVEX) and XHTML (GVEH) views: the tree control
// over the view's template document with the node pictures, the text colours and the
// control fonts of its items, in-place label editing, the keyboard and mouse, the context
// menus with their enabling and the commands they carry, drops of report controls and
// result-set columns, the titles and the save prompt, the snapshot kept while the painter
// re-creates its views, and the template kept in step with the report's controls (new
// names, removed controls, the XHTML rendering regenerated). The shell's view windows own
// one editor each and hand it their window messages and notices.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "gvengine/gve_templates.h"
#include "templates/template_dialogs.h"
#include "templates/template_document.h"

// The drop formats a template view takes: a report control of the control list (data: its
// canvas object) and a result-set column (data: the 16-bit column number from 1).
#define GV_TEMPLATE_DROP_CONTROL 111u
#define GV_TEMPLATE_DROP_COLUMN 222u

// Texts of the template views (module/template_views.rc).
enum {
  GV_TEMPLATE_REMOVE_QUERY = 33312,  // "Remove item and any children?"
};

// One line of a context menu as the editor built it: its command id (0 for a sub-menu's
// title), its text, grayed and checked, and its depth (sub-menu items 1).
struct GvTemplateMenuLine {
  UINT id;
  std::wstring text;
  bool grayed;
  bool checked;
  int depth;
};

typedef struct GvTemplateHandle GvTemplateHandle;
// The document of a handle of gvdesign_templates.h's exports, or null.
GvTemplateDocument* pgvTemplateHandleDocument(GvTemplateHandle* handle);

class GvTemplateEditor {
 public:
  // kind: 0 XML, 2 XHTML.
  explicit GvTemplateEditor(int kind);
  GvTemplateEditor(const GvTemplateEditor&) = delete;
  GvTemplateEditor& operator=(const GvTemplateEditor&) = delete;
  ~GvTemplateEditor();

  bool Xhtml() const { return kind_ == 2; }
  int kind() const { return kind_; }
  GvPainterContext* painter() const { return painter_; }
  // The document (made when the painter is known), or null.
  GvTemplateDocument* document() const { return document_; }
  // The document's handle (gvdesign_templates.h's exports work on it), or null.
  GvTemplateHandle* handle() const { return handle_; }
  HWND tree() const { return tree_; }
  HWND view() const { return view_; }
  bool modified() const { return document_ && document_->modified != 0; }
  HRESULT loadStatus() const { return loadStatus_; }
  const wchar_t* caption() const;

  // The tree and the image lists as children of the view's window.
  bool Create(HWND view);
  void Destroy();
  void Resize(int width, int height);

  // The painter known (35014, the view's creation) or forgotten (null): a document of the
  // painter is made and the report's current template loaded unless `load` is false.
  void AttachPainter(GvPainterContext* painter, bool load);
  // 35044: another report in the painter: the current template loaded again.
  void ReportOpened();
  // The report name from a given name (null: the painter's entry name), as 35001 computes it.
  void ComputeReportName(const wchar_t* given);
  // The long and short titles.
  std::wstring LongTitle() const;
  std::wstring ShortTitle() const;

  // The tree built again from the document, `select` (or the first item) selected.
  void Refresh(TemplateItem* select = nullptr);

  // The reflected WM_NOTIFY of the tree: true when handled, the answer in `result`.
  bool OnTreeNotify(const NMHDR* header, LRESULT* result);
  // The right click at a screen point (the cursor's when null).
  void OnRightClick(const POINT* at);
  void OnDoubleClick();
  void OnKeyDown(UINT key);

  // The context menu of an item (null: the template's) with its enabling, as a loaded menu
  // (the caller destroys it); the item becomes editItem as a right click makes it.
  HMENU BuildMenu(TemplateItem* item);
  // The menu's lines, sub-menus after their titles.
  static std::vector<GvTemplateMenuLine> MenuLines(HMENU menu);
  // Runs a command of the context menus: true when it is one of the editor's.
  bool Command(UINT id);
  // Positions for a command as a right click on the item sets them.
  void Target(TemplateItem* item);
  // The item selected in the tree.
  void SelectItem(TemplateItem* item) { Select(item); }

  // Drops.
  static uint32_t DropEffect(uint32_t format) {
    return format == GV_TEMPLATE_DROP_CONTROL || format == GV_TEMPLATE_DROP_COLUMN ? 4u : 0u;
  }
  // A drop at a screen point: S_OK when something was placed, S_FALSE after the beep.
  HRESULT Drop(uint32_t format, void* data, int x, int y);
  // The screen point at the middle of an item's label (false when it is not shown).
  bool ItemPoint(TemplateItem* item, POINT* at) const;

  // Keeping in step with the report.
  // 35037: the control got a new name (or tag).
  void ControlRenamed(void* gob);
  // 35017, 35025 (XML), 34003, 35017, 35034 (XHTML): the report's controls changed.
  void ControlsChanged();
  // XML: references to controls that are gone removed, attributes naming them emptied.
  void RemoveStaleReferences();
  // XHTML: the template made again from the engine's rendering when its shape differs.
  void Regenerate();
  // The names the XHTML editor's controls had before their first change, each with the
  // current name: "OLD=NEW" a line.
  std::wstring RenameMapText() const;

  // The save prompt: true when the caller goes on.
  bool SavePrompt();
  // 35045: saves when modified (the Save As dialog without a name).
  void SaveRequested();

  // The unsaved template as a template of no list (name, comment, text), or null.
  IGV_DataTemplateEntry* Snapshot();
  // A snapshot made into the document (the snapshot stays the caller's): true when parsed.
  bool Restore(IGV_DataTemplateEntry* stash);
  // A snapshot that no view took back (the painter's stash): restored into this editor,
  // which has no window, on the painter's report and asked about with the save prompt over
  // `owner`. True when the caller goes on (Yes stored it, or No); false on Cancel.
  bool AskAboutStash(GvPainterContext* painter, IGV_DataTemplateEntry* stash, HWND owner);

  // An error box with the editor's caption over the text (the last error when null).
  void ShowError(const wchar_t* text = nullptr);

  // Called after every change the editor made: the view rebuilds its titles.
  void (*titlesChanged)(void* owner) = nullptr;
  void* owner = nullptr;

 private:
  void BuildTree(HTREEITEM parent, const std::vector<std::unique_ptr<TemplateItem>>& items);
  TemplateItem* ItemOf(HTREEITEM handle) const;
  HTREEITEM HandleOf(TemplateItem* item) const;
  TemplateItem* Selected() const;
  TemplateItem* HitItem(POINT screen) const;
  void Select(TemplateItem* item);
  void Changed(TemplateItem* select);
  void TitlesChanged() {
    if (titlesChanged) titlesChanged(owner);
  }
  // In-place editing.
  void BeginLabelEdit(TemplateItem* item);
  bool EndLabelEdit(const NMTVDISPINFOW* info);
  bool FinishLabelEdit(const NMTVDISPINFOW* info);
  void BeginNewItem(bool element);
  bool CanRenameInPlace(TemplateItem* item) const;
  // Names a new item (null: made at insertParent / insertBefore) or an existing one.
  HRESULT NameItem(TemplateItem* item, bool element, const wchar_t* text, TemplateItem** out);
  // Custom draw.
  LRESULT CustomDraw(NMTVCUSTOMDRAW* draw);
  HFONT ControlFont(TemplateItem* item);
  // Commands.
  void RunDialog(INT_PTR (*dialog)(GvTemplateDialogHost*));
  // The dialog a double click and Edit open for the node's kind: false when the kind has
  // none (the XHTML editor opens none for comments and processing instructions, true).
  bool EditNode(TemplateItem* item);
  void ExpressionCommand();
  void DeleteCommand();
  void NewCommand(bool full);
  void OpenCommand();
  void SaveCommand(bool as);
  void DeleteTemplateCommand();
  void ParentTarget();
  void BeforeTarget();
  // Rewrites the other stored templates of the editor's kind: `from` becomes `to`.
  void RewriteStoredTemplates(const std::wstring& from, const std::wstring& to);

  int kind_;
  GvPainterContext* painter_ = nullptr;
  GvTemplateHandle* handle_ = nullptr;
  GvTemplateDocument* document_ = nullptr;
  HRESULT loadStatus_ = S_OK;
  HWND view_ = nullptr;
  HWND tree_ = nullptr;
  HIMAGELIST nodeImages_ = nullptr;
  HIMAGELIST viewModeGlyphs_ = nullptr;
  HIMAGELIST buttonGlyphs_ = nullptr;
  int kindImage_[15] = {};
  GvTemplateDialogHost host_;
  std::unordered_map<TemplateItem*, HTREEITEM> handles_;
  std::set<TemplateItem*> collapsed_;
  std::unordered_map<TemplateItem*, HFONT> fonts_;
  bool refreshing_ = false;
  bool labelNew_ = false;          // the label being edited names a new item
  bool newElement_ = false;        // the new item is an element (else a text)
  HTREEITEM newHandle_ = nullptr;  // the tree item of the new one
  TemplateItem* labelItem_ = nullptr;
  TemplateItem* pendingSelect_ = nullptr;  // selected by the refresh after an edit
  TemplateItem* clickSelected_ = nullptr;  // the selection before the last click
  bool selectedByMouse_ = false;
  bool ending_ = false;  // an in-place edit's end is being handled
  std::wstring previousControlName_;
  std::vector<std::pair<std::wstring, std::wstring>> renameMap_;  // XHTML
};

// The document's tree items in depth-first order (children before the following siblings).
void pgvTemplateItemsInOrder(const std::vector<std::unique_ptr<TemplateItem>>& items, std::vector<TemplateItem*>* out);
// Whether an item has a text-like child (kinds 5 to 10), whether a sibling of it is one.
bool pgvTemplateHasTextChild(const TemplateItem* item);
bool pgvTemplateHasTextSibling(const GvTemplateDocument* document, const TemplateItem* item);
// Whether a detail start exists and the element neither lies inside it nor shares its parent.
bool pgvTemplateIsOutsideDetail(const GvTemplateDocument* document, const TemplateItem* item);
