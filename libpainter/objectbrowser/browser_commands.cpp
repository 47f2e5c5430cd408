// The object browser's commands (browser_window.h): Copy puts the declaration or reference
// text of the selection on the clipboard, Paste hands it to the script editor as well, Edit
// asks the IDE frame to open the selected object in its painter, Regenerate compiles the
// selected objects (with "Show Hierarchy" their descendants after them) again, Help shows
// the browser's topic, Properties the selected script's prototype and signature.
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "commands/script_properties.h"
#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_meta.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "kxscript/sc_editor.h"
#include "kxsystem.h"
#include "objectbrowser/browser_window.h"
#include "objectbrowser/categories.h"
#include "objectbrowser/two_pane_tree.h"

namespace {

// Null when a link on the way from window to session is missing, so a caller that needs the run
// time tests the result first, as Regenerate and ShowScriptProperties do.
RtSession* SessionOf(const BrowseWindow* window) {
  return window && window->data && window->data->context ? window->data->context->session : nullptr;
}

// Drops the first word, usually a type: "integer li_count" gives "li_count". Text without a blank
// comes back whole.
std::wstring AfterFirstBlank(const std::wstring& text) {
  const size_t blank = text.find(L' ');
  return blank == std::wstring::npos ? text : text.substr(blank + 1);
}

// Keeps the text up to and including the first ")", which drops what follows an argument list: "f
// ( long a ) returns long" gives "f ( long a )".
std::wstring CutAfterParenthesis(const std::wstring& text) {
  const size_t close = text.find(L')');
  return close == std::wstring::npos ? text : text.substr(0, close + 1);
}

// Gives an empty string rather than null when there is no session, class or name, so the path
// building below can join the result without testing it.
std::wstring TypeName(RtSession* session, uint32_t handle) {
  const wchar_t* name = session && BR_HasClass(handle) ? RtClassNameOf(session, handle) : nullptr;
  return name ? name : L"";
}

// The class a class is declared within, or none.
uint32_t EnclosingClass(RtSession* session, uint32_t handle) {
  // The enclosing class is looked for in the handle's own group. The mask strips the other bits
  // from "within" before the index is joined with that group number to make a full handle.
  RtClassInfo info{};
  RtClassGroup* group = RtGetClassGroup(session, RT_HANDLE_GROUP(handle));
  if (!group || !RtReflectClass(session, group, RT_HANDLE_CLASS(handle), &info) || info.within == RT_NO_ENTRY)
    return kBrNoClass;
  return RT_CLASS_HANDLE(RT_HANDLE_GROUP(handle), info.within & RT_TYPE_INDEX_MASK);
}

// The dotted path of a nested class: its enclosing classes' names outwards in, the
// current object's own name left out, then its own name and ".".
std::wstring QualifiedPrefix(RtSession* session, uint32_t handle, uint32_t current) {
  // Filled from the innermost enclosing class outwards.
  std::vector<uint32_t> enclosing;
  // The limit of 64 levels ends the walk even if the class data led round in a circle.
  for (uint32_t at = EnclosingClass(session, handle); BR_HasClass(at) && enclosing.size() < 64;
       at = EnclosingClass(session, at))
    enclosing.push_back(at);
  // A class that is not nested gets just "name.", or nothing when it is the current object itself.
  if (enclosing.empty()) return handle == current ? L"" : TypeName(session, handle) + L".";
  std::wstring path = TypeName(session, handle) + L".";
  // Each step puts the next outer name in front. For c within b within a the path grows from "c."
  // to "b.c." to "a.b.c."; when a is the current object the loop stops before the last step and
  // leaves "b.c.". Only the outermost class is compared with the current object.
  for (size_t i = 0; i < enclosing.size(); ++i) {
    if (i + 1 == enclosing.size() && enclosing[i] == current) break;
    path = TypeName(session, enclosing[i]) + L"." + path;
  }
  return path;
}

// The member category of a right-pane item: its heading's.
uint32_t CategoryOfItem(HWND right, HTREEITEM item) {
  // An item does not carry its category. The category is recognised by the text of the top-level
  // heading above it, so the heading texts and BR_MemberCategoryOfHeading have to agree.
  HTREEITEM root = BR_RootItem(right, item);
  wchar_t text[258];
  BR_GetItemText(right, root, text, 258);
  return BR_MemberCategoryOfHeading(text);
}

// Builds the text that Copy and Paste use from the selection of both panes. An empty result means
// that the selection has nothing to copy.
std::wstring Declaration(BrowseWindow* window) {
  BrowseData* data = window->data;
  RtSession* session = SessionOf(window);
  HWND left = BR_Pane(window, 1), right = BR_Pane(window, 2);
  const int tab = BR_CurrentTab(window);
  wchar_t leftText[3001], rightText[3001];
  HTREEITEM leftItem = BR_GetSelectedText(left, leftText, 3001);
  HTREEITEM rightItem = BR_GetSelectedText(right, rightText, 3001);
  HWND focus = GetFocus();
  // When neither pane has the focus, for example because a button was just pressed, BR_LeftFocus
  // decides which pane is meant.
  const bool fromLeft = focus == left || (focus != right && BR_LeftFocus());
  BrowserListItem* leftData = BR_GetItemData(left, leftItem);
  HTREEITEM chosen = fromLeft ? leftItem : rightItem;
  // The left item's data is needed even when the right pane is copied, because the class that
  // qualifies the member is resolved from it.
  if (!chosen || BR_GetItemImage(fromLeft ? left : right, chosen) == -1 || !leftData) return L"";
  const uint32_t leftClass = BR_ResolveClass(data, leftData);
  // Members of the current object are written with "this.", those of another class with its dotted
  // path.
  const std::wstring prefix =
      leftClass != data->currentObject ? QualifiedPrefix(session, leftClass, data->currentObject) : L"this.";
  const std::wstring l = leftText, r = rightText;
  if (fromLeft) {
    if (tab == 1) return l;
    return AfterFirstBlank(l);
  }
  if (!BR_GetItemData(right, rightItem)) return L"";
  switch (CategoryOfItem(right, rightItem)) {
    case kBrMemProperties: {
      if (tab == 1) {
        // On this tab the left text takes the place of the class path, without what stands before
        // its first dot: left "gridvale.column" and right "color" give "column.color". With no
        // left text the prefix is "gridvale.".
        const size_t dot = l.find(L'.');
        if (dot != std::wstring::npos) return l.substr(dot + 1) + L"." + r;
        return l.empty() ? L"gridvale." + r : l + L"." + r;
      }
      if (tab == 8 || tab == 7) return AfterFirstBlank(r);
      // The first word is the type and gives way to the prefix: "integer width" becomes
      // "this.width" for the current object.
      const size_t blank = r.find(L' ');
      return blank == std::wstring::npos ? prefix : prefix + r.substr(blank + 1);
    }
    case kBrMemFunctions:
      return CutAfterParenthesis(tab == 1 || tab == 5 || tab == 7 ? r : prefix + r);
    case kBrMemGlobalVariables:
      return AfterFirstBlank(r);
    case kBrMemInstanceVariables:
    case kBrMemSharedVariables:
      // Variables are qualified by the class's own name alone, not by the nested path, and not at
      // all for the current object.
      return (leftClass != data->currentObject ? TypeName(session, leftClass) + L"." : L"") + AfterFirstBlank(r);
    case kBrMemStructures: {
      // Takes the word after the last dot, up to the next blank: "w_main.str_a x" gives "str_a".
      // Without a blank, the substr call takes the rest of the text.
      const size_t dot = r.rfind(L'.');
      if (dot == std::wstring::npos) return r;
      const std::wstring rest = r.substr(dot + 1);
      return rest.substr(0, rest.find(L' '));
    }
    case kBrMemExternalFunctions:
      return CutAfterParenthesis(r);
    case kBrMemEvents:
      return CutAfterParenthesis(prefix + r);
    default:
      return L"";
  }
}

// ---- Edit.

uint16_t PainterCodeOf(uint16_t type) {
  // A type has to appear both here and in SourceExtensionOf to be editable, since EditObject stops
  // when either of them has no answer.
  switch (type) {
    case 16509:
      return 1018;
    case 16510:
      return 1008;
    case 16517:
      return 1022;
    case 16518:
      return 1000;
    case 16522:
      return 1002;
    case 16527:
      return 1006;
    case 16538:
      return 1064;
    case 16564:
      return 1004;
    default:
      return 0;
  }
}

// The extension includes its dot and is appended to an object's name to form the name of its
// source entry in a library.
const wchar_t* SourceExtensionOf(uint16_t type) {
  switch (type) {
    case 16509:
      return L".srf";
    case 16510:
      return L".srs";
    case 16517:
      return L".sru";
    case 16518:
      return L".sra";
    case 16522:
      return L".srw";
    case 16527:
      return L".srd";
    case 16538:
      return L".srp";
    case 16564:
      return L".srm";
    default:
      return nullptr;
  }
}

// The first library of the list holding the entry, or null.
const wchar_t* LibraryWithEntry(const BrowseData* data, const std::wstring& entry) {
  // The order of the list decides: an entry present in two libraries is found in the earlier one.
  // A library that cannot be opened is passed over. The returned pointer belongs to the browser's
  // data and must not be freed by the caller.
  for (uint32_t i = 0; i < data->libraryCount; ++i) {
    KCLIB lib = KcLibOpen(data->pool, data->libraries[i], KC_LIB_READ, 0);
    if (!lib) continue;
    const bool found = KcLibEntryFind(lib, entry.c_str()) == 0;
    KcLibClose(lib);
    if (found) return data->libraries[i];
  }
  return nullptr;
}

void EditObject(BrowseWindow* window) {
  HWND left = BR_Pane(window, 1);
  HTREEITEM selected = TreeView_GetSelection(left);
  if (!selected) return;
  const bool hierarchy = SendMessageW(left, BTM_GETMENUSTATE, kBrCmdShowHierarchy, MF_CHECKED) != 0;
  // Without the hierarchy the object is the top-level item, so a selection further down is taken
  // back to it. With the hierarchy the lower levels are descendants, which are objects themselves,
  // so the selection stands.
  if (!hierarchy) selected = BR_RootItem(left, selected);
  BrowserListItem* item = BR_GetItemData(left, selected);
  if (!item) return;
  const uint16_t code = PainterCodeOf(item->systemType);
  const wchar_t* extension = SourceExtensionOf(item->systemType);
  if (!code || !extension || !item->name) return;
  const wchar_t* library = LibraryWithEntry(window->data, std::wstring(item->name) + extension);
  if (!library) return;
  // The request starts zeroed and at most 259 characters are copied, so both texts stay
  // terminated. It lives on the stack and is valid only until this method returns.
  SyPainterRequest request{};
  wcsncpy(request.name, item->name, 259);
  wcsncpy(request.library, library, 259);
  request.code = code;
  SyNotifyFrame(window->data->context, code, 0, &request);
}

// ---- Regenerate.

const wchar_t* CompiledExtensionOfTab(int tab) {
  switch (tab) {
    case 0:
      return L".apl";
    case 2:
      return L".win";
    case 3:
      return L".men";
    case 4:
      return L".udo";
    case 5:
      return L".fun";
    case 9:
      return L".str";
    default:
      return nullptr;
  }
}

// Walks an item, its children, then its next sibling, so an ancestor comes before its descendants:
// A with child A1, followed by B, gives A, A1, B. Items without data add no name, but their
// children are still visited.
void CollectEntries(HWND left, HTREEITEM item, std::vector<std::wstring>& names) {
  for (; item; item = TreeView_GetNextSibling(left, item)) {
    wchar_t text[122];
    BR_GetItemText(left, item, text, 122);
    if (BR_GetItemData(left, item)) names.emplace_back(text);
    CollectEntries(left, TreeView_GetChild(left, item), names);
  }
}

void Regenerate(BrowseWindow* window) {
  BrowseData* data = window->data;
  RtSession* session = SessionOf(window);
  HWND left = BR_Pane(window, 1);
  HTREEITEM selected = TreeView_GetSelection(left);
  const int tab = BR_CurrentTab(window);
  const wchar_t* compiled = CompiledExtensionOfTab(tab);
  BrowserListItem* item = BR_GetItemData(left, selected);
  if (!selected || !compiled || !item || !session) return;
  std::vector<std::wstring> names;
  wchar_t text[122];
  BR_GetItemText(left, selected, text, 122);
  // The selected name goes in first and only its children are handed on, which keeps the
  // selection's siblings out of the run.
  names.emplace_back(text);
  CollectEntries(left, TreeView_GetChild(left, selected), names);
  // The source extension comes from the selected item and the compiled one from the tab; both are
  // then used for every descendant as well.
  const wchar_t* source = SourceExtensionOf(item->systemType ? item->systemType : 0);
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // The old mode is put back after the loop. Inside the loop a stop has to use break, not return,
  // or the session would keep mode 3 and the wait cursor would stay.
  const int mode = RtGetSessionMode(session);
  RtSetSessionMode(session, 3);
  int processed = 0;
  for (const std::wstring& name : names) {
    const wchar_t* library = source ? LibraryWithEntry(data, name + source) : nullptr;
    if (!library) continue;
    // Refreshes the classes from time to time in a long run. The count restarts at 0 with the
    // entry that triggers the refresh, so this happens before the 26th and the 52nd compiled
    // entry. Names without a source entry are not counted.
    if (++processed > 25) {
      RtRefreshClasses(session);
      processed = 0;
    }
    // A nonzero result goes straight on to the next name. After a zero the user is asked, and only
    // No ends the run.
    if (RtCompileEntry(session, library, (name + compiled).c_str(), 1)) continue;
    wchar_t question[512];
    BR_LoadText(30254, question, 512);
    if (SyMessageBoxText(data->context, data->dialog, nullptr, question, MB_YESNO | MB_ICONQUESTION) == IDNO) break;
  }
  RtSetSessionMode(session, mode);
  RtRefreshClasses(session);
  SetCursor(cursor);
  SyStatusText(data->context, BR_ResourceModule(), 150, 0);
}

// ---- Properties.

// The script's sheet when both panes have a selected list item: the member's text as the
// prototype, the run time's signature of its script (none for a member that is no script).
void ShowScriptProperties(BrowseWindow* window) {
  HWND left = BR_Pane(window, 1), right = BR_Pane(window, 2);
  BrowserListItem* owner = BR_GetSelectedData(left);
  BrowserListItem* member = BR_GetSelectedData(right);
  if (!owner || !member) return;
  wchar_t prototype[3001];
  BR_GetSelectedText(right, prototype, 3001);
  RtSession* session = SessionOf(window);
  // A script's index is its declaring class's: an inherited script names its ancestor.
  const uint32_t handle = BR_HasClass(member->classHandle) ? member->classHandle : BR_ResolveClass(window->data, owner);
  // The index is tested before the cast because a negative one, meaning no script, would turn into
  // a huge unsigned number.
  wchar_t* signature = session && BR_HasClass(handle) && member->scriptIndex >= 0
                           ? RtScriptSource(session, handle, static_cast<uint32_t>(member->scriptIndex))
                           : nullptr;
  PL_ShowScriptProperties(window->data->context, window->data->dialog, prototype, signature);
  // The sheet is given the pointer itself, so the text goes back to the session only after that
  // call has returned.
  if (signature) RtSessionFree(session, signature);
}

}  // namespace

// Returns 1 once the clipboard could be opened, even if the declaration was empty. The caller's
// buffer is filled before that, so it holds the text, cut to length - 1 characters, even when 0 is
// returned. A null buffer is allowed.
int BR_CopyDeclaration(BrowseWindow* window, wchar_t* text, int length) {
  if (text && length > 0) text[0] = 0;
  if (!window) return 0;
  const std::wstring declaration = Declaration(window);
  if (text && length > 0) {
    wcsncpy(text, declaration.c_str(), static_cast<size_t>(length) - 1);
    text[length - 1] = 0;
  }
  if (!OpenClipboard(nullptr)) return 0;
  if (!declaration.empty()) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (declaration.size() + 1) * sizeof(wchar_t));
    if (void* locked = block ? GlobalLock(block) : nullptr) {
      memcpy(locked, declaration.c_str(), (declaration.size() + 1) * sizeof(wchar_t));
      GlobalUnlock(block);
      // After a successful call the system owns the block and it must not be freed here. Only when
      // the call fails does it still belong to this code.
      if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
    } else if (block) {
      GlobalFree(block);
    }
  }
  CloseClipboard();
  return 1;
}

// True means that the command is one of the browser's, even if the selection gave it nothing to
// do; false leaves it to the caller.
bool BR_RunCommand(BrowseWindow* window, UINT command) {
  switch (command) {
    case kBrDlgCopy:
      BR_CopyDeclaration(window, nullptr, 0);
      return true;
    case kBrDlgPaste: {
      wchar_t text[3301];
      // Paste goes through Copy, so it also writes to the clipboard. The editors are told only
      // when that worked, the text is not empty and an editor accepts a paste.
      if (BR_CopyDeclaration(window, text, 3301) && text[0] && BR_EditorTakesPaste())
        ScNotifyEditors(nullptr, kBrEditorPaste, 0, text, nullptr);
      return true;
    }
    case kBrCmdEdit:
    case kBrDlgEdit:
      EditObject(window);
      return true;
    case kBrCmdRegenerate:
    case kBrDlgRegenerate:
      Regenerate(window);
      return true;
    case kBrCmdProperties:
      ShowScriptProperties(window);
      return true;
    case kBrCmdHelp:
      SyHelpCommand(window->data->context, 1, 60);
      return true;
    default:
      return false;
  }
}
