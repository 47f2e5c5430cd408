// The label dialog's list of predefined labels over a labels file of 2,000 stocks against
// the system reading the file's section names, in the same run. One side fills a combo box
// as the dialog does (pgvFillLabelNames: the keys of section "labels", each name added in
// file order); the baseline reads the file's 2,001 section names with
// GetPrivateProfileSectionNamesW and adds each to a combo box of its own. The ratio is what
// the dialog's list costs over the system's own reading of as many names (aim: under 3).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "dialogs/label_dialogs.h"

namespace {

constexpr int kStocks = 2000;

struct Scene {
  std::wstring file;
  HWND ours = nullptr;
  HWND baseline = nullptr;
};

Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    s.file = std::wstring(folder) + L"bench_labels_" + std::to_wstring(GetCurrentProcessId()) + L".ini";
    std::wstring text = L"[labels]\r\n";
    for (int i = 0; i < kStocks; ++i) text += L"Stock " + std::to_wstring(10000 + i) + L"=\r\n";
    for (int i = 0; i < kStocks; ++i)
      text += L"[Stock " + std::to_wstring(10000 + i) + L"]\r\nwidth=" + std::to_wstring(1000 + i) +
              L"\r\nheight=500\r\nshape=roundrectangle(20,10)\r\n";
    std::string bytes;
    for (wchar_t c : text) bytes += static_cast<char>(c);
    HANDLE out = CreateFileW(s.file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (out != INVALID_HANDLE_VALUE) {
      WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
      CloseHandle(out);
    }
    s.ours = CreateWindowExW(0, L"COMBOBOX", L"", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 200, 200, nullptr, nullptr,
                             nullptr, nullptr);
    s.baseline = CreateWindowExW(0, L"COMBOBOX", L"", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 200, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    return s;
  }();
  return scene;
}

int SectionNames(Scene& s) {
  SendMessageW(s.baseline, CB_RESETCONTENT, 0, 0);
  std::vector<wchar_t> block(65536);
  DWORD length = GetPrivateProfileSectionNamesW(block.data(), static_cast<DWORD>(block.size()), s.file.c_str());
  int added = 0;
  for (DWORD at = 0; at < length && block[at];) {
    const wchar_t* name = block.data() + at;
    if (SendMessageW(s.baseline, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name)) >= 0) ++added;
    at += static_cast<DWORD>(wcslen(name)) + 1;
  }
  SendMessageW(s.baseline, CB_SETCURSEL, 0, 0);
  return added;
}

void LabelList(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) benchmark::DoNotOptimize(pgvFillLabelNames(s.ours, s.file.c_str()));
}

void SectionList(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) benchmark::DoNotOptimize(SectionNames(s));
}

}  // namespace

int main(int argc, char** argv) {
  Scene& s = TheScene();
  // Both lists must hold every stock before the times mean anything.
  if (pgvFillLabelNames(s.ours, s.file.c_str()) != kStocks || SectionNames(s) != kStocks + 1) {
    std::fprintf(stderr, "the labels file's %d stocks were not listed\n", kStocks);
    DeleteFileW(s.file.c_str());
    return 1;
  }
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("labels/2000_listed", LabelList, 1)->Unit(benchmark::kMillisecond);
    table.Add("labels/2000_section_names", SectionList, 1)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(
      argc, argv, {{"label list of 2,000 stocks (aim < 3)", "labels/2000_listed", "labels/2000_section_names"}});
  DeleteFileW(s.file.c_str());
  return result;
}
