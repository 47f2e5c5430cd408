// --template WHAT ...: the export-template document of the last painter opened (one
// document a painter and kind, made on first use and kept while the host runs):
//   open xml|xhtml         the kind the operations after it work on (XML at first); prints
//                          the status of loading the report's template of that kind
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
// PATH is the items' labels joined by ">". Each operation but tree, text, list and options
// prints its status (0x%08x), then the text of the failure when it failed.
#include "template_ops.h"

#include <windows.h>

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

const wchar_t* const kOperations[] = {L"open",   L"new",  L"default", L"tree",   L"text",   L"save",   L"load",
                                      L"delete", L"list", L"insert",  L"rename", L"remove", L"options"};

// The document kind the operations work on: 0 XML, 2 XHTML.
int g_kind = 0;
// The status of loading the document when it was made.
HRESULT g_loaded = S_OK;

// The document of each painter view and kind.
std::map<std::pair<HWND, int>, GvTemplateHandle*>& Documents() {
  static std::map<std::pair<HWND, int>, GvTemplateHandle*> documents;
  return documents;
}

GvTemplateHandle* Document() {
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
  HostLine(HexCode(static_cast<uint32_t>(status)));
  if (FAILED(status)) {
    const std::wstring error = Describe(handle, GV_TEMPLATE_ERROR);
    if (!error.empty()) HostLine(error);
  }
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
                                what == L"remove" || what == L"options"
                            ? 1
                        : what == L"rename" ? 2
                        : what == L"insert" ? 3
                                            : 0;
  for (size_t i = 0; i < needed; ++i) words.push_back(TakeArgument(args, next, L"a template argument"));
  std::wstring comment;
  const bool hasComment = what == L"save" && HasArgument(args, next);
  if (hasComment) comment = TakeArgument(args, next, L"a comment");
  if (what == L"open") {
    if (words[0] != L"xml" && words[0] != L"xhtml") return HostLine(L"! open xml or xhtml");
    g_kind = words[0] == L"xhtml" ? 2 : 0;
    const bool made = PainterView() && !Documents().count({PainterView(), g_kind});
    GvTemplateHandle* opened = Document();
    if (!opened) return HostLine(L"no painter");
    return Status(opened, made ? g_loaded : S_OK);
  }
  GvTemplateHandle* handle = Document();
  if (!handle) return HostLine(L"no painter");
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
