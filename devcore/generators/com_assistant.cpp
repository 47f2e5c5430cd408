// The COM (and COM+) component code assistant, CCA_COM: the class's COM settings on a
// sheet of two pages (General, MTS Component) and the deployment checks.
#include <windows.h>

#include <objbase.h>

#include "assistant_frame.h"

namespace kxdv {

namespace {

// The null pointer at the end marks the length, so it has to stay last.
const wchar_t* const kComSystemAllowed[] = {L"resultset", L"adoresultset", nullptr};
constexpr DeployRules kComRules = {kComSystemAllowed, true, true};

constexpr wchar_t kNullId[] = L"{00000000-0000-0000-0000-000000000000}";

// Settings in the order they are read and written back.
enum { kProgId, kCoClass, kClsid, kIid, kInterfaceName, kInterfaceType, kTransaction, kSecurity, kSettingCount };

// Controls of the General page (template 1044) and of the MTS page (template 1054).
enum : int {
  kProgIdEdit = 1001,
  kCoClassEdit = 1002,
  kClsidEdit = 1003,
  kClsidNew = 1004,
  kIidEdit = 1005,
  kIidNew = 1006,
  kInterfaceNameEdit = 1007,
  kInterfaceTypeList = 1008,
  kRequired = 1011,
  kRequiresNew = 1012,
  kSupported = 1013,
  kNotSupported = 1014,
  kAuthorization = 1015,
};

// StringFromGUID2 returns zero when the text does not fit; a braced id needs 38 characters and a
// terminator. A failure of either call gives an empty string.
std::wstring NewGuidText() {
  GUID id{};
  wchar_t text[260] = {};
  if (FAILED(CoCreateGuid(&id)) || !StringFromGUID2(id, text, 259)) return L"";
  return text;
}

class GeneralPage final : public AssistantPage {
 public:
  // The page works on the caller's vector itself, which must therefore outlive the page.
  explicit GeneralPage(std::vector<Setting>& s) : s_(s) {}

 protected:
  void Open(HWND dialog) override {
    HWND list = GetDlgItem(dialog, kInterfaceTypeList);
    const std::wstring custom = String(50025), dual = String(50024);
    // The order of the two additions matters: custom is item 0 and dual item 1, and both the
    // selection below and the test in Apply go by these numbers.
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(custom.c_str()));
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(dual.c_str()));
    SetText(dialog, kProgIdEdit, s_[kProgId].value);
    SetText(dialog, kCoClassEdit, s_[kCoClass].value);
    SetText(dialog, kClsidEdit, s_[kClsid].value);
    SetText(dialog, kIidEdit, s_[kIid].value);
    SetText(dialog, kInterfaceNameEdit, s_[kInterfaceName].value);
    const bool isCustom = SameText(s_[kInterfaceType].value, custom.c_str());
    // A type that is neither text is shown as dual, while wasDual_ stays false; Apply then finds
    // dual selected, stores its text and marks the page as changed.
    SendMessageW(list, CB_SETCURSEL, isCustom ? 0 : 1, 0);
    wasDual_ = SameText(s_[kInterfaceType].value, dual.c_str());
  }
  void Command(HWND dialog, WORD id, WORD code) override {
    if ((id == kClsidNew || id == kIidNew) && code == BN_CLICKED) {
      // Only the edit control is filled here; the setting itself is written in Apply after the id
      // has been parsed.
      SetDlgItemTextW(dialog, id == kClsidNew ? kClsidEdit : kIidEdit, NewGuidText().c_str());
      return;
    }
    if (code == EN_CHANGE &&
        (id == kProgIdEdit || id == kCoClassEdit || id == kClsidEdit || id == kInterfaceNameEdit || id == kIidEdit))
      changed = true;
  }
  void Apply(HWND dialog) override {
    s_[kProgId].value = Text(dialog, kProgIdEdit);
    s_[kCoClass].value = Text(dialog, kCoClassEdit);
    const bool dual = SendDlgItemMessageW(dialog, kInterfaceTypeList, CB_GETCURSEL, 0, 0) == 1;
    s_[kInterfaceType].value = String(dual ? 50024 : 50025);
    // A change of the list is found here by comparison, since Command watches only the edit
    // controls.
    if (dual != wasDual_) changed = true;
    s_[kInterfaceName].value = Text(dialog, kInterfaceNameEdit);
    const std::wstring clsid = Text(dialog, kClsidEdit), iid = Text(dialog, kIidEdit);
    CLSID parsed{};
    // The ids are stored only after they parse. A bad class id leaves both ids at their former
    // values; a bad interface id leaves only that one.
    if (clsid.empty() || FAILED(CLSIDFromString(clsid.c_str(), &parsed))) {
      Error(dialog, 50026);
      return;
    }
    s_[kClsid].value = clsid;
    IID parsedIid{};
    if (iid.empty() || FAILED(IIDFromString(iid.c_str(), &parsedIid))) {
      Error(dialog, 50027);
      return;
    }
    s_[kIid].value = iid;
  }

 private:
  static void Error(HWND dialog, UINT text) {
    KcMessageBox(dialog, String(text).c_str(), String(50023).c_str(), MB_OK | MB_ICONERROR, IDOK);
  }
  std::vector<Setting>& s_;
  bool wasDual_ = false;
};

class MtsPage final : public AssistantPage {
 public:
  explicit MtsPage(std::vector<Setting>& s) : s_(s) {
    // Strings 50045 to 50048 stand in the same order as the radio buttons 1011 to 1014, so one
    // index serves both; each text is cut to 63 characters.
    for (UINT i = 0; i < 4; ++i) texts_[i] = String(50045 + i).substr(0, 63);
  }

 protected:
  void Open(HWND dialog) override {
    initialTransaction_ = s_[kTransaction].value;
    initialSecurity_ = s_[kSecurity].value;
    // A transaction text that matches none of the four selects kSupported. A match at i = 1
    // selects 1011 + 1 = 1012, kRequiresNew.
    int button = kSupported;
    for (int i = 0; i < 4; ++i)
      if (initialTransaction_ == texts_[i]) button = kRequired + i;
    CheckRadioButton(dialog, kRequired, kNotSupported, button);
    // Only an exact "Y" ticks the box. Any other text leaves it clear, and Apply then writes "N".
    CheckDlgButton(dialog, kAuthorization, initialSecurity_ == L"Y" ? BST_CHECKED : BST_UNCHECKED);
  }
  void Apply(HWND dialog) override {
    // This is string 50047, the same text Defaults uses, and it stands when no button is checked.
    std::wstring transaction = texts_[2];
    for (int i = 0; i < 4; ++i)
      if (IsDlgButtonChecked(dialog, kRequired + i) == BST_CHECKED) transaction = texts_[i];
    const std::wstring security = IsDlgButtonChecked(dialog, kAuthorization) == BST_CHECKED ? L"Y" : L"N";
    if (transaction != initialTransaction_ || security != initialSecurity_) changed = true;
    s_[kTransaction].value = transaction;
    s_[kSecurity].value = security;
  }

 private:
  std::vector<Setting>& s_;
  std::wstring texts_[4];
  std::wstring initialTransaction_, initialSecurity_;
};

class CCA_COM final : public SheetAssistant {
 public:
  explicit CCA_COM(ISyServiceProvider* provider) : SheetAssistant(provider, kComRules) {}

  // The entries must follow the order of the settings enum, because the pages reach them by index.
  // The name "order" gives "KX120COM.order.1", "CoClass_order" and "Iorder".
  std::vector<Setting> Defaults(const std::wstring& name) override {
    return {
        {50049, L"KX120COM." + name + L".1"},
        {50050, L"CoClass_" + name},
        {50051, kNullId},
        {50052, kNullId},
        {50053, L"I" + name},
        {50054, String(50024)},
        {50058, String(50047)},
        {50059, L"N"},
    };
  }
  bool RunPages(std::vector<Setting>& s) override {
    GeneralPage general(s);
    MtsPage mts(s);
    // Changes count only when the sheet returns 1; with another result the answer is false even if
    // a page has set its flag.
    return RunSheet({{1044, &general}, {1054, &mts}}) == 1 && (general.changed || mts.changed);
  }
};

}  // namespace

}  // namespace kxdv

KXDVAPI HRESULT KX_CreateCOMCodeAsst(ISyServiceProvider* provider, REFIID iid, void** out) {
  return kxdv::CreateAssistant<kxdv::CCA_COM>(provider, iid, out);
}
