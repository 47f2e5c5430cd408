// The object browser's member lists (browser_window.h): a heading of the right pane filled
// with the left class's properties and variables (their types first), functions and events
// (their prototypes), structures (their fields), the values of an enumerated type and the
// system functions, each with the picture of its access and inheritance.
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "kxruntime/rt_class.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_meta.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"
#include "objectbrowser/browser_window.h"
#include "objectbrowser/categories.h"
#include "objectbrowser/two_pane_tree.h"

namespace {

// Group part of a class handle that marks a built-in class. GroupOf and IsSystemClass both test
// for it, so the two must agree on one value.
constexpr uint32_t kSystemGroupId = 0xFFFE;

// The member lists a browse data shows, freed when its headings are filled again.
std::map<BrowseData*, std::vector<KCLIST>> g_memberLists;

// Gives null for a missing data or context. BR_ShowMembers checks this result once, and the
// listing helpers it calls then use the session without testing it again.
RtSession* SessionOf(const BrowseData* data) { return data && data->context ? data->context->session : nullptr; }

// Types and routines are looked up by ids that belong to the declaring class's group, so callers
// pass the declaring class's handle here, not the handle of the class being browsed.
RtClassGroup* GroupOf(RtSession* session, uint32_t handle) {
  const uint32_t id = RT_HANDLE_GROUP(handle);
  return id == kSystemGroupId ? RtSystemGroup(session) : RtGetClassGroup(session, id);
}

bool IsSystemClass(uint32_t handle) { return RT_HANDLE_GROUP(handle) == kSystemGroupId; }

// Access codes of the run time: 0 public, 1 private, 2 protected; the pictures count
// public, protected, private.
int AccessRank(int32_t access) {
  switch (access) {
    case 0:
      return 0;
    case 2:
      return 1;
    case 1:
      return 2;
    default:
      // An unknown code gives -1, which adds nothing for a variable's read or write access and
      // draws the public picture for a script.
      return -1;
  }
}

// The pictures form a block of 48 for own variables from 10 and another for inherited ones from
// 58. Within a block, access steps by 16, read access by 4 and write access by 1. An own protected
// variable with public read and private write gives 10 + 16 + 4 + 3 = 33. The highest own picture
// is 10 + 32 + 12 + 3 = 57, just below the inherited block.
int VariableImage(const RtVariableDescriptor& d) {
  int image = (d.flags & RT_VARDESC_INHERITED) ? 58 : 10;
  const int access = AccessRank(d.access);
  image += access == 1 ? 16 : access == 2 ? 32 : 0;
  const int read = AccessRank(d.read_access);
  if (read >= 0) image += 4 * (read + 1);
  const int write = AccessRank(d.write_access);
  // A variable flagged as not writable keeps a write step of 0, the first picture of its group of
  // four.
  if (write >= 0 && !(d.flags & RT_VARDESC_NOT_WRITABLE)) image += write + 1;
  return image;
}

// Reuses the variable pictures whose read and write access equal the script's access: an own
// script gives 15 when public, 36 when protected and 57 when private, the same numbers
// VariableImage reaches for those three combinations.
int ScriptImage(int32_t access, bool inherited) {
  const int rank = AccessRank(access);
  return (inherited ? 58 : 10) + (rank == 1 ? 26 : rank == 2 ? 47 : 5);
}

// Registers the list under its browse data, which is how BR_FreeMemberLists finds it later. A list
// created elsewhere and merely shown is not freed there.
KCLIST NewMemberList(BrowseData* data) {
  KCLIST list = KcListCreate(data->pool, nullptr);
  if (list) g_memberLists[data].push_back(list);
  return list;
}

// The script argument is the routine's index in its declaring class, or -1 for a member that is
// not a script.
BrowserListItem* AddMember(BrowseData* data, KCLIST list, const std::wstring& text, int image, int16_t script) {
  BrowserListItem* item = BR_NewListItem(data, list, text.c_str(), nullptr, 0, script);
  if (item) item->image = image;
  return item;
}

// Whether a class declares a child object of that name (a window's control).
bool IsControlVariable(RtSession* session, uint32_t handle, const wchar_t* name) {
  uint32_t count = 0;
  RtClassEntryRef* refs = RtListChildObjects(session, handle, 16508, 2, &count);
  bool found = false;
  for (uint32_t k = 0; refs && k < count && !found; ++k) found = _wcsicmp(refs[k].name, name) == 0;
  // The names compared above lie in this array, so it is released only after the search.
  if (refs) RtSessionFree(session, refs);
  return found;
}

// Sorts the list in place before filling the pane. A null or empty list is passed on as null, so
// callers can hand over a failed or empty listing without a test of their own.
void Insert(BrowseWindow* window, KCLIST list, HTREEITEM heading) {
  if (list) BR_SortList(list);
  BR_FillPane(BR_Pane(window, 2), list && KcListCount(list) ? list : nullptr, 0, heading, 1);
}

// The variables of a class under the heading: Properties those its built-in ancestors
// declare, Instance Variables those its own source and its ancestors' declare.
void ListVariables(BrowseWindow* window, uint32_t handle, uint32_t category, const wchar_t* structure,
                   HTREEITEM heading, KCLIST into) {
  BrowseData* data = window->data;
  RtSession* session = SessionOf(data);
  const int tab = BR_CurrentTab(window);
  const bool inherited = BR_ShowInherited(window);
  uint32_t count = 0;
  RtVariableDescriptor* list = RtListClassVariables(session, handle, &count);
  // With a list passed in, the fields are appended to it and the caller inserts it once at the
  // end; without one, this method makes its own list and inserts it itself.
  KCLIST items = into ? into : NewMemberList(data);
  for (uint32_t k = 0; list && items && k < count; ++k) {
    const RtVariableDescriptor& d = list[k];
    const wchar_t* name = d.name ? d.name : L"";
    const wchar_t* type = RtTypeNameInGroup(session, GroupOf(session, d.declaring), d.type);
    if (!type) type = L"";
    // Structure fields skip all the filters below, so the category passed with them has no effect.
    // Field x of type integer in structure s_pos reads "s_pos.x (integer)".
    if (structure) {
      AddMember(data, items, std::wstring(structure) + L"." + name + L" (" + type + L")", 47, -1);
      continue;
    }
    // U+0001 at the start is the run time's marker for no value, so such an entry has no name or
    // type to show.
    if (name[0] == 1 || type[0] == 1) continue;
    const bool builtIn = IsSystemClass(d.declaring);
    // On tabs up to 6 Properties holds built-in declarations only; on a later tab the class's own
    // variables and those of its source ancestors appear there too.
    if (category == kBrMemProperties && tab <= 6 && !builtIn) continue;
    if (category == kBrMemInstanceVariables && builtIn) continue;
    // A variable named like its type, letter case ignored, is left out unless it is one of the
    // class's child objects. The child lookup queries the run time, so it comes last in the
    // condition.
    if ((category == kBrMemProperties || category == kBrMemInstanceVariables) && _wcsicmp(name, type) == 0 &&
        !IsControlVariable(session, handle, name))
      continue;
    if (category == kBrMemProperties && (d.flags & RT_VARDESC_NOT_PROPERTY)) continue;
    if (tab == 7 && d.access == 1) continue;
    // Private variables of an ancestor stay hidden whatever "Show Inherited" says; the setting
    // decides only about the others.
    if ((d.flags & RT_VARDESC_INHERITED) && (d.access == 1 || !inherited)) continue;
    std::wstring text = std::wstring(type) + L" " + name;
    if (d.array_flags & RT_VARDESC_ARRAY) text += L"[]";
    AddMember(data, items, text, VariableImage(d), -1);
  }
  if (list) RtSessionFree(session, list);
  if (!into) Insert(window, items, heading);
}

}  // namespace

// Builds texts such as "of_add ( integer a, ref string[] b )  returns integer", or "of_run ( )"
// without arguments. The prototype must not be null, while missing names and types become empty
// text.
std::wstring BR_FormatPrototype(const RtScriptPrototype* prototype) {
  std::wstring text = prototype->name ? prototype->name : L"";
  text += L" (";
  for (uint32_t i = 0; i < prototype->arg_count; ++i) {
    const RtPrototypeArg& arg = prototype->args[i];
    text += i ? L", " : L" ";
    if (arg.pass_mode == 1) text += L"ref ";
    else if (arg.pass_mode == 3) text += L"readonly ";
    text += std::wstring(arg.type ? arg.type : L"") + (arg.is_array ? L"[]" : L"") + L" " + (arg.name ? arg.name : L"");
  }
  text += L" )";
  // A subroutine's return type is the run-time's no-value marker (U+0001 first).
  if (prototype->return_type && *prototype->return_type && *prototype->return_type != 1)
    text += std::wstring(L"  returns ") + prototype->return_type;
  return text;
}

namespace {

struct Script {
  uint32_t owner;  // the declaring class
  uint32_t index;
  bool inherited;
};

// The scripts of a class (events or functions), its own first, then with "Show Inherited"
// those of its ancestors that no nearer class declares under the same name.
std::vector<Script> ClassScripts(RtSession* session, uint32_t handle, bool events, bool ancestors) {
  // The names collected here come from nearer classes only. A class's own names wait in a separate
  // list until all its scripts are read, so overloads within one class are kept while an
  // ancestor's script of the same name is dropped.
  std::vector<Script> scripts;
  std::vector<std::wstring> names;
  uint32_t at = handle;
  // The limit of 64 levels ends the walk even if the ancestor chain does not.
  for (int depth = 0; BR_HasClass(at) && depth < 64; ++depth) {
    RtScriptList* list = events ? RtListClassEvents(session, at, 0) : RtListClassScripts(session, at, 1, 0);
    std::vector<std::wstring> own;
    for (uint32_t k = 0; list && k < list->count; ++k) {
      RtScriptPrototype* prototype = RtGetScriptPrototype(session, at, list->scripts[k]);
      std::wstring name = prototype && prototype->name ? prototype->name : L"";
      if (prototype) RtSessionFree(session, prototype);
      bool known = false;
      for (const std::wstring& seen : names) known = known || _wcsicmp(seen.c_str(), name.c_str()) == 0;
      if (known && at != handle) continue;
      own.push_back(name);
      scripts.push_back(Script{at, list->scripts[k], at != handle});
    }
    if (list) RtSessionFree(session, list);
    names.insert(names.end(), own.begin(), own.end());
    if (!ancestors) break;
    at = RtNextClass(session, at);
  }
  return scripts;
}

// Lists functions (events with `events`) of a class into a new list.
KCLIST ListScripts(BrowseWindow* window, uint32_t handle, uint32_t category, bool events) {
  BrowseData* data = window->data;
  RtSession* session = SessionOf(data);
  const int tab = BR_CurrentTab(window);
  const bool inherited = BR_ShowInherited(window);
  std::vector<Script> scripts = ClassScripts(session, handle, events, inherited);
  if (scripts.empty()) return nullptr;
  // With the Function category selected in the left pane, the list is cut down to the last script
  // not inherited, or to nothing if there is none.
  if (!events && data->leftCategory == kBrCatFunction) {
    // A global function's class: the function itself is its last script.
    Script last{};
    bool found = false;
    for (const Script& s : scripts)
      if (!s.inherited) last = s, found = true;
    scripts.assign(found ? 1 : 0, last);
  }
  KCLIST list = NewMemberList(data);
  for (const Script& s : scripts) {
    // An index counts within the declaring class, so it is paired with the script's owner and not
    // with the browsed class.
    RtScriptPrototype* prototype = RtGetScriptPrototype(session, s.owner, s.index);
    if (!prototype) continue;
    RtRoutineInfo info{};
    RtClassGroup* group = GroupOf(session, s.owner);
    RtReflectRoutine(session, group, RT_HANDLE_CLASS(s.owner), s.index, &info);
    const std::wstring name = prototype->name ? prototype->name : L"";
    const bool external = prototype->is_external != 0;
    bool skip = false;
    // Tab 7 hides events with an underscore anywhere in the name, but functions only when the name
    // starts with two.
    if (tab == 7 && (events ? name.find(L'_') != std::wstring::npos : name.compare(0, 2, L"__") == 0)) skip = true;
    if (!events && category == kBrMemExternalFunctions && !external) skip = true;
    // External functions appear under their own heading only, so the Functions and System
    // Functions headings both leave them out.
    if (!events && category != kBrMemExternalFunctions && external) skip = true;
    if (tab == 7 && info.access == 1) skip = true;
    // Private ancestor scripts are dropped here and not in ClassScripts, so a private script still
    // hides a same-named one further up the chain.
    if (s.inherited && (info.access == 1 || !inherited)) skip = true;
    // A hidden routine of a built-in class ("__" names) is not the developer's.
    if (!external && name.size() > 2 && name.compare(0, 2, L"__") == 0 && IsSystemClass(s.owner)) skip = true;
    // The text must be built before the prototype is released on the next line.
    std::wstring text = BR_FormatPrototype(prototype);
    RtSessionFree(session, prototype);
    if (skip || (events && BR_IsCreateOrDestroy(text.c_str()))) continue;
    // The thrown types follow the prototype, separated by commas, as in " throws a, b". They are
    // added after the create and destroy test, which sees the bare prototype.
    if (info.throws_count && info.throws_list) {
      text += L" throws ";
      for (uint32_t t = 0; t < info.throws_count; ++t) {
        const wchar_t* thrown = RtTypeNameInGroup(session, group, info.throws_list[t]);
        text += std::wstring(t ? L", " : L"") + (thrown ? thrown : L"");
      }
    }
    BrowserListItem* member =
        AddMember(data, list, text, ScriptImage(info.access, s.inherited), static_cast<int16_t>(s.index));
    // The script's index is its declaring class's (Properties reads its signature there).
    if (member) member->classHandle = s.owner;
  }
  return list;
}

// Each value is shown with an exclamation mark after its name, so a value named left reads
// "left!".
void ListEnumeratedValues(BrowseWindow* window, uint32_t handle, HTREEITEM heading) {
  BrowseData* data = window->data;
  RtSession* session = SessionOf(data);
  uint32_t count = 0;
  RtEnumeratedValue* values = RtListEnumeratedValues(session, handle, &count);
  KCLIST list = NewMemberList(data);
  for (uint32_t k = 0; values && list && k < count; ++k)
    AddMember(data, list, std::wstring(values[k].name ? values[k].name : L"") + L"!", 14, -1);
  if (values) RtSessionFree(session, values);
  // The values keep their declaring order.
  BR_FillPane(BR_Pane(window, 2), list && KcListCount(list) ? list : nullptr, 0, heading, 1);
}

void ListScopeVariables(BrowseWindow* window, uint32_t handle, bool shared, HTREEITEM heading) {
  BrowseData* data = window->data;
  RtSession* session = SessionOf(data);
  int count = 0;
  // The two flags are opposites: 1 and 0 ask for shared variables, 0 and 1 for global ones.
  RtDebugVariable* list = RtListVariablesOfScope(session, handle, shared ? 1 : 0, shared ? 0 : 1, &count);
  KCLIST items = NewMemberList(data);
  for (int k = 0; list && items && k < count; ++k) {
    const RtDebugVariable& v = list[k];
    // The name of the variable's class is preferred; without one, the declared type is looked up
    // in the browsed class's group.
    const wchar_t* type = BR_HasClass(v.classHandle) ? RtClassNameOf(session, v.classHandle) : nullptr;
    if (!type) type = RtTypeNameInGroup(session, GroupOf(session, handle), v.declaredType);
    const wchar_t* name = v.name ? v.name : L"";
    if (name[0] == 1) continue;
    // The sum is 15, the picture VariableImage gives an own variable with public access, read and
    // write.
    AddMember(data, items, std::wstring(type ? type : L"") + L" " + name, 10 + 4 + 1, -1);
  }
  if (list) RtSessionFree(session, list);
  Insert(window, items, heading);
}

void ListStructures(BrowseWindow* window, uint32_t handle, HTREEITEM heading) {
  BrowseData* data = window->data;
  RtSession* session = SessionOf(data);
  uint32_t count = 0;
  RtClassEntryRef* refs = RtListClassEntries(session, GroupOf(session, handle), 16510, &count);
  if (!refs || !count) {
    if (refs) RtSessionFree(session, refs);
    Insert(window, nullptr, heading);
    return;
  }
  KCLIST items = NewMemberList(data);
  // The fields of all the structures go into one list, which is sorted and inserted once after the
  // loop.
  for (uint32_t k = 0; k < count; ++k) ListVariables(window, refs[k].handle, 0, refs[k].name, heading, items);
  RtSessionFree(session, refs);
  Insert(window, items, heading);
}

}  // namespace

void BR_FreeMemberLists(BrowseData* data) {
  auto it = g_memberLists.find(data);
  if (it == g_memberLists.end()) return;
  for (KCLIST list : it->second) {
    // The items go before the list that holds them, and the map entry last because the loop runs
    // over its vector. Data without an entry is left alone, so a second call does nothing.
    BR_FreeListItems(data, list);
    KcListDestroy(list);
  }
  g_memberLists.erase(it);
}

// Looks the class up by the item's name on first use and stores the handle in the item, so later
// calls return at once. If the lookup fails, the item keeps its not-found handle and the next call
// tries again.
uint32_t BR_ResolveClass(BrowseData* data, BrowserListItem* item) {
  if (!item) return kBrNoClass;
  if (BR_HasClass(item->classHandle)) return item->classHandle;
  RtSession* session = SessionOf(data);
  if (!session || !item->name) return kBrNoClass;
  const uint32_t handle = RtFindClassHandle(session, nullptr, item->name);
  if (BR_HasClass(handle)) {
    item->classHandle = handle;
    // A system type the item already has is kept.
    if (!item->systemType) item->systemType = RtClassSystemType(session, handle);
  }
  return item->classHandle;
}

void BR_ShowMembers(BrowseWindow* window) {
  BrowseData* data = window->data;
  RtSession* session = SessionOf(data);
  HWND left = BR_Pane(window, 1), right = BR_Pane(window, 2);
  HTREEITEM heading = TreeView_GetSelection(right);
  // The heading to fill is the right pane's selection; leaving here happens before the wait cursor
  // is set, so there is nothing to restore.
  if (!heading || !session) return;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  wchar_t text[258];
  BR_GetItemText(right, heading, text, 258);
  const uint32_t category = BR_MemberCategoryOfHeading(text);
  data->memberCategory = data->fillingCategory = category;
  BrowserListItem* item = BR_GetSelectedData(left);
  const bool usable =
      item && (item->systemType || item->objectKind || item->enumeration || BR_HasClass(item->classHandle));
  // A Gridvale item is not resolved to a class, so its handle stays kBrNoClass and the next test
  // lets it through by its kind.
  const uint32_t handle = usable && !BR_IsGridvaleItem(item) ? BR_ResolveClass(data, item) : kBrNoClass;
  if (!usable || (!BR_IsGridvaleItem(item) && !BR_HasClass(handle))) {
    Insert(window, nullptr, heading);
    SetCursor(cursor);
    return;
  }
  switch (category) {
    case kBrMemProperties:
      // The attributes list is the item's own and is not registered in g_memberLists, so
      // BR_FreeMemberLists leaves it alone.
      if (BR_IsGridvaleItem(item)) Insert(window, item->attributes, heading);
      else if (item->enumeration) ListEnumeratedValues(window, handle, heading);
      else ListVariables(window, handle, category, nullptr, heading, nullptr);
      break;
    case kBrMemFunctions:
    case kBrMemExternalFunctions:
      Insert(window,
             item->enumeration || BR_IsGridvaleItem(item) ? nullptr : ListScripts(window, handle, category, false),
             heading);
      break;
    case kBrMemInstanceVariables:
      ListVariables(window, handle, category, nullptr, heading, nullptr);
      break;
    case kBrMemGlobalVariables:
    case kBrMemSharedVariables:
      ListScopeVariables(window, handle, category == kBrMemSharedVariables, heading);
      break;
    case kBrMemStructures:
      ListStructures(window, handle, heading);
      break;
    case kBrMemEvents:
      Insert(window, item->enumeration ? nullptr : ListScripts(window, handle, category, true), heading);
      break;
    case kBrMemSystemFunctions: {
      uint32_t count = 0;
      // This heading ignores the selected item's class: the functions come from the first entry of
      // this kind in the system group.
      RtClassEntryRef* refs = RtListClassEntries(session, RtSystemGroup(session), 16597, &count);
      KCLIST list = refs && count ? ListScripts(window, refs[0].handle, category, false) : nullptr;
      if (refs) RtSessionFree(session, refs);
      Insert(window, list, heading);
      break;
    }
    default:
      Insert(window, nullptr, heading);
      break;
  }
  SetCursor(cursor);
}
