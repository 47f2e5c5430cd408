// --template WHAT ...: the export-template document of the last painter opened (one
// document a painter and kind, made on first use and kept while the host runs; after open,
// the document of the painter's editor view of the kind):
//   open xml|xhtml         opens the painter's XML (3162) or XHTML (3163) template view, the
//                          document the operations after it work on; prints the status of
//                          loading the report's template of that kind
//   new                    a new template: declaration, root and row element
//   default                the default template of the report
//   tree                   the items, one a line: two blanks a level, then KIND|LABEL
//   text                   the stored text without its U+FEFF mark
//   save NAME [COMMENT]    stores the document in the report under NAME
//   load NAME | delete NAME
//   list                   the report's XML templates, NAME|COMMENT a line
//   insert KIND PATH TEXT  KIND declaration|doctype|root|element|text|cdata|comment|pi
//                          under the item at PATH ("" for the top level)
//   rename PATH TEXT       the item's new name or text
//   remove PATH            the item with its children
//   options PREFIX|URI|ROOT  the schema options (then the options text is printed)
//   dialog NAME PATH       runs the editor's dialog NAME (declaration, doctype, attributes,
//                          reference, cdata, comment, pi, save, open, schema, styles, events)
//                          on the item at PATH; dialog-new NAME PATH makes a new node under
//                          it ("" for the top level); prints "dialog RESULT" (1 OK, 0 Cancel)
//   menu PATH              the view's context menu of the item ("" the template's), with its
//                          enabling: "ID TEXT[ grayed][ checked]", sub-menus indented
//   command PATH ID        runs the menu command as a right click on the item would;
//                          prints "command 1" (0: not the view's)
//   rclick PATH            a right click on the item ("-": below every item): the menu goes
//                          to the host's menu answerer (--menu-answer), the choice is run
//   drag FROM PATH         drops onto the item ("-": below every item) the layout's control
//                          named FROM, or result-set column N for "#N"
//   edit TEXT|cancel       ends the view's in-place label edit with the text
//   key PATH delete|f2     the key pressed on the item in the view's tree
//   view items|titles|renames|modified  the view's tree items ("IMAGE[ bold]|LABEL"), titles,
//                          renamed controls ("OLD=NEW"), modified mark
//   picture FILE           the view's tree as a screen shows it (a 24-bit BMP)
//   remake                 the painter makes its views again (unsaved templates stashed)
//   arrange LAYOUT         the same from the arrangement text LAYOUT, which may hold no
//                          template view (the stash then stays with the painter)
// PATH is the items' labels joined by ">". Each operation but tree, text, list, options,
// menu, view and picture prints its status (0x%08x), then the text of the failure when it
// failed.
#include "template_ops.h"

#include <windows.h>

#include <commctrl.h>

#include <map>

#include "gvdesign/gvdesign_dialogs.h"
#include "gvdesign/gvdesign_templates.h"
#include "host_ops.h"
#include "painter_ops.h"

namespace kxdevhost {
namespace {

template <class Fn>
Fn Export(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(PainterExport(name)));
}

const wchar_t* const kOperations[] = {L"open",       L"new",    L"default", L"tree",   L"text",   L"save",    L"load",
                                      L"delete",     L"list",   L"insert",  L"rename", L"remove", L"options", L"dialog",
                                      L"dialog-new", L"menu",   L"command", L"drag",   L"edit",   L"key",     L"view",
                                      L"picture",    L"remake", L"rclick",  L"arrange"};

// The document kind the operations work on: 0 XML, 2 XHTML.
int g_kind = 0;
// The status of loading the document when it was made.
HRESULT g_loaded = S_OK;

// The document of each painter view and kind.
std::map<std::pair<HWND, int>, GvTemplateHandle*>& Documents() {
  static std::map<std::pair<HWND, int>, GvTemplateHandle*> documents;
  return documents;
}

// After open: the editor view of the kind in the last painter, or null.
bool g_viewBound = false;

GvTemplateHandle* ViewDocument() {
  return PainterFrame() ? Export<decltype(&pgvTemplateViewHandle)>("pgvTemplateViewHandle")(PainterFrame(), g_kind)
                        : nullptr;
}

void RefreshView() {
  if (g_viewBound && PainterFrame())
    Export<decltype(&pgvTemplateViewRefresh)>("pgvTemplateViewRefresh")(PainterFrame(), g_kind);
}

GvTemplateHandle* Document() {
  if (g_viewBound) return ViewDocument();
  HWND view = PainterView();
  if (!view) return nullptr;
  GvTemplateHandle*& handle = Documents()[{view, g_kind}];
  if (!handle) {
    GvPainterContext* painter = Export<decltype(&PGV_RTE_PainterOf)>("PGV_RTE_PainterOf")(view);
    if (!painter) return nullptr;
    handle = Export<decltype(&pgvTemplateOpen)>("pgvTemplateOpen")(painter, g_kind);
    g_loaded = handle ? Export<decltype(&pgvTemplateLoad)>("pgvTemplateLoad")(handle, nullptr) : E_FAIL;
    if (handle && FAILED(g_loaded) && g_kind == 0) Export<decltype(&pgvTemplateNew)>("pgvTemplateNew")(handle, 1);
  }
  return handle;
}

std::wstring Describe(GvTemplateHandle* handle, int what) {
  wchar_t* text = Export<decltype(&pgvTemplateDescribe)>("pgvTemplateDescribe")(handle, what);
  if (!text) return std::wstring();
  std::wstring out = text;
  Export<decltype(&pgvTemplateFreeText)>("pgvTemplateFreeText")(text);
  return out;
}

void Lines(const std::wstring& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    HostLine(text.substr(start, end - start));
    start = end + 1;
  }
}

void Status(GvTemplateHandle* handle, HRESULT status) {
  RefreshView();
  HostLine(HexCode(static_cast<uint32_t>(status)));
  if (FAILED(status)) {
    const std::wstring error = Describe(handle, GV_TEMPLATE_ERROR);
    if (!error.empty()) HostLine(error);
  }
}

std::wstring Taken(wchar_t* text) {
  if (!text) return std::wstring();
  std::wstring out = text;
  Export<decltype(&pgvTemplateFreeText)>("pgvTemplateFreeText")(text);
  return out;
}

// The operations on the painter's editor view: true when `what` is one.
bool ViewOperation(const std::wstring& what, const std::vector<std::wstring>& words) {
  static const wchar_t* const kView[] = {L"menu", L"command", L"drag",   L"edit",   L"key",
                                         L"view", L"picture", L"remake", L"rclick", L"arrange"};
  bool ours = false;
  for (const wchar_t* name : kView) ours = ours || what == name;
  if (!ours) return false;
  HWND frame = PainterFrame();
  if (!frame) {
    HostLine(L"no painter");
    return true;
  }
  if (what == L"remake" || what == L"arrange") {
    const HRESULT status = Export<decltype(&pgvTemplateArrangeViews)>("pgvTemplateArrangeViews")(
        frame, what == L"arrange" ? words[0].c_str() : nullptr);
    Settle();
    HostLine(HexCode(static_cast<uint32_t>(status)));
    return true;
  }
  HWND tree = Export<decltype(&pgvTemplateViewWindow)>("pgvTemplateViewWindow")(frame, g_kind);
  if (!tree) {
    HostLine(L"no view");
    return true;
  }
  if (what == L"menu") {
    wchar_t* text = Export<decltype(&pgvTemplateViewMenu)>("pgvTemplateViewMenu")(frame, g_kind, words[0].c_str());
    if (!text) return HostLine(L"no such item"), true;
    Lines(Taken(text));
  } else if (what == L"command") {
    const UINT id = static_cast<UINT>(wcstoul(words[1].c_str(), nullptr, 10));
    const int ran =
        Export<decltype(&pgvTemplateViewCommand)>("pgvTemplateViewCommand")(frame, g_kind, words[0].c_str(), id);
    Settle();
    HostLine(L"command " + std::to_wstring(ran));
  } else if (what == L"rclick") {
    const HRESULT status =
        Export<decltype(&pgvTemplateViewRightClick)>("pgvTemplateViewRightClick")(frame, g_kind, words[0].c_str());
    Settle();
    HostLine(HexCode(static_cast<uint32_t>(status)));
  } else if (what == L"drag") {
    const HRESULT status = Export<decltype(&pgvTemplateViewDrop)>("pgvTemplateViewDrop")(
        frame, g_kind, words[0].c_str(), words[1].c_str());
    Settle();
    HostLine(HexCode(static_cast<uint32_t>(status)));
  } else if (what == L"edit") {
    // The label edit a command begins may start a good while later on a loaded machine:
    // wait for its control up to about ten seconds.
    HWND edit = nullptr;
    for (int tries = 0; tries < 500 && !edit; ++tries) {
      Settle();
      edit = reinterpret_cast<HWND>(SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0));
      if (!edit) Sleep(20);
    }
    if (!edit) return HostLine(L"no edit"), true;
    if (words[0] == L"cancel") {
      SendMessageW(tree, TVM_ENDEDITLABELNOW, TRUE, 0);
    } else {
      SetWindowTextW(edit, words[0].c_str());
      SendMessageW(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
    }
    Settle();
    HostLine(L"edited");
  } else if (what == L"key") {
    if (Export<decltype(&pgvTemplateViewCommand)>("pgvTemplateViewCommand")(frame, g_kind, words[0].c_str(), 0) < 0)
      return HostLine(L"no such item"), true;
    const WPARAM key = words[1] == L"delete" ? VK_DELETE : words[1] == L"f2" ? VK_F2 : 0;
    if (!key) return HostLine(L"! key delete or f2"), true;
    SendMessageW(tree, WM_KEYDOWN, key, 0);
    SendMessageW(tree, WM_KEYUP, key, 0);
    Settle();
    HostLine(L"key");
  } else if (what == L"view") {
    const int which = words[0] == L"items"      ? 0
                      : words[0] == L"titles"   ? 1
                      : words[0] == L"renames"  ? 2
                      : words[0] == L"modified" ? 3
                                                : -1;
    if (which < 0) return HostLine(L"! view items, titles, renames or modified"), true;
    Lines(Taken(Export<decltype(&pgvTemplateViewDescribe)>("pgvTemplateViewDescribe")(frame, g_kind, which)));
  } else {
    Settle();
    RECT client{};
    GetClientRect(tree, &client);
    Canvas bitmap(client.right, client.bottom);
    HDC dc = GetDC(tree);
    BitBlt(bitmap.dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(tree, dc);
    HostLine(bitmap.Save(WinePathOf(words[0])) ? L"" : L"the file cannot be written: " + words[0]);
  }
  return true;
}

}  // namespace

bool IsTemplateOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  if (name != L"--template" || next >= args.size()) return false;
  for (const wchar_t* operation : kOperations)
    if (args[next] == operation) return true;
  return false;
}

void TemplateOperation(const std::wstring&, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring what = TakeArgument(args, next, L"a template operation");
  std::vector<std::wstring> words;
  const size_t needed = what == L"open" || what == L"save" || what == L"load" || what == L"delete" ||
                                what == L"remove" || what == L"options" || what == L"menu" || what == L"edit" ||
                                what == L"view" || what == L"picture" || what == L"rclick" || what == L"arrange"
                            ? 1
                        : what == L"rename" || what == L"dialog" || what == L"dialog-new" || what == L"command" ||
                                what == L"drag" || what == L"key"
                            ? 2
                        : what == L"insert" ? 3
                                            : 0;
  for (size_t i = 0; i < needed; ++i) words.push_back(TakeArgument(args, next, L"a template argument"));
  std::wstring comment;
  const bool hasComment = what == L"save" && HasArgument(args, next);
  if (hasComment) comment = TakeArgument(args, next, L"a comment");
  if (what == L"open") {
    if (words[0] != L"xml" && words[0] != L"xhtml") return HostLine(L"! open xml or xhtml");
    g_kind = words[0] == L"xhtml" ? 2 : 0;
    if (!PainterFrame()) return HostLine(L"no painter");
    const bool made = !ViewDocument();
    SendMessageW(PainterFrame(), WM_COMMAND, g_kind == 2 ? 3163 : 3162, 0);
    Settle();
    g_viewBound = true;
    GvTemplateHandle* opened = ViewDocument();
    if (!opened) return HostLine(L"no view");
    return Status(
        opened, made ? Export<decltype(&pgvTemplateViewLoadStatus)>("pgvTemplateViewLoadStatus")(PainterFrame(), g_kind)
                     : S_OK);
  }
  if (ViewOperation(what, words)) return;
  GvTemplateHandle* handle = Document();
  if (!handle) return HostLine(g_viewBound ? L"no view" : L"no painter");
  if (what == L"new" || what == L"default")
    return Status(handle, Export<decltype(&pgvTemplateNew)>("pgvTemplateNew")(handle, what == L"default"));
  if (what == L"tree") return Lines(Describe(handle, GV_TEMPLATE_TREE));
  if (what == L"text") return HostLine(Describe(handle, GV_TEMPLATE_TEXT));
  if (what == L"list") return Lines(Describe(handle, GV_TEMPLATE_LIST));
  if (what == L"save")
    return Status(handle, Export<decltype(&pgvTemplateSave)>("pgvTemplateSave")(
                              handle, words[0].c_str(), hasComment ? comment.c_str() : nullptr));
  if (what == L"load")
    return Status(handle, Export<decltype(&pgvTemplateLoad)>("pgvTemplateLoad")(handle, words[0].c_str()));
  if (what == L"delete")
    return Status(handle, Export<decltype(&pgvTemplateDelete)>("pgvTemplateDelete")(handle, words[0].c_str(), 0));
  if (what == L"insert")
    return Status(handle, Export<decltype(&pgvTemplateInsert)>("pgvTemplateInsert")(
                              handle, words[0].c_str(), words[1].c_str(), words[2].c_str()));
  if (what == L"rename")
    return Status(
        handle, Export<decltype(&pgvTemplateRename)>("pgvTemplateRename")(handle, words[0].c_str(), words[1].c_str()));
  if (what == L"remove")
    return Status(handle, Export<decltype(&pgvTemplateRemove)>("pgvTemplateRemove")(handle, words[0].c_str()));
  if (what == L"dialog" || what == L"dialog-new") {
    const int result = Export<decltype(&pgvTemplateDialog)>("pgvTemplateDialog")(
        handle, words[0].c_str(), words[1].c_str(), what == L"dialog-new");
    RefreshView();
    return HostLine(L"dialog " + std::to_wstring(result));
  }
  // options PREFIX|URI|ROOT
  std::wstring parts[3];
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    size_t end = i < 2 ? words[0].find(L'|', start) : std::wstring::npos;
    if (end == std::wstring::npos) end = words[0].size();
    parts[i] = start <= words[0].size() ? words[0].substr(start, end - start) : std::wstring();
    start = end + 1;
  }
  const HRESULT status = Export<decltype(&pgvTemplateSetOptions)>("pgvTemplateSetOptions")(
      handle, parts[0].c_str(), parts[1].c_str(), parts[2].c_str());
  if (FAILED(status)) return Status(handle, status);
  HostLine(Describe(handle, GV_TEMPLATE_OPTIONS));
}

}  // namespace kxdevhost
