/*
 * Edits an export template through a tree control: it mirrors the items of a GvTemplateDocument
 * into the tree and turns menu commands, keys, in-place edits, dialogs and drops into node
 * operations on that document. An action first sets the document's editItem, insertParent and
 * insertBefore, and the dialogs and Add calls then work at that position. After a change the whole
 * tree is built again from the document, so tree handles are short-lived, while item pointers tie
 * the tree, the collapsed set and the font cache to the document. The expression check that text
 * classification takes from the painter is given back with ReleaseCheck once an operation ends.
 * Further parts follow renamed and removed controls, rewrite stored templates, and save an unsaved
 * template to a stash entry and back.
 */
#include "templates/template_editor.h"

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <new>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvdesign/gvdesign_templates.h"
#include "kxcommon/kc_controls.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "layout/report_records.h"
#include "templates/template_store.h"
#include "templates/template_strings.h"

namespace {

constexpr int kTreeId = 1;
// Posted to the view's window (as a command) after an in-place edit ended: the tree is
// built again once the tree's own notification is over.
constexpr UINT kRefreshCommand = 0x7F00;

// The pictures in the order they join the image list, and each kind's picture.
constexpr int kPictures[15] = {2911, 2911, 2912, 2913, 2913, 1742, 1738, 1756,
                               1420, 2915, 2916, 2914, 2919, 2918, 2920};
// Indexed by TemplateNodeKind, and not in the order of kPictures: Comment (12) has picture 2914,
// which stands at index 11 there, and CDataSection (11) has 2918, at index 13. Create therefore
// looks each position up by picture number; using the kind itself as the image index would swap
// these pictures.
constexpr int kKindPicture[15] = {2911, 2911, 2912, 2913, 2913, 1742, 1738, 1756,
                                  1420, 2915, 2916, 2918, 2914, 2919, 2920};

// Declarations, CDATA sections and processing instructions are drawn in dark blue and element
// kinds in dark red. The default, black, covers text, expressions, control references and
// comments.
COLORREF KindColour(TemplateNodeKind kind) {
  switch (kind) {
    case XmlDeclaration:
    case DocumentType:
    case CDataSection:
    case ProcessingInstruction:
      return RGB(0, 0, 128);
    case RootElement:
    case DetailStartElement:
    case Element:
    case GroupHeaderStartElement:
      return RGB(128, 0, 0);
    default:
      return RGB(0, 0, 0);
  }
}

// A range test would not do here: RootElement to Element are 2 to 4, but GroupHeaderStartElement
// is 14, after the text and comment kinds. A new element kind has to be added to this list as well
// as to the enum.
bool IsElement(TemplateNodeKind kind) {
  return kind == RootElement || kind == DetailStartElement || kind == Element || kind == GroupHeaderStartElement;
}
// Relies on the enum order: the four control references, Expression and Text are 5 to 10 without a
// gap. A CDATA section (11) does not count as text, so it does not block adding a text beside it.
bool IsTextLike(TemplateNodeKind kind) { return kind >= ColumnReference && kind <= Text; }

int AttributeCount(const TemplateItem* item) {
  int count = 0;
  if (item && item->node) item->node->GetAttributeCount(&count);
  return count;
}

std::wstring NameOf(IKcXmlNode* node) { return pgvTemplateNodeName(node); }
std::wstring ValueOf(IKcXmlNode* node) { return pgvTemplateNodeValue(node); }
// The string object is made with one reference, which is dropped here once the node has been given
// the value. A null node is skipped, but the string is still released.
void SetValueOf(IKcXmlNode* node, const std::wstring& text) {
  IKcString* value = pgvTemplateString(text.c_str());
  if (node) node->SetNodeValue(value);
  if (value) value->Release();
}
// An absent attribute and an attribute with an empty value both give "", so callers can't tell
// them apart. Names are compared exactly, with case. The attribute's reference is released before
// the early return, which is why the match is kept in a flag.
std::wstring AttributeValue(IKcXmlNode* element, const wchar_t* name) {
  int count = 0;
  element->GetAttributeCount(&count);
  for (int i = 0; i < count; ++i) {
    IKcXmlNode* attribute = nullptr;
    if (FAILED(element->GetAttributeItem(i, &attribute)) || !attribute) continue;
    std::wstring value;
    const bool match = NameOf(attribute) == name;
    if (match) value = ValueOf(attribute);
    attribute->Release();
    if (match) return value;
  }
  return std::wstring();
}

// Strips blanks only; tabs and line breaks stay. " a " gives "a", and a text of blanks alone gives
// "" because the second loop stops at begin.
std::wstring Trimmed(const std::wstring& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == L' ') ++begin;
  while (end > begin && text[end - 1] == L' ') --end;
  return text.substr(begin, end - begin);
}

// The record is the canvas's user data of the control, lent and not owned. Null comes back for a
// missing painter, canvas or control, so callers test the record before reading its name or kind.
const GvControlRecord* RecordOf(GvPainterContext* painter, void* gob) {
  if (!painter || !painter->canvas || !gob) return nullptr;
  return static_cast<const GvControlRecord*>(kxDrawGetUserData(painter->canvas, static_cast<KXDrawGob*>(gob)));
}

}  // namespace

// Appends the items depth first, a parent before its children and siblings in order. For a root
// holding A (with child B) and C the list is root, A, B, C. RemoveStaleReferences relies on this
// order when it deletes from the end.
void pgvTemplateItemsInOrder(const std::vector<std::unique_ptr<TemplateItem>>& items, std::vector<TemplateItem*>* out) {
  // Without recursion: a template may be deep.
  std::vector<std::pair<const std::vector<std::unique_ptr<TemplateItem>>*, size_t>> stack{{&items, 0}};
  while (!stack.empty()) {
    auto& top = stack.back();
    if (top.second >= top.first->size()) {
      stack.pop_back();
      continue;
    }
    // The index moves on and the item is fetched before the push below: push_back may move the
    // stack's storage, and `top` refers into it.
    TemplateItem* item = (*top.first)[top.second++].get();
    out->push_back(item);
    if (!item->children.empty()) stack.push_back({&item->children, 0});
  }
}

// Looks at direct children only. The menus and Drop use the answer to keep an element at one
// text-like child.
bool pgvTemplateHasTextChild(const TemplateItem* item) {
  if (!item) return false;
  for (const auto& child : item->children)
    if (IsTextLike(child->kind)) return true;
  return false;
}

// An item without a parent has the document's top-level items as siblings. The item itself is left
// out, so a lone text has no text sibling.
bool pgvTemplateHasTextSibling(const GvTemplateDocument* document, const TemplateItem* item) {
  if (!item) return false;
  const auto& siblings = item->parent ? item->parent->children : document->Items();
  for (const auto& sibling : siblings)
    if (sibling.get() != item && IsTextLike(sibling->kind)) return true;
  return false;
}

// True when the item is neither in the detail start's subtree nor a sibling of it. With root >
// (head, body > (row, foot)) and row as the detail start, head and body are outside, while row,
// its children and foot are not. Without a detail start the answer is false, so no group header
// can be offered then.
bool pgvTemplateIsOutsideDetail(const GvTemplateDocument* document, const TemplateItem* item) {
  TemplateItem* detail = document->FindDetailStart(document->FirstTop());
  if (!detail || !item) return false;
  for (const TemplateItem* at = item; at; at = at->parent)
    if (at == detail) return false;
  return item->parent != detail->parent;
}

// Any kind other than 2 becomes 0, so the rest of the class has just two cases to handle, XHTML
// and XML.
GvTemplateEditor::GvTemplateEditor(int kind) : kind_(kind == 2 ? 2 : 0) {}

// Destroy releases the image lists and forgets the tree, but it leaves the template handle and the
// cached fonts alone; both are released here. The document came from the handle and is not deleted
// on its own.
GvTemplateEditor::~GvTemplateEditor() {
  Destroy();
  if (handle_) pgvTemplateClose(handle_);
  for (auto& font : fonts_)
    if (font.second) DeleteObject(font.second);
}

// The pointer stays usable after the call because the text lies in a static buffer, one for each
// template kind, refilled on each call. wcsncpy writes no terminator when the message has 127
// characters or more, so the last place is set by hand.
const wchar_t* GvTemplateEditor::caption() const {
  static wchar_t texts[2][128];
  wchar_t* text = texts[Xhtml() ? 1 : 0];
  wcsncpy(text, pgvTemplateMessage(Xhtml() ? GV_TEMPLATE_CAPTION_XHTML : GV_TEMPLATE_CAPTION_XML), 127);
  text[127] = L'\0';
  return text;
}

// Makes the tree window and the three image lists. Only a failed tree window makes it return
// false; a missing list or picture leaves the editor usable with fewer images. It must run before
// Refresh can show anything, since Refresh returns at once without a tree.
bool GvTemplateEditor::Create(HWND view) {
  view_ = view;
  KcControlsRegisterClasses();
  tree_ = CreateWindowExW(0, KC_TREEVIEW_CLASS, L"", 0x56000027, 0, 0, 0, 0, view,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTreeId)), kxgvd::Module(), nullptr);
  if (!tree_) return false;
  // Asks the control for the wide forms of its notifications. OnTreeNotify accepts both forms of
  // most codes, but the end of a label edit only in its wide form.
  if (Xhtml()) SendMessageW(tree_, TVM_SETUNICODEFORMAT, TRUE, 0);
  nodeImages_ = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 14, 0);
  if (nodeImages_) {
    // Keeps the position each picture really got. ImageList_AddMasked gives -1 for a picture that
    // can't be added, and the pictures after it then move up, so the loop index is no reliable
    // image index.
    int added[15];
    for (int i = 0; i < 15; ++i) {
      HBITMAP picture = LoadBitmapW(kxgvd::Module(), MAKEINTRESOURCEW(kPictures[i]));
      added[i] = ImageList_AddMasked(nodeImages_, picture, RGB(0xC0, 0xC0, 0xC0));
      if (picture) DeleteObject(picture);
    }
    // Takes the first entry with the kind's picture number. Comment, for example, wants 2914,
    // finds it at index 11 and gets added[11]. A picture that failed to join falls back to image
    // 0.
    for (int k = 0; k < 15; ++k) {
      kindImage_[k] = 0;
      for (int i = 0; i < 15; ++i)
        if (kPictures[i] == kKindPicture[k]) {
          kindImage_[k] = added[i] < 0 ? 0 : added[i];
          break;
        }
    }
    SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(nodeImages_));
  }
  buttonGlyphs_ = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 2, 0);
  for (int id : {2921, 2922}) {
    HBITMAP picture = LoadBitmapW(kxgvd::Module(), MAKEINTRESOURCEW(id));
    if (buttonGlyphs_ && picture) ImageList_AddMasked(buttonGlyphs_, picture, RGB(0xC0, 0xC0, 0xC0));
    if (picture) DeleteObject(picture);
  }
  HDC screen = GetDC(nullptr);
  const int depth = screen ? GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL) : 24;
  if (screen) ReleaseDC(nullptr, screen);
  // Picks the image list format by the screen's colour depth: a 24-bit screen fails the first
  // three tests, passes depth < 32 and gets 25. Without a screen context the depth counts as 24.
  const UINT colour = depth < 8 ? 1 : depth < 16 ? 9 : depth < 24 ? 17 : depth < 32 ? 25 : 33;
  viewModeGlyphs_ = ImageList_Create(23, 22, colour, 10, 0);
  // One bitmap holds all the glyphs side by side: ImageList_AddMasked cuts it into images of the
  // list's width, 23 pixels, and makes the magenta pixels transparent.
  if (HBITMAP strip = LoadBitmapW(kxgvd::Module(), MAKEINTRESOURCEW(2917))) {
    if (viewModeGlyphs_) ImageList_AddMasked(viewModeGlyphs_, strip, RGB(0xFF, 0x00, 0xFF));
    DeleteObject(strip);
  }
  host_.owner = view_;
  host_.viewModeGlyphs = viewModeGlyphs_;
  host_.buttonGlyphs = buttonGlyphs_;
  return true;
}

// May run more than once, as the destructor calls it again: the members are null after the first
// run. The host's copies are cleared too, or a dialog would draw with destroyed lists. The tree
// window is only forgotten here, as a child window goes with its view.
void GvTemplateEditor::Destroy() {
  if (nodeImages_) ImageList_Destroy(nodeImages_);
  if (viewModeGlyphs_) ImageList_Destroy(viewModeGlyphs_);
  if (buttonGlyphs_) ImageList_Destroy(buttonGlyphs_);
  nodeImages_ = viewModeGlyphs_ = buttonGlyphs_ = nullptr;
  host_.viewModeGlyphs = host_.buttonGlyphs = nullptr;
  tree_ = nullptr;
  handles_.clear();
}

void GvTemplateEditor::Resize(int width, int height) {
  if (tree_) SetWindowPos(tree_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

void GvTemplateEditor::AttachPainter(GvPainterContext* painter, bool load) {
  // The same painter with a document already open keeps the handle; with `load` the template is
  // read again through ReportOpened. All other calls take the full path below, which closes the
  // old handle first.
  if (painter == painter_ && document_) {
    if (load) ReportOpened();
    return;
  }
  if (tree_) {
    // The tree is emptied before the handle is closed because its items carry pointers into the
    // old document, which painting and notifications read. The flag makes OnTreeNotify ignore the
    // selection and expansion changes the deletion sets off.
    refreshing_ = true;
    SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    refreshing_ = false;
  }
  handles_.clear();
  collapsed_.clear();
  if (handle_) pgvTemplateClose(handle_);
  handle_ = nullptr;
  document_ = nullptr;
  host_.document = nullptr;
  painter_ = painter;
  if (!painter_) return;
  handle_ = pgvTemplateOpen(painter_, kind_);
  document_ = pgvTemplateHandleDocument(handle_);
  if (!document_) return;
  host_.document = document_;
  // Comes before the load, so that reportName is already set while a template is read.
  ComputeReportName(nullptr);
  // Without `load` the document is left as opened. AskAboutStash uses this, since it fills the
  // document from the stash itself.
  if (load) {
    loadStatus_ = pgvLoadTemplate(document_, nullptr);
    document_->ReleaseCheck();
  }
  Refresh();
  TitlesChanged();
}

void GvTemplateEditor::ReportOpened() {
  if (!document_) return;
  document_->editItem = nullptr;
  // The painter's modified flag starts at 0 for a newly opened report. The result of the load goes
  // into loadStatus_ and no message is shown here.
  if (painter_) painter_->modified = 0;
  loadStatus_ = pgvLoadTemplate(document_, nullptr);
  document_->ReleaseCheck();
  Refresh();
  TitlesChanged();
}

// Picks the report's name from the first source that has one, then reduces it to a bare lower-case
// name. An entry name "Sales(D_Orders.v1)" gives "D_Orders.v1" from inside the parentheses, then
// "d_orders.v1", then "d_orders". A file "C:\Lib\Orders.qfr" loses its folder first and ends as
// "orders".
void GvTemplateEditor::ComputeReportName(const wchar_t* given) {
  if (!document_ || !painter_) return;
  std::wstring name;
  bool fileOnly = false;
  // For these painters the given name or the display name is used and treated as a file name,
  // whatever file or entry names are set.
  const bool sourceFlags = (painter_->flags & (GVF_QFR | GVF_NOT_ENTRY)) != 0 || painter_->fileMode == 1;
  if (sourceFlags) {
    name = given && given[0] ? given : painter_->displayName;
    fileOnly = true;
  } else if (given && given[0] && wcschr(given, L'(')) {
    name = wcschr(given, L'(') + 1;
    if (!name.empty() && name.back() == L')') name.pop_back();
  } else if (painter_->fileName && painter_->fileName[0]) {
    name = painter_->fileName;
    fileOnly = true;
  } else if (painter_->sourceFile && painter_->sourceFile[0]) {
    name = painter_->sourceFile;
    fileOnly = true;
  } else if (painter_->entryName && painter_->entryName[0]) {
    name = painter_->entryName;
    if (const wchar_t* open = wcschr(painter_->entryName, L'(')) {
      name = open + 1;
      if (!name.empty() && name.back() == L')') name.pop_back();
    }
  } else if (given && given[0]) {
    name = given;
  }
  if (fileOnly) {
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name = name.substr(slash + 1);
  }
  for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
  // Parentheses are dropped only from names that did not come from a file; in a file name they
  // stay, and the name check at the end decides.
  if (!fileOnly) {
    std::wstring kept;
    for (wchar_t c : name)
      if (c != L'(' && c != L')') kept += c;
    name = kept;
  }
  // Cuts at the last dot only: "a.b.c" becomes "a.b". This holds for entry names as well as for
  // files.
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  if (name.size() > 255) name.resize(255);
  // A name no element may carry gives the plain "row".
  document_->reportName = KcXmlIsName(name.c_str()) ? name : std::wstring();
}

// Prefers the template's name in lower case; without one, the painter's entry name or display name
// is shown with its case kept. The prefix is cut to 49 characters and the whole title to 256.
std::wstring GvTemplateEditor::LongTitle() const {
  std::wstring prefix = pgvFormatString(Xhtml() ? 4036 : 4034);
  if (prefix.size() > 49) prefix.resize(49);
  std::wstring name = document_ ? document_->templateName : std::wstring();
  for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
  if (name.empty() && painter_)
    name = painter_->entryName && painter_->entryName[0] ? painter_->entryName : painter_->displayName;
  std::wstring title = prefix + L" - " + name;
  if (title.size() > 256) title.resize(256);
  return title;
}

// Chooses the name as LongTitle does, but with another prefix, which is limited only by the cut of
// the whole title to 256.
std::wstring GvTemplateEditor::ShortTitle() const {
  std::wstring name = document_ ? document_->templateName : std::wstring();
  for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
  if (name.empty() && painter_)
    name = painter_->entryName && painter_->entryName[0] ? painter_->entryName : painter_->displayName;
  std::wstring title = pgvFormatString(Xhtml() ? 4037 : 4035) + L" - " + name;
  if (title.size() > 256) title.resize(256);
  return title;
}

// ---- The tree.

TemplateItem* GvTemplateEditor::ItemOf(HTREEITEM handle) const {
  if (!tree_ || !handle) return nullptr;
  TVITEMW item{};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = handle;
  // The result may be null for a valid handle too: the empty item that BeginNewItem inserts
  // carries 0 until its label is given and the tree is built again.
  if (!SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<TemplateItem*>(item.lParam);
}

// Null for a null item and for one not in the tree. The map is filled by BuildTree and emptied
// before each rebuild, so a handle must not be kept across a Refresh.
HTREEITEM GvTemplateEditor::HandleOf(TemplateItem* item) const {
  const auto found = item ? handles_.find(item) : handles_.end();
  return found == handles_.end() ? nullptr : found->second;
}

TemplateItem* GvTemplateEditor::Selected() const {
  return tree_ ? ItemOf(reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0))) : nullptr;
}

// Does nothing for null or for an item the tree doesn't show, so callers can pass a parent that
// may be missing.
void GvTemplateEditor::Select(TemplateItem* item) {
  HTREEITEM handle = HandleOf(item);
  if (tree_ && handle) {
    SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(handle));
    SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(handle));
  }
}

void GvTemplateEditor::BuildTree(HTREEITEM parent, const std::vector<std::unique_ptr<TemplateItem>>& items) {
  // Without recursion: the tree control's items are inserted level by level in order.
  std::vector<std::pair<HTREEITEM, const std::vector<std::unique_ptr<TemplateItem>>*>> pending{{parent, &items}};
  // Walks by index because push_back may move the vector's storage. A parent is inserted before
  // its children are queued, so its handle exists when their turn comes.
  for (size_t at = 0; at < pending.size(); ++at) {
    const HTREEITEM under = pending[at].first;
    for (const auto& owned : *pending[at].second) {
      TemplateItem* item = owned.get();
      TVINSERTSTRUCTW insert{};
      insert.hParent = under;
      insert.hInsertAfter = TVI_LAST;
      insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
      insert.item.pszText = const_cast<wchar_t*>(item->label.c_str());
      const int image = item->kind <= GroupHeaderStartElement ? kindImage_[item->kind] : 0;
      insert.item.iImage = insert.item.iSelectedImage = image;
      insert.item.state = item->bold ? TVIS_BOLD : 0;
      insert.item.stateMask = TVIS_BOLD;
      // The way back from the tree to the document: ItemOf and CustomDraw read this pointer. It
      // holds as long as the item lives, which is why a structural change must be followed by a
      // Refresh.
      insert.item.lParam = reinterpret_cast<LPARAM>(item);
      HTREEITEM made =
          reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
      // An item the control refuses is left out with its whole subtree, as its children would have
      // no handle to hang from.
      if (!made) continue;
      handles_[item] = made;
      if (!item->children.empty()) pending.push_back({made, &item->children});
    }
  }
}

// Builds the tree anew from the document, restores which items were collapsed and selects
// `select`, or the first top-level item for null. The item passed must still be alive. Redrawing
// is off in between, so the user sees one change instead of many.
void GvTemplateEditor::Refresh(TemplateItem* select) {
  if (!tree_) return;
  refreshing_ = true;
  SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  handles_.clear();
  // The fonts are keyed by item address, and the memory of a deleted item is reused for new ones.
  // Fonts kept across a change could be found again under an unrelated item, so all go and
  // ControlFont makes them as needed.
  for (auto& font : fonts_)
    if (font.second) DeleteObject(font.second);
  fonts_.clear();
  if (document_) {
    BuildTree(TVI_ROOT, document_->Items());
    std::vector<TemplateItem*> all;
    pgvTemplateItemsInOrder(document_->Items(), &all);
    // Gathers the collapsed items that are still in the tree and still have children; everything
    // else is expanded. Swapping the set in drops the addresses of deleted items, which are
    // compared here but not read through.
    std::set<TemplateItem*> still;
    for (TemplateItem* item : all) {
      if (item->children.empty()) continue;
      if (collapsed_.count(item)) {
        still.insert(item);
        continue;
      }
      SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(HandleOf(item)));
    }
    collapsed_.swap(still);
    TemplateItem* chosen = select ? select : document_->FirstTop();
    if (chosen) Select(chosen);
    if (!select && document_->FirstTop())
      SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(HandleOf(document_->FirstTop())));
  }
  SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(tree_, nullptr, TRUE);
  refreshing_ = false;
}

// The usual end of a change to the template: marks it modified, shows it and updates the titles.
// Null selects the first top-level item.
void GvTemplateEditor::Changed(TemplateItem* select) {
  if (document_) document_->modified = 1;
  Refresh(select);
  TitlesChanged();
}

// Takes screen coordinates, as GetCursorPos and drops give them. A point on the expand button, the
// indent or the space right of a label hits no item.
TemplateItem* GvTemplateEditor::HitItem(POINT screen) const {
  if (!tree_) return nullptr;
  TVHITTESTINFO hit{};
  hit.pt = screen;
  ScreenToClient(tree_, &hit.pt);
  SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  if (!(hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))) return nullptr;
  return ItemOf(hit.hItem);
}

bool GvTemplateEditor::ItemPoint(TemplateItem* item, POINT* at) const {
  HTREEITEM handle = HandleOf(item);
  if (!tree_ || !handle || !at) return false;
  // The item is scrolled into view first, because the control gives no rectangle for an item that
  // is not visible.
  SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(handle));
  RECT rect{};
  memcpy(&rect, &handle, sizeof handle);  // TVM_GETITEMRECT takes the item in the rectangle
  // TRUE asks for the rectangle of the label alone, so the point returned is the middle of the
  // text: with left 40 and right 100, x is 70 before the conversion to screen coordinates.
  if (!SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect))) return false;
  at->x = (rect.left + rect.right) / 2;
  at->y = (rect.top + rect.bottom) / 2;
  ClientToScreen(tree_, at);
  return true;
}

// Aims the next operation at the item itself: a dialog or an Add call then edits it instead of
// making a new node. Null clears the three positions, so the next node goes to the end of the top
// level.
void GvTemplateEditor::Target(TemplateItem* item) {
  if (!document_) return;
  document_->editItem = item;
  document_->insertParent = item ? item->parent : nullptr;
  document_->insertBefore = nullptr;
}

// Turns the target set by Target into a parent: the next node becomes its last child. It reads
// editItem and then clears it, so it has to follow a Target call and may run only once; a second
// call would aim at the top level.
void GvTemplateEditor::ParentTarget() {
  document_->insertParent = document_->editItem;
  document_->insertBefore = nullptr;
  document_->editItem = nullptr;
}

// As ParentTarget, but the next node goes before the targeted item and under the same parent.
// Clearing editItem is what makes the following call insert a node instead of replacing the item.
void GvTemplateEditor::BeforeTarget() {
  document_->insertBefore = document_->editItem;
  document_->insertParent = document_->editItem ? document_->editItem->parent : nullptr;
  document_->editItem = nullptr;
}

// Null means the document's lastError, which the failed operation left there. An empty text shows
// no box.
void GvTemplateEditor::ShowError(const wchar_t* text) {
  const std::wstring shown = text ? std::wstring(text) : document_ ? document_->lastError : std::wstring();
  if (shown.empty()) return;
  SyMessageBoxText(painter_ ? painter_->ide : nullptr, view_, caption(), shown.c_str(), MB_OK | MB_ICONERROR);
}

// ---- Notifications of the tree.

bool GvTemplateEditor::OnTreeNotify(const NMHDR* header, LRESULT* result) {
  if (!tree_ || header->hwndFrom != tree_) return false;
  *result = 0;
  switch (header->code) {
    case NM_RCLICK:
      OnRightClick(nullptr);
      *result = 1;
      return true;
    case NM_DBLCLK:
      OnDoubleClick();
      return true;
    case NM_CLICK: {
      // Only a click on the label of the item already selected renames it in place.
      POINT at{};
      GetCursorPos(&at);
      TVHITTESTINFO hit{};
      hit.pt = at;
      ScreenToClient(tree_, &hit.pt);
      SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      TemplateItem* item = (hit.flags & TVHT_ONITEMLABEL) ? ItemOf(hit.hItem) : nullptr;
      // A click that has just moved the selection is marked by selectedByMouse_ and doesn't
      // rename; it only records the selected item. A later click on the same label finds the item
      // recorded and the flag down, and starts the edit.
      const bool wasSelected = item && item == clickSelected_ && !selectedByMouse_;
      selectedByMouse_ = false;
      clickSelected_ = Selected();
      if (wasSelected && CanRenameInPlace(item)) {
        Target(item);
        BeginLabelEdit(item);
      }
      return true;
    }
    case TVN_SELCHANGEDW:
    case TVN_SELCHANGEDA: {
      const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
      // A selection made by the keyboard or by code counts as already there, so the next click on
      // its label may rename at once. Changes made by a rebuild are ignored, as they say nothing
      // about the user.
      if (!refreshing_) {
        selectedByMouse_ = change->action == TVC_BYMOUSE;
        if (!selectedByMouse_) clickSelected_ = ItemOf(change->itemNew.hItem);
      }
      return true;
    }
    case TVN_ITEMEXPANDEDW:
    case TVN_ITEMEXPANDEDA: {
      // Expanding during a rebuild must not touch collapsed_, which Refresh is reading at that
      // moment.
      if (refreshing_) return true;
      const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
      TemplateItem* item = ItemOf(change->itemNew.hItem);
      if (item) {
        if (change->action & TVE_COLLAPSE) collapsed_.insert(item);
        else collapsed_.erase(item);
      }
      return true;
    }
    case TVN_KEYDOWN:
      OnKeyDown(reinterpret_cast<const NMTVKEYDOWN*>(header)->wVKey);
      return true;
    case TVN_BEGINLABELEDITW:
    case TVN_BEGINLABELEDITA:
      // Only an edit the editor started goes on.
      *result = labelItem_ || labelNew_ ? FALSE : TRUE;
      return true;
    case TVN_ENDLABELEDITW:
      *result = EndLabelEdit(reinterpret_cast<const NMTVDISPINFOW*>(header)) ? TRUE : FALSE;
      return true;
    case NM_CUSTOMDRAW:
      *result = CustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(const_cast<NMHDR*>(header)));
      return true;
    default:
      return false;
  }
}

// Texts can be renamed in place whatever their content. Elements qualify only without attributes;
// with some, the edit command opens the attributes dialog. References, expressions and the other
// kinds have their own dialogs.
bool GvTemplateEditor::CanRenameInPlace(TemplateItem* item) const {
  if (!item) return false;
  const TemplateNodeKind kind = item->kind;
  const bool renamable = kind == RootElement || kind == DetailStartElement || kind == Element || kind == Text ||
                         kind == GroupHeaderStartElement;
  return renamable && (kind == Text || AttributeCount(item) == 0);
}

void GvTemplateEditor::OnKeyDown(UINT key) {
  if (!document_) return;
  TemplateItem* item = Selected();
  // Done even when nothing is selected, so that no target of an earlier action stays behind.
  Target(item);
  if (!item) return;
  if (key == VK_DELETE) {
    // The root element is not deleted by the key; the other kinds go through the question in
    // DeleteCommand.
    if (item->kind != RootElement) DeleteCommand();
  } else if (key == VK_F2) {
    if (CanRenameInPlace(item)) BeginLabelEdit(item);
  }
}

// Starts an edit of an existing item. labelItem_ is set first, because the begin notification is
// refused unless an edit of the editor is under way. The edit request is posted, not sent, so that
// it runs after the mouse, key or menu handling that led here has finished.
void GvTemplateEditor::BeginLabelEdit(TemplateItem* item) {
  HTREEITEM handle = HandleOf(item);
  if (!tree_ || !handle) return;
  labelItem_ = item;
  labelNew_ = false;
  SetWindowLongPtrW(tree_, GWL_STYLE, GetWindowLongPtrW(tree_, GWL_STYLE) | TVS_EDITLABELS);
  SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(handle));
  PostMessageW(tree_, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(handle));
}

void GvTemplateEditor::BeginNewItem(bool element) {
  if (!tree_ || !document_) return;
  // An empty tree item where the node goes; the node is made when the label is given.
  TVINSERTSTRUCTW insert{};
  TemplateItem* parent = document_->insertParent;
  TemplateItem* before = document_->insertBefore;
  // The item to insert before decides the parent, whatever insertParent holds.
  if (before) parent = before->parent;
  insert.hParent = parent ? HandleOf(parent) : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  // The control can insert after an item but not before one, so the previous sibling is used. With
  // A, B, C and before = B the new item follows A; before = A has no previous sibling and gives
  // TVI_FIRST.
  if (before) {
    HTREEITEM previous = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_PREVIOUS, reinterpret_cast<LPARAM>(HandleOf(before))));
    insert.hInsertAfter = previous ? previous : TVI_FIRST;
  }
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(L"");
  insert.item.iImage = insert.item.iSelectedImage = kindImage_[element ? Element : Text];
  // No template item stands behind this tree item yet. Null makes ItemOf return nothing and
  // CustomDraw leave the item in its default look.
  insert.item.lParam = 0;
  HTREEITEM made =
      reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  if (!made) return;
  // A collapsed parent would hide the new item and its edit field.
  if (insert.hParent != TVI_ROOT) SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(insert.hParent));
  labelItem_ = nullptr;
  labelNew_ = true;
  newElement_ = element;
  newHandle_ = made;
  SetWindowLongPtrW(tree_, GWL_STYLE, GetWindowLongPtrW(tree_, GWL_STYLE) | TVS_EDITLABELS);
  SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(made));
  PostMessageW(tree_, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(made));
}

// Carries out a label edit. For a new node the nulls passed to the Add calls leave the
// insertParent and insertBefore set by ParentTarget or BeforeTarget in force. For an existing item
// editItem makes the same calls change that item. The root goes through SetRootElement, and kinds
// without an in-place edit give E_NOTIMPL.
HRESULT GvTemplateEditor::NameItem(TemplateItem* item, bool element, const wchar_t* text, TemplateItem** out) {
  *out = nullptr;
  if (!item) {
    document_->editItem = nullptr;
    return element ? document_->AddElement(out, text, nullptr, nullptr)
                   : document_->AddText(out, text, nullptr, nullptr);
  }
  document_->editItem = item;
  document_->insertParent = item->parent;
  document_->insertBefore = nullptr;
  switch (item->kind) {
    case RootElement:
      document_->editItem = nullptr;
      return document_->SetRootElement(out, text);
    case DetailStartElement:
    case Element:
    case GroupHeaderStartElement:
      return document_->AddElement(out, text, nullptr, nullptr);
    case Text:
      return document_->AddText(out, text, nullptr, nullptr);
    default:
      return E_NOTIMPL;
  }
}

bool GvTemplateEditor::EndLabelEdit(const NMTVDISPINFOW* info) {
  // Switching the edit-labels style off ends an edit too (the tree tells of it again): the
  // style goes once this end is handled, and the ends it causes change nothing.
  if (ending_) return false;
  ending_ = true;
  const bool changed = FinishLabelEdit(info);
  SetWindowLongPtrW(tree_, GWL_STYLE, GetWindowLongPtrW(tree_, GWL_STYLE) & ~static_cast<LONG_PTR>(TVS_EDITLABELS));
  ending_ = false;
  return changed;
}

// Each path returns false, so the control itself never takes the typed label. On success the
// posted refresh shows the label built by the document, which may differ from the typed text.
bool GvTemplateEditor::FinishLabelEdit(const NMTVDISPINFOW* info) {
  const bool isNew = labelNew_;
  TemplateItem* item = labelItem_;
  const bool element = newElement_;
  const wchar_t* text = info->item.pszText;
  // An edit ended with its label unchanged changes nothing (and the same item may be edited
  // again at once: a second edit request ends the first).
  if (!isNew && item && text && item->label == text) return false;
  // The state was copied into locals above and is cleared before any work, because a further edit
  // started below sets these members again.
  labelNew_ = false;
  labelItem_ = nullptr;
  // Only an edit the editor started changes the template.
  if (!document_ || (!isNew && !item)) return false;
  // A null text means the edit was cancelled; an emptied label is treated the same way. An
  // existing item stays as it was, and a new one disappears, as no node was made for it.
  if (!text || !text[0]) {
    if (isNew) {
      // The new item goes; the place it was to go is selected.
      refreshing_ = true;
      SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(newHandle_));
      refreshing_ = false;
      Select(document_->insertBefore ? document_->insertBefore : document_->insertParent);
    }
    return false;
  }
  TemplateItem* made = nullptr;
  const HRESULT status = NameItem(isNew ? nullptr : item, element, text, &made);
  document_->ReleaseCheck();
  if (SUCCEEDED(status)) {
    document_->modified = 1;
    // Kept until the posted command arrives. Rebuilding at once would delete the tree item whose
    // edit the control is still ending.
    pendingSelect_ = made;
    PostMessageW(view_, WM_COMMAND, kRefreshCommand, 0);
    TitlesChanged();
    return false;
  }
  // Kinds that can't be renamed this way end the edit without a message.
  if (status == E_NOTIMPL) return false;
  ShowError();
  if (isNew) {
    refreshing_ = true;
    SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(newHandle_));
    refreshing_ = false;
    BeginNewItem(element);
  } else if (item) {
    BeginLabelEdit(item);
  }
  return false;
}

LRESULT GvTemplateEditor::CustomDraw(NMTVCUSTOMDRAW* draw) {
  // Asks for a call for each item; without this answer the control would not report the item stage
  // below.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  auto* item = reinterpret_cast<TemplateItem*>(draw->nmcd.lItemlParam);
  if (!item) return CDRF_DODEFAULT;
  const bool selected = (draw->nmcd.uItemState & CDIS_SELECTED) != 0;
  // A selected item keeps the system's highlight colours, since dark text on the highlight would
  // be hard to read.
  if (!selected) draw->clrText = KindColour(item->kind);
  if (Xhtml()) {
    // The control draws with this font after the function returns, so the font must outlive the
    // call; that is why ControlFont keeps it in fonts_. CDRF_NEWFONT tells the control that the
    // font in the context was changed.
    if (HFONT font = ControlFont(item)) {
      SelectObject(draw->nmcd.hdc, font);
      return CDRF_NEWFONT;
    }
  }
  return CDRF_DODEFAULT;
}

// Finds the font in which an XHTML item is shown: that of the column or button control its
// element's "name" attribute names. For a Text item the parent element is asked. Null, meaning the
// tree's own font, comes back for other kinds, a missing name or control, and a control without a
// font.
HFONT GvTemplateEditor::ControlFont(TemplateItem* item) {
  if (!painter_ || !painter_->canvas || !document_) return nullptr;
  IKcXmlNode* element = nullptr;
  if (item->kind == Element) element = item->node;
  else if (item->kind == Text && item->parent) element = item->parent->node;
  if (!element) return nullptr;
  if (item->kind == Element) {
    // The element's own value must not name a control.
    const std::wstring value = AttributeValue(element, L"value");
    int kind = 0;
    if (value.empty() || document_->FindControlByName(value.c_str(), &kind)) return nullptr;
  }
  const std::wstring name = AttributeValue(element, L"name");
  int kind = 0;
  KXDrawGob* gob = name.empty() ? nullptr : document_->FindControlByName(name.c_str(), &kind);
  if (!gob || (kind != GV_KIND_COLUMN && kind != GV_KIND_BUTTON)) return nullptr;
  // For a column the last control of its group is asked for the font when the canvas has one;
  // otherwise the column itself is used.
  if (kind == GV_KIND_COLUMN)
    if (KXDrawGob* last = kxDrawGetGroupLast(painter_->canvas, gob)) gob = last;
  KXDrawAttribute* attribute = kxDrawGetTextFont(painter_->canvas, gob);
  // The canvas can answer with -1 as well as null; neither is an attribute to read from.
  if (!attribute || attribute == reinterpret_cast<KXDrawAttribute*>(-1)) return nullptr;
  KXDrawFontInfo info{};
  kxDrawGetFont(painter_->canvas, attribute, &info);
  if (!info.face[0]) return nullptr;
  // Starts from the tree's font and replaces face, character set and pitch, so size and weight
  // stay those of the tree and the rows keep their height.
  LOGFONTW font{};
  HFONT base = reinterpret_cast<HFONT>(SendMessageW(tree_, WM_GETFONT, 0, 0));
  if (!base) base = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  GetObjectW(base, sizeof font, &font);
  wcsncpy(font.lfFaceName, info.face, LF_FACESIZE - 1);
  font.lfCharSet = info.charSet;
  font.lfPitchAndFamily = static_cast<BYTE>(info.pitch | info.family);
  // One font is kept for each item. An earlier one for the same item is deleted here, the others
  // in Refresh or the destructor.
  HFONT& kept = fonts_[item];
  if (kept) DeleteObject(kept);
  kept = CreateFontIndirectW(&font);
  return kept;
}

// ---- Mouse.

void GvTemplateEditor::OnRightClick(const POINT* given) {
  if (!document_) return;
  POINT at{};
  // A null point means the cursor's place, as for the tree's own right click.
  if (given) at = *given;
  else GetCursorPos(&at);
  TemplateItem* item = HitItem(at);
  if (item) Select(item);
  // Building the menu also sets the target to the item, which the chosen command then works on. A
  // click beside the items clears the target and gives the menu of the template as a whole.
  HMENU menu = BuildMenu(item);
  HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
  UINT chosen = popup ? KcMenuTrackPopup(popup, TPM_RIGHTBUTTON, at.x, at.y, view_) : 0;
  // Repaints the view where the menu covered it, before a command opens a dialog and blocks
  // further painting here.
  if (chosen) UpdateWindow(view_);
  if (menu) KcMenuDestroy(menu);
  if (chosen) Command(chosen);
}

void GvTemplateEditor::OnDoubleClick() {
  if (!document_) return;
  POINT at{};
  GetCursorPos(&at);
  TemplateItem* item = HitItem(at);
  if (!item) return;
  Select(item);
  Target(item);
  // Kinds with a dialog for their content are done here. What is left are the declaration and
  // document type, which open dialogs in XML only, and plain texts, which are edited in place.
  if (EditNode(item)) return;
  const bool xml = !Xhtml();
  if (item->kind == XmlDeclaration && xml) RunDialog(pgvXmlDeclarationDialog);
  else if (item->kind == DocumentType && xml) RunDialog(pgvDocumentTypeDialog);
  else if (item->kind == Text) BeginLabelEdit(item);
}

// True means the kind is dealt with, even if nothing opened: comments and processing instructions
// have no dialog in XHTML but still return true. Otherwise command 3282 would go on to edit their
// labels in place.
bool GvTemplateEditor::EditNode(TemplateItem* item) {
  switch (item->kind) {
    case ColumnReference:
    case ComputeReference:
    case ReportReference:
    case TextControlReference:
      RunDialog(pgvControlReferenceDialog);
      return true;
    case Expression:
      ExpressionCommand();
      return true;
    case CDataSection:
      RunDialog(pgvCDataSectionDialog);
      return true;
    case Comment:
      if (!Xhtml()) RunDialog(pgvCommentDialog);
      return true;
    case ProcessingInstruction:
      if (!Xhtml()) RunDialog(pgvProcessingInstructionDialog);
      return true;
    default:
      return false;
  }
}

// ---- Menus.

HMENU GvTemplateEditor::BuildMenu(TemplateItem* item) {
  if (!document_) return nullptr;
  const bool xml = !Xhtml();
  // The menu depends on the item's kind. XHTML falls back to 4085, the template menu, for the
  // declaration, document type, comments and processing instructions, which it does not edit.
  int resource = xml ? 3193 : 4085;
  if (item) {
    switch (item->kind) {
      case XmlDeclaration:
        resource = xml ? 3194 : 4085;
        break;
      case DocumentType:
        resource = xml ? 3195 : 4085;
        break;
      case RootElement:
        resource = xml ? 3190 : 4082;
        break;
      case DetailStartElement:
      case Element:
      case GroupHeaderStartElement:
        resource = xml ? 3192 : 4084;
        break;
      case Comment:
      case ProcessingInstruction:
        resource = xml ? 3191 : 4085;
        break;
      default:
        resource = xml ? 3191 : 4083;
    }
    Target(item);
  } else {
    Target(nullptr);
  }
  HMENU menu = LoadMenuW(kxgvd::Module(), MAKEINTRESOURCEW(resource));
  if (!menu) return nullptr;
  const auto gray = [menu](UINT id, bool off) {
    EnableMenuItem(menu, id, MF_BYCOMMAND | (off ? MF_GRAYED : MF_ENABLED));
  };
  const auto check = [menu](UINT id) { CheckMenuItem(menu, id, MF_BYCOMMAND | MF_CHECKED); };
  const bool templateMenu = !item || (!xml && (item->kind == XmlDeclaration || item->kind == DocumentType ||
                                               item->kind == Comment || item->kind == ProcessingInstruction));
  if (templateMenu) {
    // This menu has one entry that depends on state: deleting the template is grayed while it has
    // no name, in which case DeleteTemplateCommand would do nothing.
    gray(xml ? 3259 : 4091, document_->templateName.empty());
    return menu;
  }
  const TemplateNodeKind kind = item->kind;
  const bool textChild = pgvTemplateHasTextChild(item);
  const bool textSibling = pgvTemplateHasTextSibling(document_, item);
  // A document has at most one XML declaration and one document type, so the entries that insert
  // them are grayed once one exists. Both can stand only at the top level, so no deeper search is
  // needed.
  bool declaration = false, doctype = false;
  for (const auto& top : document_->Items()) {
    declaration = declaration || top->kind == XmlDeclaration;
    doctype = doctype || top->kind == DocumentType;
  }
  if (xml) {
    // 3269 to 3271 add a control reference, an expression or a text as a child, and 3277 to 3279
    // insert the same before the item. Graying them keeps an element to one text-like child, since
    // adjacent texts would run together when the template is read again.
    const auto childTexts = [&](bool off) {
      for (UINT id : {3269u, 3270u, 3271u}) gray(id, off);
    };
    const auto beforeTexts = [&](bool off) {
      for (UINT id : {3277u, 3278u, 3279u}) gray(id, off);
    };
    switch (kind) {
      case RootElement:
        gray(3263, declaration);
        gray(3275, doctype);
        childTexts(textChild);
        break;
      case DetailStartElement:
        check(3281);
        childTexts(textChild);
        beforeTexts(textSibling);
        // The detail start can't also be a group header; its own mark has to be taken off first.
        gray(3284, true);
        break;
      case Element:
      case GroupHeaderStartElement: {
        childTexts(textChild);
        beforeTexts(textSibling);
        const bool composite = painter_ && painter_->style == 5;
        if (kind == GroupHeaderStartElement) {
          check(3284);
          gray(3281, true);
        } else {
          gray(3281, composite);
          const GvDataDefinition* data = painter_ && painter_->layout ? painter_->layout->data : nullptr;
          const bool groups = data && data->levelCount > 0 && data->levels;
          // A group header is offered while fewer than levelCount - 1 exist and the item lies
          // outside the detail. With levelCount 3 two headers fit: counts 0 and 1 pass, 2 does
          // not. With levelCount 1 none is offered.
          gray(3284, !(groups && document_->groupHeaderCount < data->levelCount - 1 &&
                       pgvTemplateIsOutsideDetail(document_, item)));
        }
        break;
      }
      case CDataSection:
      case Comment:
      case ProcessingInstruction:
        if (!item->parent) {
          // At the top level all five entries are off, not just the text ones: XML allows neither
          // text nor CDATA outside the root element, nor a second element beside it.
          for (UINT id = 3276; id <= 3280; ++id) gray(id, true);
        } else {
          beforeTexts(textSibling);
        }
        break;
      case DocumentType:
        gray(3263, declaration);
        break;
      case XmlDeclaration:
        break;
      default:
        // The remaining kinds are themselves text-like, so no further text may be put before them.
        beforeTexts(true);
    }
  } else {
    // The same rules with the XHTML ids: 4097 to 4099 are the child texts and 4102 to 4104 the
    // texts before the item, as the table in Command maps them.
    switch (kind) {
      case RootElement:
        for (UINT id : {4097u, 4098u, 4099u}) gray(id, textChild);
        break;
      case DetailStartElement:
      case Element:
      case GroupHeaderStartElement:
        for (UINT id : {4097u, 4098u, 4099u}) gray(id, textChild);
        for (UINT id : {4102u, 4103u, 4104u}) gray(id, textSibling);
        break;
      case CDataSection:
        if (!item->parent) {
          for (UINT id = 4101; id <= 4105; ++id) gray(id, true);
        } else {
          for (UINT id : {4102u, 4103u, 4104u}) gray(id, textSibling);
        }
        break;
      default:
        for (UINT id : {4102u, 4103u, 4104u}) gray(id, true);
    }
  }
  return menu;
}

// Flattens the first popup of the menu into a list, in display order. The lines of a submenu
// follow the line that opens it with a depth one higher. Separators are left out, and a line that
// opens a submenu has id 0 since it can't be chosen.
std::vector<GvTemplateMenuLine> GvTemplateEditor::MenuLines(HMENU menu) {
  std::vector<GvTemplateMenuLine> lines;
  std::vector<std::pair<HMENU, int>> stack;
  HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
  // A lambda can't name itself, so it is passed to itself as the last argument in order to
  // recurse.
  const auto walk = [&lines](HMENU of, int depth, auto& self) -> void {
    const int count = GetMenuItemCount(of);
    for (int i = 0; i < count; ++i) {
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      wchar_t text[256] = L"";
      info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
      info.dwTypeData = text;
      info.cch = 255;
      if (!GetMenuItemInfoW(of, static_cast<UINT>(i), TRUE, &info)) continue;
      if (info.fType & MFT_SEPARATOR) continue;
      lines.push_back({info.hSubMenu ? 0u : info.wID, text, (info.fState & MFS_GRAYED) != 0,
                       (info.fState & MFS_CHECKED) != 0, depth});
      if (info.hSubMenu) self(info.hSubMenu, depth + 1, self);
    }
  };
  if (popup) walk(popup, 0, walk);
  return lines;
}

// ---- Commands.

void GvTemplateEditor::RunDialog(INT_PTR (*dialog)(GvTemplateDialogHost*)) {
  if (!document_) return;
  host_.document = document_;
  host_.owner = view_;
  // The dialog reads its target from the document through the host. The answer 1 means the
  // template changed, and the item to select is then what editItem holds.
  const INT_PTR answer = dialog(&host_);
  document_->ReleaseCheck();
  if (answer == 1) {
    Changed(document_->editItem);
  } else {
    // The selection is read from the old tree before Refresh empties it, as the argument is
    // evaluated first.
    Refresh(Selected());
  }
}

void GvTemplateEditor::ExpressionCommand() {
  if (!document_ || !painter_) return;
  TemplateItem* edited = document_->editItem;
  // The dialog opens with the old text only when an Expression is being edited. For a new node
  // editItem is null and it starts empty.
  const std::wstring before = edited && edited->kind == Expression ? ValueOf(edited->node) : std::wstring();
  // The text comes from the painter's pool because the dialog may hand back another text through
  // the same pointer; what is there at the end is freed to that pool.
  wchar_t* text = before.empty() ? nullptr : KcPoolStrDup(painter_->pool, before.c_str(), painter_->subPool);
  GvExpressionCheck* check = pgvTakeExpressionCheck(painter_);
  const int answer = pgvRunExpressionDialog(painter_, view_, check, &text, -5, nullptr, nullptr, nullptr);
  // Given back before AddText, since the document takes the painter's check itself when it
  // classifies the new text.
  if (check) pgvGiveBackExpressionCheck(painter_, check);
  if (answer == 1 && text && text[0]) {
    TemplateItem* made = nullptr;
    const HRESULT status = document_->AddText(&made, text, nullptr, nullptr);
    document_->ReleaseCheck();
    if (SUCCEEDED(status)) {
      document_->editItem = made;
      Changed(made);
    } else {
      ShowError();
    }
  }
  if (text) KcPoolFree(painter_->pool, text);
}

void GvTemplateEditor::DeleteCommand() {
  TemplateItem* item = document_ ? document_->editItem : nullptr;
  if (!item) return;
  if (pgvMessageBox(painter_, view_, MB_YESNO | MB_ICONQUESTION, GV_TEMPLATE_REMOVE_QUERY) != IDYES) return;
  // The parent is read before the item is deleted and is selected afterwards. For a top-level item
  // it is null, which selects the first item.
  TemplateItem* next = item->parent;
  document_->DeleteItem(item, false);
  document_->editItem = nullptr;
  // The address serves only as a key here and is not read through. It has to go: the item's memory
  // is reused, and a new item at the same address would appear collapsed.
  collapsed_.erase(item);
  Changed(next);
}

// With `full` the default template is built, otherwise an empty new one. An unsaved template is
// offered for saving first, and a cancelled question leaves everything as it is. E_NOTIMPL ends
// without a message.
void GvTemplateEditor::NewCommand(bool full) {
  if (!document_) return;
  if (!document_->modified || SavePrompt()) {
    const HRESULT status = full ? pgvBuildDefaultTemplate(document_) : pgvNewTemplate(document_);
    document_->ReleaseCheck();
    if (FAILED(status) && status != E_NOTIMPL) ShowError();
    Refresh();
  }
  TitlesChanged();
}

void GvTemplateEditor::OpenCommand() {
  if (!document_) return;
  if (document_->modified && !SavePrompt()) return;
  host_.document = document_;
  pgvOpenTemplateDialog(&host_);
  document_->ReleaseCheck();
  Refresh();
  TitlesChanged();
}

void GvTemplateEditor::SaveCommand(bool as) {
  if (!document_) return;
  // A named template is stored again under its name; one without a name goes to the save dialog
  // even for a plain save.
  if (!as && !document_->templateName.empty()) {
    const HRESULT status = pgvSaveTemplate(document_, document_->templateName.c_str(), nullptr);
    document_->ReleaseCheck();
    if (FAILED(status)) ShowError();
  } else {
    host_.document = document_;
    pgvSaveTemplateDialog(&host_);
    document_->ReleaseCheck();
  }
  if (painter_) painter_->modified = 1;
  Refresh(Selected());
  TitlesChanged();
}

void GvTemplateEditor::DeleteTemplateCommand() {
  if (!document_ || document_->templateName.empty()) return;
  const HRESULT status = pgvDeleteTemplate(document_, nullptr, true);
  document_->ReleaseCheck();
  if (FAILED(status)) ShowError();
  if (painter_) painter_->modified = 1;
  Refresh();
  TitlesChanged();
}

// Returns true when the id belongs to the editor, even if the command found nothing to do, so the
// caller can pass other ids on. Most commands act on the target left by Target, usually set when
// the menu was built.
bool GvTemplateEditor::Command(UINT id) {
  if (id == kRefreshCommand) {
    TemplateItem* select = pendingSelect_;
    // Cleared before the rebuild, so that a later refresh can't select an item that has been
    // deleted since.
    pendingSelect_ = nullptr;
    Refresh(select);
    return true;
  }
  if (!document_) return false;
  // The XHTML editor's ids as the XML editor's.
  UINT as = id;
  // XHTML ids are translated so that one switch serves both editors: 4097 becomes 3269. An id not
  // in the table leaves `as` at 0, which matches no case, so commands of the XML editor alone,
  // such as 3261, can't be reached from XHTML.
  if (Xhtml()) {
    static const struct {
      UINT xhtml, xml;
    } kSame[] = {{4087, 3255}, {4088, 3256}, {4089, 3257}, {4090, 3258}, {4091, 3259}, {4092, 3266}, {4093, 3267},
                 {4096, 3268}, {4097, 3269}, {4098, 3270}, {4099, 3271}, {4100, 3272}, {4101, 3276}, {4102, 3277},
                 {4103, 3278}, {4104, 3279}, {4105, 3280}, {4106, 3282}, {4107, 3283}, {4094, 4094}, {4095, 4095}};
    as = 0;
    for (const auto& pair : kSame)
      if (pair.xhtml == id) as = pair.xml;
  } else if (id < 3254 || (id > 3284 && id != 3326)) {
    return false;
  }
  TemplateItem* edit = document_->editItem;
  switch (as) {
    case 3254:
      NewCommand(false);
      return true;
    case 3255:
      NewCommand(true);
      return true;
    case 3256:
      OpenCommand();
      return true;
    case 3257:
      SaveCommand(false);
      return true;
    case 3258:
      SaveCommand(true);
      return true;
    case 3259:
      DeleteTemplateCommand();
      return true;
    case 3261:
      RunDialog(pgvXmlDeclarationDialog);
      return true;
    case 3262:
      RunDialog(pgvDocumentTypeDialog);
      return true;
    case 3263:
      BeforeTarget();
      RunDialog(pgvXmlDeclarationDialog);
      return true;
    case 3264:
      BeforeTarget();
      RunDialog(pgvCommentDialog);
      return true;
    case 3265:
      BeforeTarget();
      RunDialog(pgvProcessingInstructionDialog);
      return true;
    case 3266:
      // An element without attributes shows just its name, so it is edited in place; with
      // attributes the dialog is needed to reach them all.
      if (edit && AttributeCount(edit) == 0) BeginLabelEdit(edit);
      else RunDialog(pgvElementAttributesDialog);
      return true;
    case 3267:
      RunDialog(pgvElementAttributesDialog);
      return true;
    case 3275:
      BeforeTarget();
      RunDialog(pgvDocumentTypeDialog);
      return true;
    case 3281:
      if (!edit || !IsElement(edit->kind)) return true;
      if (edit->kind == DetailStartElement) document_->ClearDetailStart(edit);
      else if (FAILED(document_->SetDetailStart(edit))) ShowError();
      // Where a group header may stand depends on the detail start, so all header marks are
      // dropped whenever it is set or cleared, and the user places them anew.
      document_->ClearAllGroupHeaderStarts();
      Changed(edit);
      return true;
    case 3282:
      if (edit && !EditNode(edit)) BeginLabelEdit(edit);
      return true;
    case 3283:
      DeleteCommand();
      return true;
    case 3284:
      if (!edit || !IsElement(edit->kind) || edit->kind == RootElement) return true;
      if (edit->kind == GroupHeaderStartElement) document_->ClearGroupHeaderStart(edit);
      else document_->SetGroupHeaderStart(edit);
      Changed(edit);
      return true;
    case 3326:
      RunDialog(pgvSchemaOptionsDialog);
      return true;
    case 4094:
      RunDialog(pgvStyleDeclarationsDialog);
      return true;
    case 4095:
      RunDialog(pgvEventHandlersDialog);
      return true;
    default:
      break;
  }
  // Add Child (3268-3274) and Insert Before (3276-3280).
  if (as >= 3268 && as <= 3280) {
    // The two ranges have the same order eight ids apart, so one switch serves both: 3277 less 8
    // is 3269, the control reference. 3275 doesn't come here, as the switch above has handled it.
    // The target must be turned before the dialog or edit starts, because that is where they read
    // it.
    const bool child = as <= 3274;
    if (child) ParentTarget();
    else BeforeTarget();
    switch (child ? as : as - 8) {
      case 3268:
        BeginNewItem(true);
        break;
      case 3269:
        RunDialog(pgvControlReferenceDialog);
        break;
      case 3270:
        ExpressionCommand();
        break;
      case 3271:
        BeginNewItem(false);
        break;
      case 3272:
        RunDialog(pgvCDataSectionDialog);
        break;
      case 3273:
        RunDialog(pgvCommentDialog);
        break;
      case 3274:
        RunDialog(pgvProcessingInstructionDialog);
        break;
      default:
        break;
    }
    return true;
  }
  return false;
}

// ---- Drops.

HRESULT GvTemplateEditor::Drop(uint32_t format, void* data, int x, int y) {
  if (!document_ || !painter_) {
    MessageBeep(0);
    return S_FALSE;
  }
  // Positions left by an earlier command must not decide where a dropped name goes.
  document_->editItem = document_->insertParent = document_->insertBefore = nullptr;
  TemplateItem* hit = HitItem(POINT{x, y});
  IKcXmlNode* attribute = nullptr;
  const auto release = [&attribute]() {
    if (attribute) attribute->Release();
    attribute = nullptr;
  };
  bool target = false;
  if (hit && IsElement(hit->kind)) {
    const int count = AttributeCount(hit);
    // Stops at the first attribute that can take the value and keeps its reference in `attribute`
    // until release() is called. If there is none, the element takes the name as a text child,
    // provided it has no text-like child yet.
    for (int i = 0; i < count && !attribute; ++i) {
      IKcXmlNode* each = nullptr;
      if (FAILED(hit->node->GetAttributeItem(i, &each)) || !each) continue;
      // An attribute without a value, or with one of a single character, takes the value.
      if (Trimmed(ValueOf(each)).size() <= 1) attribute = each;
      else each->Release();
    }
    if (attribute) {
      Target(hit);
      target = true;
    } else if (!pgvTemplateHasTextChild(hit)) {
      document_->insertParent = hit;
      target = true;
    }
  }
  std::wstring value;
  if (format == GV_TEMPLATE_DROP_CONTROL) {
    const GvControlRecord* record = RecordOf(painter_, data);
    // The main control itself can't be dropped, nor a control without a name. Kinds not listed
    // below leave the value empty, which ends in the beep.
    if (record && record->name && record->name[0] && data != painter_->mainControl) {
      const int kind = record->kind;
      if (kind == GV_KIND_TEXT || kind == GV_KIND_COLUMN || kind == GV_KIND_COMPUTE) value = record->name;
      if (kind == GV_KIND_REPORT) {
        value = record->name;
        // A nested report never fills an attribute.
        release();
        document_->editItem = nullptr;
        // The target is worked out again without the attribute: the hit element must be free to
        // take a text child.
        target = hit && IsElement(hit->kind) && !pgvTemplateHasTextChild(hit);
        document_->insertParent = target ? hit : nullptr;
      }
    }
  } else if (format == GV_TEMPLATE_DROP_COLUMN && data) {
    // The data is a column number counted from 1, so columns[number - 1] is read and 0 or a number
    // above columnCount is refused. A column "city" is written as "~tcity" into an attribute but
    // as "city" into a text.
    const int number = *static_cast<const int16_t*>(data);
    const GvDataDefinition* definition = painter_->layout ? painter_->layout->data : nullptr;
    if (definition && definition->columns && number >= 1 && number <= definition->columnCount &&
        definition->columns[number - 1].name)
      value = std::wstring(attribute ? L"~t" : L"") + definition->columns[number - 1].name;
  }
  if (!target || value.empty()) {
    release();
    document_->editItem = document_->insertParent = nullptr;
    MessageBeep(0);
    return S_FALSE;
  }
  TemplateItem* made = nullptr;
  HRESULT status = S_OK;
  if (attribute) {
    SetValueOf(attribute, value);
    release();
    // The node was changed in place, so the label and the controls found for the attributes are
    // worked out again; ControlRenamed and RemoveStaleReferences depend on those.
    document_->Relabel(hit);
    made = hit;
  } else {
    status = document_->AddText(&made, value.c_str(), document_->insertParent, nullptr);
  }
  document_->ReleaseCheck();
  if (FAILED(status)) {
    ShowError();
    return status;
  }
  document_->editItem = made;
  Changed(made);
  if (tree_) SetFocus(tree_);
  return S_OK;
}

// ---- Keeping in step with the report.

void GvTemplateEditor::ControlRenamed(void* gob) {
  if (!document_ || !gob) return;
  // The record already holds the new name. The old one is not passed in: it is read from the first
  // reference found below, and without any reference there is no old name to replace elsewhere.
  const GvControlRecord* record = RecordOf(painter_, gob);
  const std::wstring now = record && record->name ? record->name : L"";
  previousControlName_.clear();
  bool captured = false;
  std::vector<TemplateItem*> all;
  pgvTemplateItemsInOrder(document_->Items(), &all);
  TemplateItem* last = nullptr;
  // Items are replaced in place (the same record keeps its place), so the walk's list stays good.
  for (TemplateItem* item : all) {
    if (IsElement(item->kind)) {
      bool changed = false;
      // attributeGobs runs parallel to the element's attributes, so its index is also the
      // attribute's index. The match is by control and not by name, which finds the reference
      // although the control no longer has the name written there.
      for (size_t i = 0; i < item->attributeGobs.size(); ++i) {
        if (item->attributeGobs[i] != gob) continue;
        IKcXmlNode* attribute = nullptr;
        if (FAILED(item->node->GetAttributeItem(static_cast<int>(i), &attribute)) || !attribute) continue;
        if (!captured) {
          previousControlName_ = ValueOf(attribute);
          captured = true;
        }
        SetValueOf(attribute, now);
        attribute->Release();
        changed = true;
      }
      if (changed) {
        document_->Relabel(item);
        document_->modified = 1;
        last = item;
      }
    } else if (item->kind >= ColumnReference && item->kind <= TextControlReference && item->gob == gob) {
      if (!captured) {
        previousControlName_ = ValueOf(item->node);
        captured = true;
      }
      // With editItem set, AddText replaces the text of this item and classifies it again under
      // the new name.
      document_->editItem = item;
      document_->insertParent = item->parent;
      document_->insertBefore = nullptr;
      TemplateItem* made = nullptr;
      const HRESULT status = document_->AddText(&made, now.c_str(), nullptr, nullptr);
      document_->editItem = nullptr;
      if (FAILED(status)) {
        document_->ReleaseCheck();
        ShowError();
        Refresh(last);
        return;
      }
      document_->modified = 1;
      last = made;
    }
  }
  document_->ReleaseCheck();
  if (last) Refresh(last);
  // Stops when nothing referred to the control or the name is unchanged; the stored templates are
  // then not opened.
  if (!captured || previousControlName_ == now) {
    TitlesChanged();
    return;
  }
  if (Xhtml()) {
    bool mapped = false;
    // Renames in a row are joined into one entry: city to town gives (city, town), and town to
    // place then changes it to (city, place). The first name stays on the left.
    for (auto& entry : renameMap_)
      if (entry.second == previousControlName_) {
        entry.second = now;
        mapped = true;
      }
    if (!mapped) renameMap_.push_back({previousControlName_, now});
  }
  RewriteStoredTemplates(previousControlName_, now);
  TitlesChanged();
}

std::wstring GvTemplateEditor::RenameMapText() const {
  std::wstring text;
  for (const auto& entry : renameMap_) text += entry.first + L"=" + entry.second + L"\n";
  return text;
}

// Puts the new name into the stored templates other than the one open here, whose items were
// already changed in memory. Only values equal to the whole old name are replaced: "city" changes,
// an expression such as "upper(city)" does not.
void GvTemplateEditor::RewriteStoredTemplates(const std::wstring& from, const std::wstring& to) {
  IGV_DataTemplateList* list = pgvTemplateList(document_, false);
  auto* at = list ? static_cast<IGV_DataTemplateEntry*>(list->GetFirstTemplate()) : nullptr;
  // The counter bounds the walk, so a list that led back into itself could not hold the program
  // here forever.
  for (int guard = 0; at && guard < 100000; ++guard) {
    // The next entry is fetched before the current one is worked on and its text replaced.
    IGV_DataTemplateEntry* next = nullptr;
    if (FAILED(at->GetNext(&next))) next = nullptr;
    if (pgvTemplateText(at->GetName()) != document_->templateName) {
      // The stored text read into a document of its own, its names changed and written back
      // in the stored form (line breaks inside values as references).
      GvTemplateDocument other(nullptr, kind_);
      if (!other.Service()) {
        ShowError(pgvTemplateMessage(GV_TEMPLATE_ERROR_SERVICE));
        return;
      }
      if (SUCCEEDED(pgvParseTemplate(&other, at)) && other.Document()) {
        IKcXmlNode* root = nullptr;
        if (other.Document()->GetDocumentElement(&root) == S_OK && root) {
          bool changed = false;
          // Each node on the stack holds one reference, released after its visit; the root's comes
          // from GetDocumentElement.
          std::vector<IKcXmlNode*> stack{root};
          while (!stack.empty()) {
            IKcXmlNode* node = stack.back();
            stack.pop_back();
            int type = 0;
            node->GetNodeType(&type);
            if (type == KC_XML_ELEMENT) {
              int count = 0;
              node->GetAttributeCount(&count);
              for (int i = 0; i < count; ++i) {
                IKcXmlNode* attribute = nullptr;
                if (FAILED(node->GetAttributeItem(i, &attribute)) || !attribute) continue;
                if (ValueOf(attribute) == from) {
                  SetValueOf(attribute, to);
                  changed = true;
                }
                attribute->Release();
              }
              std::vector<IKcXmlNode*> children;
              IKcXmlNode* child = nullptr;
              node->GetFirstChild(&child);
              while (child) {
                children.push_back(child);
                IKcXmlNode* following = nullptr;
                child->GetNextSibling(&following);
                child = following;
              }
              // Pushed in reverse, so that the first child is popped first and nodes are visited
              // in document order.
              for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
            } else if (type == KC_XML_TEXT && ValueOf(node) == from) {
              SetValueOf(node, to);
              changed = true;
            }
            node->Release();
          }
          // A template without the old name is not written back, so its stored text stays exactly
          // as it was.
          if (changed) {
            std::wstring text, declared;
            bool hasDeclared = false;
            if (SUCCEEDED(pgvSerializeTemplate(&other, &text, &declared, &hasDeclared))) {
              IKcString* stored = pgvTemplateString(text.c_str());
              at->SetText(stored);
              if (stored) stored->Release();
            }
          }
        }
      }
    }
    at = next;
  }
}

// The XHTML template follows the engine's rendering of the report, so it is built again from that;
// the XML template merely loses the references to controls that are gone.
void GvTemplateEditor::ControlsChanged() {
  if (Xhtml()) Regenerate();
  else RemoveStaleReferences();
}

void GvTemplateEditor::RemoveStaleReferences() {
  if (!document_) return;
  std::vector<TemplateItem*> all;
  pgvTemplateItemsInOrder(document_->Items(), &all);
  std::vector<TemplateItem*> stale;
  bool changed = false;
  for (TemplateItem* item : all) {
    if (IsElement(item->kind)) {
      bool emptied = false;
      for (size_t i = 0; i < item->attributeGobs.size(); ++i) {
        // Only attributes that named a control before are tested; an ordinary value that names
        // none is no stale reference and stays.
        if (!item->attributeGobs[i]) continue;
        IKcXmlNode* attribute = nullptr;
        if (FAILED(item->node->GetAttributeItem(static_cast<int>(i), &attribute)) || !attribute) continue;
        int kind = 0;
        if (!document_->FindControlByName(ValueOf(attribute).c_str(), &kind)) {
          // The value is emptied but the attribute kept, so the element keeps its shape and Drop
          // can fill the attribute again.
          SetValueOf(attribute, L"");
          item->attributeGobs[i] = nullptr;
          emptied = true;
        }
        attribute->Release();
      }
      if (emptied) {
        document_->Relabel(item);
        changed = true;
      }
    } else if (item->kind >= ColumnReference && item->kind <= TextControlReference) {
      int kind = 0;
      // Only collected here: deleting at once would free items that the list still holds.
      if (!document_->FindControlByName(ValueOf(item->node).c_str(), &kind)) stale.push_back(item);
    }
  }
  // Removed last first, so that no removal frees an item still to be removed.
  for (auto it = stale.rbegin(); it != stale.rend(); ++it) {
    collapsed_.erase(*it);
    document_->DeleteItem(*it, false);
    changed = true;
  }
  document_->editItem = nullptr;
  if (changed) Changed(nullptr);
}

void GvTemplateEditor::Regenerate() {
  if (!document_ || !document_->Document()) return;
  std::vector<TemplateItem*> all;
  pgvTemplateItemsInOrder(document_->Items(), &all);
  // Taken before anything changes. It is compared with the nodes of the new rendering to tell
  // whether controls came or went.
  const size_t items = all.size();
  if (FAILED(pgvLoadReferenceDocument(document_)) || !document_->referenceDocument) return;
  IKcXmlNode* element = nullptr;
  if (document_->referenceDocument->GetDocumentElement(&element) != S_OK || !element) return;
  IKcXmlDocument* dom = document_->Document();
  IKcXmlNode* copy = nullptr;
  // Imported deep into the template's own document, because a node of another document can't be
  // appended there.
  HRESULT status = dom->ImportNode(element, 1, &copy);
  element->Release();
  if (FAILED(status) || !copy) return;
  if (FAILED(pgvStripReferenceCopy(copy))) {
    copy->Release();
    return;
  }
  // The kept elements, texts and CDATA sections of the copy.
  size_t kept = 0;
  {
    std::vector<IKcXmlNode*> stack{copy};
    // The walk releases each node it takes off the stack, the copy included, so the copy gets an
    // extra reference to survive it.
    copy->AddRef();
    while (!stack.empty()) {
      IKcXmlNode* node = stack.back();
      stack.pop_back();
      int type = 0;
      node->GetNodeType(&type);
      if (type == KC_XML_ELEMENT || type == KC_XML_TEXT || type == KC_XML_CDATA) ++kept;
      IKcXmlNode* child = nullptr;
      if (type == KC_XML_ELEMENT) node->GetFirstChild(&child);
      while (child) {
        stack.push_back(child);
        IKcXmlNode* following = nullptr;
        child->GetNextSibling(&following);
        child = following;
      }
      node->Release();
    }
  }
  // Equal numbers count as no change and the template stays untouched: with 12 items and 12 kept
  // nodes nothing is built again. Otherwise the copy replaces the whole tree.
  if (kept == items) {
    copy->Release();
    return;
  }
  // The template's own attributes carried over onto the partners in the copy.
  for (TemplateItem* item : all) {
    if (!IsElement(item->kind) || !item->node) continue;
    IKcXmlNode* partner = document_->FindMatchingElement(item->node, copy);
    if (!partner) continue;
    const std::wstring tag = NameOf(item->node);
    IKcXmlElement* target = nullptr;
    // Attributes are carried over only between elements of the same tag; a partner of another tag
    // keeps what the rendering gave it.
    if (!tag.empty() && tag == NameOf(partner) &&
        SUCCEEDED(partner->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(&target))) && target) {
      const bool hasId = !AttributeValue(item->node, L"id").empty();
      int count = 0;
      item->node->GetAttributeCount(&count);
      for (int i = 0; i < count; ++i) {
        IKcXmlNode* attribute = nullptr;
        if (FAILED(item->node->GetAttributeItem(i, &attribute)) || !attribute) continue;
        const std::wstring name = NameOf(attribute);
        // These attributes stay as the new rendering has them, since they identify the control or
        // hold its type and value. "class" is left out only when the item has no id:
        // FindMatchingElement can then use it as the key. With an id, the template's class is
        // copied.
        const bool skipped = name == L"name" || name == L"src" || name == GV_TEMPLATE_BAND_MARKER || name == L"type" ||
                             name == L"value" || (name == L"class" && !hasId);
        if (!skipped) {
          IKcString* key = pgvTemplateString(name.c_str());
          IKcString* value = pgvTemplateString(ValueOf(attribute).c_str());
          target->SetAttribute(key, value);
          if (key) key->Release();
          if (value) value->Release();
        }
        attribute->Release();
      }
      target->Release();
    }
    partner->Release();
  }
  // The tree emptied and built again over the copy.
  if (TemplateItem* first = document_->FirstTop()) document_->DeleteItem(first, true);
  collapsed_.clear();
  document_->editItem = nullptr;
  IKcXmlNode* appended = nullptr;
  status = dom->AppendChild(copy, &appended);
  if (appended) appended->Release();
  copy->Release();
  // Started at the document node, so the items are built for the document as it now stands, at the
  // top level.
  if (SUCCEEDED(status)) status = document_->BuildItems(dom, nullptr, nullptr, nullptr);
  document_->ReleaseCheck();
  if (FAILED(status)) ShowError();
  Changed(nullptr);
}

// ---- Saving.

bool GvTemplateEditor::SavePrompt() {
  if (!document_) return true;
  const std::wstring name = !document_->templateName.empty() ? document_->templateName
                            : painter_                       ? std::wstring(painter_->displayName)
                                                             : std::wstring();
  const std::wstring text = pgvFormatString(3790, name.c_str());
  const int answer = SyMessageBoxText(painter_ ? painter_->ide : nullptr, view_, caption(), text.c_str(),
                                      MB_YESNOCANCEL | MB_ICONQUESTION);
  // True tells the caller to go on: No discards the changes knowingly. Cancel and a closed box
  // give false, and the caller then leaves the template alone.
  if (answer == IDNO) return true;
  if (answer != IDYES) return false;
  if (document_->templateName.empty()) {
    host_.document = document_;
    const INT_PTR saved = pgvSaveTemplateDialog(&host_);
    document_->ReleaseCheck();
    TitlesChanged();
    // For a template without a name, leaving the save dialog without saving counts as a cancel.
    return saved == 1;
  }
  if (FAILED(pgvSaveTemplate(document_, document_->templateName.c_str(), nullptr))) ShowError();
  document_->ReleaseCheck();
  if (painter_) painter_->modified = 1;
  TitlesChanged();
  return true;
}

void GvTemplateEditor::SaveRequested() {
  // Saves without asking, unlike SavePrompt, and only when there is something unsaved. A template
  // without a name still needs the dialog to get one.
  if (!modified()) return;
  if (!document_->templateName.empty()) {
    if (FAILED(pgvSaveTemplate(document_, document_->templateName.c_str(), nullptr))) ShowError();
    document_->ReleaseCheck();
  } else {
    host_.document = document_;
    pgvSaveTemplateDialog(&host_);
    document_->ReleaseCheck();
  }
  Refresh(Selected());
  TitlesChanged();
}

// ---- The stash.

IGV_DataTemplateEntry* GvTemplateEditor::Snapshot() {
  // Puts the unsaved template into an entry of its own, which Restore reads back. Null comes back
  // without a document or when serialising or making the entry fails.
  if (!document_) return nullptr;
  std::wstring text, declared;
  bool hasDeclared = false;
  if (FAILED(pgvSerializeTemplate(document_, &text, &declared, &hasDeclared))) return nullptr;
  IGV_DataTemplateEntry* entry = nullptr;
  if (FAILED(Xhtml() ? GveCreateXhtmlTemplate(&entry) : GveCreateXmlTemplate(&entry)) || !entry) return nullptr;
  // Takes the setter as a member pointer, so one lambda serves all the fields. An empty text is
  // passed as null, and the string's own reference is dropped after the call.
  const auto set = [](HRESULT (STDMETHODCALLTYPE IGV_DataTemplateEntry::*setter)(IKcString*), IGV_DataTemplateEntry* on,
                      const std::wstring& value) {
    IKcString* string = value.empty() ? nullptr : pgvTemplateString(value.c_str());
    (on->*setter)(string);
    if (string) string->Release();
  };
  set(&IGV_DataTemplateEntry::SetName, entry, document_->templateName);
  set(&IGV_DataTemplateEntry::SetComment, entry, document_->templateComment);
  set(&IGV_DataTemplateEntry::SetText, entry, text);
  // Schema options and the encoding are kept for XML only. The encoding is set only if the
  // serialiser reported a declared one, so an absent encoding stays absent.
  if (!Xhtml()) {
    set(&IGV_DataTemplateEntry::SetOptions, entry, pgvBuildSchemaOptions(document_));
    if (hasDeclared) set(&IGV_DataTemplateEntry::SetEncoding, entry, declared);
  }
  return entry;
}

bool GvTemplateEditor::Restore(IGV_DataTemplateEntry* stash) {
  if (!document_ || !stash) return false;
  const HRESULT status = pgvParseTemplate(document_, stash);
  document_->ReleaseCheck();
  if (FAILED(status)) return false;
  const std::wstring name = pgvTemplateText(stash->GetName());
  // A stash of a template that had no name leaves the present name and comment alone. Both are cut
  // to 255 characters.
  if (!name.empty()) {
    document_->templateName = name.substr(0, 255);
    const std::wstring comment = pgvTemplateText(stash->GetComment());
    if (!comment.empty()) document_->templateComment = comment.substr(0, 255);
  }
  if (!Xhtml()) pgvApplySchemaOptions(document_, pgvTemplateText(stash->GetOptions()).c_str());
  // What comes from the stash has not been saved yet, so it counts as modified and closing will
  // ask about it.
  document_->modified = 1;
  Refresh();
  TitlesChanged();
  return true;
}

bool GvTemplateEditor::AskAboutStash(GvPainterContext* painter, IGV_DataTemplateEntry* stash, HWND owner) {
  // Without a painter or a stash there is nothing to ask, and true lets the caller go on. No tree
  // window is needed for the rest: AttachPainter skips the tree when there is none and Refresh
  // returns at once.
  if (!painter || !stash) return true;
  view_ = owner;
  host_.owner = owner;
  // Opened without loading a stored template, as Restore fills the document from the stash right
  // after.
  AttachPainter(painter, false);
  // A snapshot that does not parse again holds nothing the question could store.
  if (!Restore(stash)) return true;
  return SavePrompt();
}
