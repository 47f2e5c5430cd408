// Operations of the presentation styles: the library list, the engine's messages and
// host events, the tree API and its state, the layout pass, and a band's objects.
#include "session.h"

namespace gvtool {
namespace {

std::vector<std::wstring>& libraries() {
  static std::vector<std::wstring> list;
  return list;
}

// --lib PATH: appends to the instance's library list; 1 when the list was set, 0 when
// the engine refused it (a window-less report whose data side exists takes none), and
// the path is then not kept.
void Lib(Session& session, const std::vector<std::wstring>& args) {
  libraries().push_back(args[0]);
  std::vector<const wchar_t*> paths;
  for (const std::wstring& path : libraries()) paths.push_back(path.c_str());
  const int32_t set = EXT(SetLibraryList, session.instance(), paths.data(), static_cast<int32_t>(paths.size()));
  if (set != 1) libraries().pop_back();
  Print(Number(set == 1 ? 1 : 0));
}

void GV_STDCALL PrintMessage(GVInstance*, const wchar_t* text) { Print(std::wstring(L"MESSAGE: ") + Lines(text)); }

// --messages: from now on every message the engine raises.
void Messages(Session&, const std::vector<std::wstring>&) {
  static bool listening = false;
  if (listening) return;
  auto set = g_engine->Export<GV_PFN_gvSetMessageListener>("gvSetMessageListener");
  if (set) set(&PrintMessage);
  listening = true;
}

// --on CODE ANSWER [ARG1]: the host takes notification CODE, prints it and answers
// ANSWER (only when its first argument word is ARG1, if given; else 0).
void On(Session& session, const std::vector<std::wstring>& args) {
  const long long code = MessageNumber(args[0]);
  const int32_t given = static_cast<int32_t>(MessageNumber(args[1]));
  const bool filtered = args.size() > 2;
  const int32_t only = filtered ? static_cast<int32_t>(MessageNumber(args[2])) : 0;
  auto argument = g_engine->Export<GV_PFN_gvGetEventArgument>("gvGetEventArgument");
  auto setAnswer = g_engine->Export<GV_PFN_gvSetNotifyAnswer>("gvSetNotifyAnswer");
  GVInstance* instance = session.instance();
  session.AddNotifyListener([=](HWND, UINT, WPARAM wParam, LPARAM, LRESULT*) {
    if (HIWORD(wParam) != code) return false;
    const int32_t first = argument ? static_cast<int32_t>(argument(instance, 0)) : 0;
    const int32_t second = argument ? static_cast<int32_t>(argument(instance, 1)) : 0;
    Print(L"EVENT " + Number(code) + L" " + Number(first) + L" " + Number(second));
    const int32_t answer = !filtered || first == only ? given : 0;
    if (setAnswer) setAnswer(instance, answer);
    return true;
  });
}

// Lays the report out when its tree has no nodes yet.
void EnsureTreeLaidOut(Session& session) {
  session.EnsureData();
  auto next = g_engine->Export<GV_PFN_gvTreeNextNode>("gvTreeNextNode");
  auto layout = g_engine->Export<GV_PFN_gvLayoutReport>("gvLayoutReport");
  int32_t row = 0, level = 0, state = 0;
  if (next && layout && next(session.instance(), &row, &level, &state) == 0) layout(session.instance());
}

int32_t Argument(const std::vector<std::wstring>& words, size_t index) {
  return index < words.size() ? static_cast<int32_t>(std::wcstol(words[index].c_str(), nullptr, 10)) : 0;
}

// --tree TEXT: one call of the tree API; prints its result.
void Tree(Session& session, const std::vector<std::wstring>& args) {
  std::vector<std::wstring> words;
  for (const std::wstring& word : Split(args[0], L' '))
    if (!word.empty()) words.push_back(word);
  if (words.empty()) {
    Print(L"!");
    return;
  }
  EnsureTreeLaidOut(session);
  GVInstance* instance = session.instance();
  const std::wstring& verb = words[0];
  const int32_t a = Argument(words, 1), b = Argument(words, 2), c = Argument(words, 3);
  int32_t result = 0;
  if (verb == L"expand") SEM(ExpandTreeNode, instance, a, b, &result);
  else if (verb == L"collapse") SEM(CollapseTreeNode, instance, a, b, &result);
  else if (verb == L"expandall") SEM(ExpandAll, instance, &result);
  else if (verb == L"collapseall") SEM(CollapseAll, instance, &result);
  else if (verb == L"expandrecursive") SEM(ExpandAllChildren, instance, a, b, &result);
  else if (verb == L"collapserecursive") SEM(CollapseAllChildren, instance, a, b, &result);
  else if (verb == L"expandlevel") SEM(ExpandLevel, instance, a, &result);
  else if (verb == L"collapselevel") SEM(CollapseLevel, instance, a, &result);
  else if (verb == L"select") SEM(SelectTreeNode, instance, a, b, c, &result);
  else if (verb == L"isexpanded") {
    int32_t flag = 0;
    SEM(IsExpanded, instance, a, b, &flag, &result);
    Print(Number(result) + L" " + Number(flag));
    return;
  } else if (verb == L"next" || verb == L"previous") {
    auto step =
        g_engine->Export<GV_PFN_gvTreeSelectNext>(verb == L"next" ? "gvTreeSelectNext" : "gvTreeSelectPrevious");
    result = step ? step(instance) : -5;
  } else {
    Print(L"!");
    return;
  }
  Print(Number(result));
}

// --tree-state: every node in row order with its state, then the selection.
void TreeState(Session& session, const std::vector<std::wstring>&) {
  EnsureTreeLaidOut(session);
  auto next = g_engine->Export<GV_PFN_gvTreeNextNode>("gvTreeNextNode");
  if (!next) {
    Print(L"!");
    return;
  }
  int32_t row = 0, level = 0, state = 0;
  std::wstring selected = L"selected none";
  int32_t result = next(session.instance(), &row, &level, &state);
  if (result < 0) {
    Print(Number(result));
    return;
  }
  for (; result == 1; result = next(session.instance(), &row, &level, &state)) {
    const wchar_t* kind = state & GV_TREE_NODE_LEAF        ? L"leaf"
                          : state & GV_TREE_NODE_COLLAPSED ? L"collapsed"
                                                           : L"expanded";
    Print(Number(row) + L" " + Number(level) + L" " + kind + (state & GV_TREE_NODE_SHOWN ? L" shown" : L" hidden"));
    if (state & GV_TREE_NODE_SELECTED) selected = L"selected " + Number(row) + L" " + Number(level);
  }
  Print(selected);
}

// --layout: the layout pass, then each row's top and height in pixels.
void Layout(Session& session, const std::vector<std::wstring>&) {
  session.EnsureData();
  auto layout = g_engine->Export<GV_PFN_gvLayoutReport>("gvLayoutReport");
  auto place = g_engine->Export<GV_PFN_gvGetRowLayout>("gvGetRowLayout");
  if (!layout || !place) {
    Print(L"!");
    return;
  }
  Print(L"pages " + Number(layout(session.instance())));
  int32_t rows = 0;
  SEM(RowCount, session.instance(), &rows);
  for (int32_t row = 1; row <= rows; ++row) {
    int32_t y = 0, height = 0;
    if (place(session.instance(), row, &y, &height) == 1) Print(Number(row) + L" " + Number(y) + L" " + Number(height));
  }
}

// --band-objects BAND: the band's objects in list order, tab-separated.
void BandObjects(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  std::wstring names;
  for (const std::wstring& name : Split(session.Describe(L"gridvale.objects"), L'\t')) {
    if (name.empty() || _wcsicmp(session.Describe(name + L".band").c_str(), args[0].c_str()) != 0) continue;
    if (!names.empty()) names += L'\t';
    names += name;
  }
  // A label report's clones follow the designed objects of the detail band.
  auto clones = g_engine->Export<GV_PFN_gvGetLabelClones>("gvGetLabelClones");
  if (clones && _wcsicmp(args[0].c_str(), L"detail") == 0) {
    const int32_t length = clones(session.instance(), nullptr, 0);
    if (length > 0) {
      std::wstring text(static_cast<size_t>(length) + 1, L'\0');
      clones(session.instance(), text.data(), length + 1);
      text.resize(static_cast<size_t>(length));
      if (!names.empty()) names += L'\t';
      names += text;
    }
  }
  Print(names);
}

const ToolOperation kOperations[] = {
    {L"--lib", 1, 0, Lib,
     "--lib PATH             appends PATH to the report's library list: 1, or 0 when refused (after --db or a data "
     "operation)"},
    {L"--messages", 0, 0, Messages, "--messages             from now on prints every message the engine raises"},
    {L"--on", 2, 1, On,
     "--on CODE ANSWER [ARG1]  answers notification CODE with ANSWER (only when its ARG1 is ARG1), printing EVENT CODE "
     "ARG1 ARG2"},
    {L"--tree", 1, 0, Tree,
     "--tree TEXT            a tree call (expand R L, collapse R L, expandall, ...): its result"},
    {L"--tree-state", 0, 0, TreeState,
     "--tree-state           each tree node: R L expanded|collapsed|leaf shown|hidden"},
    {L"--layout", 0, 0, Layout, "--layout               lays the report out: pages P, then R Y H per row"},
    {L"--band-objects", 1, 0, BandObjects,
     "--band-objects BAND    the band's object names in list order, a label clone as NAME#N"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
