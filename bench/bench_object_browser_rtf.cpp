// kxlibrary's object browser writing its RTF listing (the document the Document window
// shows) of a class with 2,000 members, against writing the same RTF once directly.
// Ours: the browser's document writer over its two-pane control, as the Document window
// runs it: the left pane holds the class, the right pane a "Functions" heading with 2,000
// prototypes under it (expanded), each with one of the member pictures; the writer walks
// both panes' visible items, makes the picture of every image of each pane's list once and
// appends the information group, fonts, title, headings and one line per item.
// Baseline: the same document from the same members kept in a plain array (name, image,
// depth): the same texts loaded once, the picture of each image used made once with the
// same picture routine, then every line appended to one string by hand, escaping as the
// writer does. Both texts are compared before timing: they must be equal.
#include <windows.h>
#include <commctrl.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_pool.h"
#include "objectbrowser/browser_items.h"
#include "objectbrowser/browser_pictures.h"
#include "objectbrowser/rtf_export.h"
#include "objectbrowser/two_pane_tree.h"

namespace {

constexpr int kMembers = 2000;

struct Line {
  std::wstring name;
  int image;
  int depth;
};

struct Setup {
  KCPOOL pool = nullptr;
  BrowseData data{};
  HWND parent = nullptr;
  HWND tabs = nullptr;
  HWND control = nullptr;
  HWND left = nullptr;
  HWND right = nullptr;
  std::vector<Line> leftLines, rightLines;
};

void Fail(const char* what) {
  std::fprintf(stderr, "bench_object_browser_rtf: %s\n", what);
  std::exit(1);
}

HWND PaneOf(HWND control, int which) {
  return reinterpret_cast<HWND>(SendMessageW(control, MTM_GETPANE, static_cast<WPARAM>(which), 0));
}

Setup& The() {
  static Setup s = [] {
    Setup s;
    HMODULE library = LoadLibraryW(L"kxlibrary.dll");
    if (!library) Fail("kxlibrary.dll does not load");
    BR_SetResourceModule(library);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    if (!BR_RegisterTreeClasses(library)) Fail("the tree classes are not registered");
    s.pool = KcPoolCreate(0);
    s.data.pool = s.pool;
    s.parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
    s.control = CreateWindowExW(0, BR_MULTITREE_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 512, 300,
                                s.parent, nullptr, library, &s.data);
    s.left = PaneOf(s.control, 1);
    s.right = PaneOf(s.control, 2);
    if (!s.left || !s.right) Fail("no panes");
    TreeView_SetImageList(s.left, BR_MakePictureList(4565), TVSIL_NORMAL);
    TreeView_SetImageList(s.right, BR_MakePictureList(4566), TVSIL_NORMAL);
    s.tabs = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD, 0, 0, 100, 30, s.parent, nullptr, nullptr, nullptr);
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = const_cast<wchar_t*>(L"User Object");
    TabCtrl_InsertItem(s.tabs, 0, &tab);
    TabCtrl_SetCurSel(s.tabs, 0);

    s.leftLines.push_back(Line{L"u_members", 31, 0});
    HTREEITEM owner = BR_InsertItem(s.left, nullptr, 31, L"u_members", nullptr, 0);
    TreeView_SelectItem(s.left, owner);
    s.rightLines.push_back(Line{L"Functions", 3, 0});
    HTREEITEM heading = BR_InsertItem(s.right, nullptr, 3, L"Functions", nullptr, 0);
    wchar_t name[128];
    for (int i = 0; i < kMembers; ++i) {
      swprintf(name, 128, L"of_member%04d ( integer ai_value, string as_name{%d} )  returns long", i, i % 7);
      const int image = 10 + i % 96;
      s.rightLines.push_back(Line{name, image, 1});
      BR_InsertItem(s.right, heading, image, name, nullptr, 0);
    }
    TreeView_Expand(s.right, heading, TVE_EXPAND);
    return s;
  }();
  return s;
}

std::wstring Ours(Setup& s) {
  BrowserTextBuffer buffer{};
  BR_RtfWriteDocument(s.pool, s.tabs, s.control, &buffer);
  std::wstring text = buffer.text ? buffer.text : L"";
  BR_TextFree(s.pool, &buffer);
  return text;
}

void AppendEscaped(std::wstring& out, const std::wstring& text) {
  for (wchar_t c : text) {
    if (c == L'\\' || c == L'{' || c == L'}') {
      out += L'\\';
      out += c;
    } else if (c < 0x20) {
      out += L' ';
    } else if (c < 0x80) {
      out += c;
    } else {
      wchar_t code[16];
      swprintf(code, 16, L"\\u%d?", static_cast<int>(static_cast<int16_t>(c)));
      out += code;
    }
  }
}

std::wstring Text(UINT id) {
  wchar_t text[512];
  return BR_LoadText(id, text, 512);
}

// A stored text with its "%s" replaced by an escaped text.
void AppendWith(std::wstring& out, UINT id, const std::wstring& text) {
  const std::wstring format = Text(id);
  const size_t at = format.find(L"%s");
  if (at == std::wstring::npos) {
    out += format;
    return;
  }
  out.append(format, 0, at);
  AppendEscaped(out, text);
  out.append(format, at + 2, std::wstring::npos);
}

void AppendPane(Setup& s, std::wstring& out, HWND pane, const std::vector<Line>& lines) {
  HIMAGELIST images = TreeView_GetImageList(pane, TVSIL_NORMAL);
  std::map<int, std::wstring> pictures;
  for (const Line& line : lines)
    if (!pictures.count(line.image)) {
      wchar_t* picture = BR_RtfPicture(pane, images, s.pool, line.image);
      pictures[line.image] = picture ? picture : L"";
      if (picture) KcPoolFree(s.pool, picture);
    }
  out += L"\\pard \r\n\\plain \\f1 \\fs16 ";
  for (const Line& line : lines) {
    for (int d = 0; d < line.depth; ++d) out += L"\\tab ";
    out += pictures[line.image];
    out += L' ';
    AppendEscaped(out, line.name);
    out += L" \r\n\\par \r\n";
  }
}

std::wstring Baseline(Setup& s) {
  std::wstring out;
  out.reserve(1 << 20);
  out += L"{\\rtf1\\ansi\r\n";
  KcDateTime now{};
  KcDateTimeNow(&now);
  wchar_t info[512];
  swprintf(info, 512, Text(kBrStrRtfInfo).c_str(), now.year + 1900, now.month + 1, now.day, now.hour, now.minute);
  out += info;
  out +=
      L"{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}{\\f1\\fswiss Helvetica;}"
      L"{\\f2\\froman\\fcharset2\\fprq2 Symbol;}}\r\n\\deff0 \r\n\\pard \r\n\\deftab300\\cbn0\\cfn4\\ql \\par \r\n";
  out += Text(kBrStrRtfTitle);
  out += Text(kBrStrRtfSubtitle);
  out += L"\\par \r\n\\pard \r\n\\deftab300\\cbn0\\cfn4\\ql ";
  AppendWith(out, kBrStrRtfListHeading, L"User Object");
  AppendPane(s, out, s.left, s.leftLines);
  out += L"\\par \r\n";
  AppendWith(out, kBrStrRtfObjectHeading, s.leftLines[0].name);
  AppendPane(s, out, s.right, s.rightLines);
  out += L"\\par \r\n\\par }";
  return out;
}

void Check(Setup& s) {
  static bool checked = false;
  if (checked) return;
  checked = true;
  // The clock's minute may turn between the two: one more try then.
  for (int attempt = 0; attempt < 2; ++attempt)
    if (Ours(s) == Baseline(s)) return;
  Fail("the two documents differ");
}

void BrowserDocument(benchmark::State& state) {
  Setup& s = The();
  Check(s);
  size_t size = 0;
  for (auto _ : state) size += Ours(s).size();
  benchmark::DoNotOptimize(size);
}

void DirectDocument(benchmark::State& state) {
  Setup& s = The();
  Check(s);
  size_t size = 0;
  for (auto _ : state) size += Baseline(s).size();
  benchmark::DoNotOptimize(size);
}

}  // namespace

int main(int argc, char** argv) {
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("object_browser/rtf_document", BrowserDocument, 1)->Unit(benchmark::kMillisecond);
    table.Add("object_browser/rtf_direct", DirectDocument, 1)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(
      argc, argv,
      {{"RTF listing of 2,000 members (aim < 3)", "object_browser/rtf_document", "object_browser/rtf_direct"}});
  DestroyWindow(The().parent);
  return result;
}
