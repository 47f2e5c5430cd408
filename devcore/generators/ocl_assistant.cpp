// The application-server component code assistant, CCA_Ocl: the class's server component
// settings on a one-page sheet (General) and the deployment checks.
#include <windows.h>

#include <cwchar>

#include "assistant_frame.h"

namespace kxdv {

namespace {

const wchar_t* const kOclSystemAllowed[] = {L"resultset", L"resultsets", nullptr};
constexpr DeployRules kOclRules = {kOclSystemAllowed, false, false};

// Settings in the order they are read and written back.
enum { kVersion, kLife, kDebugable, kVoteStyle, kShared, kTxnSupport, kPooling, kSettingCount };

// Controls of the General page (template 1060).
enum : int {
  kVersionEdit = 1021,
  kVersionSpin = 1022,
  kLifeEdit = 1023,
  kLifeSpin = 1024,
  kDebugBox = 1025,
  kVoteBox = 1026,
  kSharedBox = 1027,
  kTxnList = 1028,
  kPoolingList = 1029,
};
constexpr int kBoxes[] = {kDebugBox, kVoteBox, kSharedBox};
constexpr int kBoxSettings[] = {kDebugable, kVoteStyle, kShared};

// The number a text reads as (decimal, 0 when it is none) moved by an up-down's scroll
// code: up by 1 for 0, down by 1 for 1, never below 0.
int Stepped(const std::wstring& text, int code) {
  wchar_t* end = nullptr;
  long value = std::wcstol(text.c_str(), &end, 10);
  if (!end || end == text.c_str() || *end) value = 0;
  if (code == 0 && value < 0x7FFFFFFF) ++value;
  if (code == 1) --value;
  return value < 0 ? 0 : static_cast<int>(value);
}

class OclPage final : public AssistantPage {
 public:
  explicit OclPage(std::vector<Setting>& s) : s_(s) {}

 protected:
  void Open(HWND dialog) override {
    txn_ = Fill(dialog, kTxnList, 50081, 4, s_[kTxnSupport].value, 0);
    pooling_ = Fill(dialog, kPoolingList, 50085, 3, s_[kPooling].value, 0);
    if (!s_[kVersion].value.empty()) SetText(dialog, kVersionEdit, s_[kVersion].value);
    if (!s_[kLife].value.empty()) SetText(dialog, kLifeEdit, s_[kLife].value);
    for (int i = 0; i < 3; ++i) {
      boxes_[i] = SameText(s_[kBoxSettings[i]].value, L"YES");
      CheckDlgButton(dialog, kBoxes[i], boxes_[i] ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  void Command(HWND, WORD id, WORD code) override {
    if (code == EN_CHANGE && (id == kVersionEdit || id == kLifeEdit)) changed = true;
  }
  void Scroll(HWND dialog, HWND control, int code) override {
    const int id = GetDlgCtrlID(control);
    if (id != kVersionSpin && id != kLifeSpin) return;
    const int edit = id == kVersionSpin ? kVersionEdit : kLifeEdit;
    SetDlgItemTextW(dialog, edit, std::to_wstring(Stepped(Text(dialog, edit), code)).c_str());
    changed = true;
  }
  void Apply(HWND dialog) override {
    s_[kVersion].value = Text(dialog, kVersionEdit);
    s_[kLife].value = Text(dialog, kLifeEdit);
    for (int i = 0; i < 3; ++i) {
      const bool checked = IsDlgButtonChecked(dialog, kBoxes[i]) == BST_CHECKED;
      s_[kBoxSettings[i]].value = checked ? L"YES" : L"NO";
      if (checked != boxes_[i]) changed = true;
    }
    Take(dialog, kTxnList, 50081, txn_, s_[kTxnSupport].value);
    Take(dialog, kPoolingList, 50085, pooling_, s_[kPooling].value);
  }

 private:
  // Fills a list from `count` strings and selects the one equal to `stored` (letter case
  // ignored), or item `fallback`: the index selected.
  static int Fill(HWND dialog, int id, UINT first, int count, const std::wstring& stored, int fallback) {
    int chosen = fallback;
    for (int i = 0; i < count; ++i) {
      const std::wstring item = String(first + static_cast<UINT>(i));
      SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
      if (SameText(stored, item.c_str())) chosen = i;
    }
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    return chosen;
  }
  void Take(HWND dialog, int id, UINT first, int initial, std::wstring& value) {
    const LRESULT at = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) return;
    value = String(first + static_cast<UINT>(at));
    if (at != initial) changed = true;
  }
  std::vector<Setting>& s_;
  int txn_ = 0, pooling_ = 0;
  bool boxes_[3] = {};
};

class CCA_Ocl final : public SheetAssistant {
 public:
  explicit CCA_Ocl(ISyServiceProvider* provider) : SheetAssistant(provider, kOclRules) {}

  std::vector<Setting> Defaults(const std::wstring&) override {
    return {
        {50079, L"1"},  {50080, L"1"},          {50074, L"NO"},         {50075, L"NO"},
        {50076, L"NO"}, {50077, String(50081)}, {50078, String(50087)},
    };
  }
  bool RunPages(std::vector<Setting>& s) override {
    OclPage page(s);
    return RunSheet({{1060, &page}}) == 1 && page.changed;
  }
};

}  // namespace

}  // namespace kxdv

KXDVAPI HRESULT KX_CreateOclCodeAsst(ISyServiceProvider* provider, REFIID iid, void** out) {
  return kxdv::CreateAssistant<kxdv::CCA_Ocl>(provider, iid, out);
}
