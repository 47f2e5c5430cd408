// TestPropertyList: a developer's window holding a property list with one sample row of
// nearly every style, and a "Test" group of rows that drive the list's programming
// interface by hand.
#include <windows.h>

#include <string>
#include <vector>

#include "kxdevcore/kxdevcore_props.h"
#include "props/props_internal.h"

namespace kxdv::props {

namespace {

const wchar_t kClass[] = L"TestPropertyList";
const UINT kReset = WM_USER + 1;
// Flipped by EditExpression and read by GetExpression. Being global, it keeps its state from one
// test window to the next.
bool g_expression = false;

// Each \\t here is a backslash and a letter t, not a tab, so the separators can be seen and typed
// in the edit field. OnPropertyChanged turns them into tabs before adding the row.
const wchar_t kStartFormat[] = L"DataType=\\tGroup=Test\\tOrder=1\\tStyle=\\tLabel=";

// A row's name and its tab-separated key=value description, used for the sample rows and for the
// "Test" rows alike.
struct Sample {
  const wchar_t* name;
  const wchar_t* description;
};

// The samples, each with Help=911 unless it is an expression row.
const Sample kSamples[] = {
    {L"grid", L"Group=Grid\tStyle=Grid\tLabel=Grid"},
    {L"gridstyles",
     L"Group=Grid\tStyle=Grid\tLabel=Grid Styles\tStyles=edittext|picture|singlechoice|editdialog|statictext\t"
     L"Headers=Text|Picture|Choice|Dialog|Static\t2=Items2\tItems2=one|two|three\tValues=pipe"},
    {L"gvarguments",
     L"Group=Grid\tStyle=Grid\tLabel=&GV Arguments\tStyles=statictext|statictext|editdialog\t"
     L"Headers=Name|Type|Expression\tValues=pipe\tUI=NoSelectRow"},
    {L"pipeval", L"Group=Grid\tStyle=Grid\tLabel=Pipe Value\tValues=pipe"},
    {L"typdefval", L"Group=Grid\tStyle=Grid\tLabel=Typdef Value\tValues=typdef"},
    {L"editmaskval",
     L"Group=Grid\tStyle=Grid\tLabel=Edit Mask Value\tStyles=edittext|edittext\t"
     L"Headers=Display Data|Display Value\tValues=editmask"},
    {L"typdefstringval", L"Group=Grid\tStyle=Grid\tLabel=Typdef String Value\tValues=typdef\tDataType=string"},
    {L"FaceName", L"Group=Font\tStyle=Font\tFontSet=test\tFontProperty=FaceName\tLabel=Face Name\tOrder=1"},
    {L"TextSize", L"Group=Font\tStyle=Font\tFontSet=test\tFontProperty=TextSize\tLabel=Size\tOrder=2"},
    {L"Bold", L"Group=Font\tStyle=Font\tFontSet=test\tFontProperty=Weight\tLabel=Bold\tOrder=3"},
    {L"Italic", L"Group=Font\tStyle=Font\tFontSet=test\tFontProperty=Italic\tLabel=Italic\tOrder=4"},
    {L"Underline", L"Group=Font\tStyle=Font\tFontSet=test\tFontProperty=Underline\tLabel=Underline\tOrder=5"},
    {L"Strikeout", L"Group=Font\tStyle=Font\tFontSet=test\tFontProperty=Strikeout\tLabel=Strikeout\tOrder=6"},
    {L"TextColor", L"Group=Font\tStyle=Font\tFontSet=test\tFontProperty=TextColor\tLabel=Text Color\tOrder=7"},
    {L"BackColor", L"Group=Font\tStyle=Font\tFontSet=test\tFontProperty=BackColor\tLabel=Back Color\tOrder=8"},
    {L"Escapement", L"Group=Font\tStyle=Font\tFontSet=test\tFontProperty=Escapement\tLabel=Escapement\tOrder=9"},
    {L"FontCharSet", L"Group=Font\tStyle=Font\tFontSet=test\tFontProperty=FontCharSet\tLabel=Char Set\tOrder=10"},
    {L"FontFamily", L"Group=Font\tStyle=Font\tFontSet=test\tFontProperty=FontFamily\tLabel=Family\tOrder=11"},
    {L"FontPitch", L"Group=Font\tStyle=Font\tFontSet=test\tFontProperty=FontPitch\tLabel=Pitch\tOrder=12"},
    {L"Bitmap", L"Group=Picture\tStyle=Picture\tLabel=Bitmap\tUI=B"},
    {L"Cursor", L"Group=Picture\tStyle=Picture\tLabel=Cursor\tUI=C"},
    {L"Icon", L"Group=Picture\tStyle=Picture\tLabel=Icon\tUI=I"},
    {L"Picture", L"Group=Picture\tStyle=Picture\tLabel=Picture\tUI=BCI"},
    {L"Color", L"Group=Color\tStyle=Color\tLabel=Color"},
    {L"TransColor", L"Group=Color\tStyle=Color\tLabel=Transparent Color\tShowTransparent=true"},
    {L"MessageBox", L"Group=Browse Styles\tStyle=EditDialog\tLabel=Message Box"},
    {L"Gridvale", L"Group=Browse Styles\tStyle=KXObject\tSystemType=gridvale\tLabel=Gridvale"},
    {L"GridvaleInCurrentTarget",
     L"Group=Browse Styles\tStyle=KXObject\tSystemType=gridvale\tCurrentTarget=true\tLabel=Gridvale in Target"},
    {L"Window", L"Group=Browse Styles\tStyle=KXObject\tSystemType=window\tLabel=Window"},
    {L"FileNoExtra", L"Group=Browse Styles\tStyle=File\tLabel=File"},
    {L"KXL", L"Group=Browse Styles\tStyle=File\tUI=kxl\tLabel=Library"},
    {L"Pic", L"Group=Browse Styles\tStyle=File\tUI=picture\tLabel=Picture File"},
    {L"MultiKXL", L"Group=Browse Styles\tStyle=File\tUI=multikxl\tLabel=Libraries"},
    {L"EditMenu", L"Group=Browse Styles\tStyle=EditMenu\tLabel=Edit Menu\tItems=a|b|c|d\tValues=1|2|3|4"},
    {L"EditMenuReplaceAll",
     L"Group=Browse Styles\tStyle=EditMenu\tLabel=Edit Menu Replace All\tItems=a|b|c|d\tValues=1|2|3|4\t"
     L"ReplaceSel=false"},
    {L"Alignment", L"Group=Enums\tStyle=Enum\tSystemType=alignment\tLabel=Alignment"},
    {L"Object", L"Group=Enums\tStyle=Enum\tSystemType=object\tVisibleList=true\tLabel=Object"},
    {L"Pointer", L"Group=Enums\tStyle=Enum\tSystemType=pointer\tLabel=Pointer"},
    {L"TrigEvent", L"Group=Enums\tStyle=Enum\tSystemType=trigevent\tLabel=Event"},
    {L"Date", L"Group=DateTime\tStyle=DatePicker\tDataType=date\tLabel=Date"},
    {L"Time", L"Group=DateTime\tStyle=DatePicker\tDataType=time\tLabel=Time"},
    {L"DateTime", L"Group=DateTime\tStyle=DatePicker\tDataType=datetime\tLabel=Date and Time"},
    {L"Integer", L"Group=Numbers\tStyle=Number\tMin=-32768\tMax=32767\tLabel=Integer"},
    {L"Long", L"Group=Numbers\tStyle=Number\tMin=-2147483648\tMax=2147483647\tLabel=Long"},
    {L"Ushort", L"Group=Numbers\tStyle=Number\tMin=0\tMax=65535\tLabel=Unsigned Integer"},
    {L"Ulong", L"Group=Numbers\tStyle=Number\tMin=0\tMax=4294967295\tLabel=Unsigned Long"},
    {L"SliderDivider", L"Group=Numbers\tStyle=Divider\tLabel=Sliders"},
    {L"SliderInteger", L"Group=Numbers\tStyle=Number\tUI=Slider\tMin=-32768\tMax=32767\tLabel=Integer"},
    {L"SliderLong", L"Group=Numbers\tStyle=Number\tUI=Slider\tMin=-2147483647\tMax=0\tLabel=Long"},
    {L"SliderUshort", L"Group=Numbers\tStyle=Number\tUI=Slider\tMin=0\tMax=65535\tLabel=Unsigned Integer"},
    {L"Increment", L"Group=Numbers\tStyle=Number\tMin=0\tMax=32767\tIncrement=100\tLabel=Increment"},
    {L"Dropdown", L"Group=Choices\tStyle=SingleChoice\tItems=one|two|three\tLabel=Drop Down"},
    {L"Coded", L"Group=Choices\tStyle=SingleChoice\tItems=zero|one|two|three\tValues=0|1|2|3\tLabel=Coded"},
    {L"Listbox", L"Group=Choices\tStyle=SingleChoice\tItems=one|two|three\tVisibleList=true\tLabel=List Box"},
    {L"Sorted", L"Group=Choices\tStyle=SingleChoice\tItems=pear|apple|fig\tSort=true\tLabel=Sorted"},
    {L"EditChoice", L"Group=Choices\tStyle=SingleChoice\tItems=one|two|three\tEdit=true\tLabel=Edit Choice"},
    {L"MultiChoice",
     L"Group=Choices\tStyle=MultiChoice\tItems=one|two|three\tLabel=Multi Choice\tDivider=MultiChoice Properties"},
    {L"ReadOnlyMultiChoice",
     L"Group=Choices\tStyle=MultiChoice\tItems=one|two|three\tReadOnly=true\tLabel=Read Only Multi Choice"},
    {L"MultiChoice8", L"Group=Choices\tStyle=MultiChoice\tItems=1|2|3|4|5|6|7|8|9|10\tLines=8\tLabel=Eight Lines"},
    {L"MultiChoiceSorted", L"Group=Choices\tStyle=MultiChoice\tItems=pear|apple|fig\tSort=true\tLabel=Sorted"},
    {L"Wrap", L"Group=Statics\tStyle=StaticText\tLabel=Wrap"},
    {L"Path", L"Group=Statics\tStyle=StaticText\tUI=Path\tLabel=Path"},
    {L"Ellipsis", L"Group=Statics\tStyle=StaticText\tUI=Ellipsis\tLabel=Ellipsis"},
    {L"SLE", L"Group=Edits\tStyle=EditText\tLabel=Single Line"},
    {L"MLE", L"Group=Edits\tStyle=EditText\tMultiLine=true\tLabel=Multi Line"},
    {L"ReadOnlySLE", L"Group=Edits\tStyle=EditText\tReadOnly=true\tLabel=Read Only Single Line"},
    {L"MLE8", L"Group=Edits\tStyle=EditText\tMultiLine=true\tLines=8\tLabel=Eight Lines"},
    {L"ReadOnlyMLE", L"Group=Edits\tStyle=EditText\tMultiLine=true\tReadOnly=true\tLabel=Read Only Multi Line"},
    {L"SLEmax", L"Group=Edits\tStyle=EditText\tMax=1\tLabel=One Character"},
    {L"Password", L"Group=Edits\tStyle=EditText\tPassword=true\tLabel=Password"},
    {L"Lower", L"Group=Edits\tStyle=EditText\tLower=true\tLabel=Lower Case"},
    {L"Boolean", L"Group=Boolean\tStyle=Boolean\tLabel=Boolean"},
    {L"BooleanCoded", L"Group=Boolean\tStyle=Boolean\tTrue=1\tFalse=0\tLabel=Boolean Coded"},
    {L"blah", L"Group=Expressions\tStyle=EditText\tLabel=Blah"},
    {L"SLEExpr", L"Group=Expressions\tStyle=EditText\tExpression=true\tLabel=Single Line"},
    {L"PictureExpr", L"Group=Expressions\tStyle=Picture\tUI=BI\tExpression=true\tLabel=Picture"},
    {L"slurp", L"Group=Expressions\tStyle=EditText\tLabel=Slurp"},
    {L"IntegerExpr", L"Group=Expressions\tStyle=Number\tExpression=true\tLabel=Integer"},
};

std::wstring Of(IKcString* text) { return Text(text); }

// Both the window and the list's callback. Its life is governed by the reference count, which
// starts at 1; that first reference belongs to the window and is given up in OnFinalMessage.
class CTestPropList final : public IKX_PropertyCallBack, public KXWnd {
 public:
  // The object ends through Release, which deletes it at count 0, so autoDelete is switched off.
  CTestPropList() { autoDelete = 0; }

  HRESULT Make(HWND parent) {
    WNDCLASSW wc{};
    // The class stays registered after a window closes, so a second test window must not register
    // it again.
    if (!GetClassInfoW(Module(), kClass, &wc))
      KXWnd::RegisterClass(kClass, 0, Module(), nullptr, LoadCursorW(nullptr, IDC_ARROW), COLOR_WINDOW, 0, 0);
    if (FAILED(KXWnd::Create(kClass, kClass, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 100, 50, 600, 650,
                             parent, nullptr, Module())) ||
        !window)
      return E_FAIL;
    RECT client{};
    GetClientRect(window, &client);
    ISyServiceProvider* host = SyGetWorkspace();
    const HRESULT hr = KX_CreatePropertyList(host, window, 0, 0, client.right, client.bottom, &list_);
    // The host is needed only for the creation call and may be null; the reference obtained above
    // is returned at once.
    if (host) host->Release();
    // A success code without a list is turned into E_FAIL, since Fill uses list_ unchecked.
    if (FAILED(hr) || !list_) return FAILED(hr) ? hr : E_FAIL;
    list_->SetCallBack(this);
    return Fill();
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Only these two interfaces are answered, both with the same pointer. For others the caller
    // gets null and E_NOINTERFACE.
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_PropertyCallBack)) return E_NOINTERFACE;
    *object = static_cast<IKX_PropertyCallBack*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the member is gone after the delete.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }

  STDMETHODIMP OnPropertyChanged(IKX_Property* row) override;
  STDMETHODIMP OnPropertyCommand(IKX_Property* row, int code, KX_PropertyCommand* command) override;
  STDMETHODIMP OnPropertyFocus(IKX_Property*) override { return S_OK; }
  STDMETHODIMP EditExpression(IKX_Property*) override {
    g_expression = !g_expression;
    SyMessageBoxText(SyGetIdeContext(), window, L"Expression", g_expression ? L"phhhht!" : L"", MB_OK);
    return S_OK;
  }
  STDMETHODIMP GetExpression(IKX_Property* row, IUnknown** expression) override {
    if (!row || !expression) return E_INVALIDARG;
    *expression = nullptr;
    // While the flag is off the row has no expression: the out pointer is already null and the
    // call fails. When on, the caller receives a new string and must release it.
    if (!g_expression) return E_FAIL;
    IKcString* text = nullptr;
    if (FAILED(NewString(L"phhhht!", &text))) return E_OUTOFMEMORY;
    *expression = text;
    return S_OK;
  }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // WM_SIZE already arrives while the window is being created, before there is a list. The
    // message still goes on to the base class.
    if (message == WM_SIZE && list_) list_->Move(0, 0, LOWORD(lparam), HIWORD(lparam));
    // Brings back only the "Test" rows. The samples are not added again, so the list is nearly
    // empty after a reset.
    if (message == kReset) {
      ClearRows();
      AddTestRows();
      return 0;
    }
    return KXWnd::WindowProc(message, wparam, lparam);
  }

  // The window's end lets go of the rows, the list and the window's reference.
  int OnFinalMessage() override {
    // Cleared first, because Make and TestPropertyList take a null window to mean that there is
    // nothing left to destroy.
    window = nullptr;
    ClearRows();
    if (list_) list_->Release();
    list_ = nullptr;
    // Gives up the count's initial reference and may delete this object, so no member may be
    // touched afterwards.
    Release();
    return 0;
  }

 private:
  // Private, so the object can't live on the stack or be deleted from outside; Release is the way
  // out. If OnFinalMessage ran before, rows_ and list_ are already null and nothing is left to do.
  ~CTestPropList() override { ClearRows(); }

  HRESULT Fill() {
    // Painting is off while the many rows are added and is switched on again on the failure path
    // too.
    list_->SetRedraw(0);
    HRESULT hr = AddTestRows();
    if (SUCCEEDED(hr)) hr = AddSamples();
    // Runs after the samples are in, so that the "Props" choice offers their names as well.
    if (SUCCEEDED(hr)) Enumerate();
    list_->SetRedraw(1);
    // The first row is missing if adding it failed.
    if (rows_[0]) rows_[0]->SetFocus();
    return hr;
  }

  // On success the caller owns the reference in row and has to release it or, as AddTestRows does,
  // keep it in rows_.
  HRESULT Add(const std::wstring& name, const std::wstring& description, IKX_Property** row) {
    StringHandle key(name), text(description);
    return list_->AddProperty(key.get(), text.get(), row);
  }

  HRESULT AddTestRows() {
    // The order is a contract: entry i becomes rows_[i], and the switches in OnPropertyChanged and
    // OnPropertyCommand use these numbers. Inserting a row means changing the 15s, the case labels
    // and the fixed indexes together.
    static const Sample kTest[] = {
        {L"Props", L"Style=SingleChoice\tLabel=&Properties:"},
        {L"PropName", L"Style=EditText\tLabel=&Property Name:"},
        {L"PropFormat", L"Style=EditText\tMultiLine=true\tLabel=Property &Format (hit Enter):"},
        {L"PropValue", L"Style=EditText\tLabel=Property &Value (hit Enter):"},
        {L"Result", L"Style=StaticText\tLabel=Result:\tUI=Ellipsis"},
        {L"ResetFormat", L"Style=Command\tLabel=&Reset Format"},
        {L"GetValue", L"Style=Command\tLabel=&Get Value"},
        {L"SetVisible", L"Style=Boolean\tLabel=V&isible?"},
        {L"SetEnabled", L"Style=Boolean\tLabel=&Enabled?"},
        {L"SetFocus", L"Style=Command\tLabel=Set Foc&us"},
        {L"Delete", L"Style=Command\tLabel=&Delete"},
        {L"Enumerate", L"Style=Command\tLabel=Enumerate"},
        {L"Reset", L"Style=Command\tLabel=Reset &List"},
        {L"Labels", L"Style=SingleChoice\tLabel=Display Labels:\tItems=On Top|On Left"},
        {L"Groups", L"Style=SingleChoice\tLabel=Display Groups:\tItems=Tabs|Tree|Alphabetic"},
    };
    for (size_t i = 0; i < 15; ++i) {
      // Rows that are already held are skipped, so the method only fills gaps; after ClearRows it
      // makes all of them.
      if (rows_[i]) continue;
      const HRESULT hr = Add(kTest[i].name, std::wstring(kTest[i].description) + L"\tGroup=Test\tHelp=911", &rows_[i]);
      if (FAILED(hr)) return hr;
    }
    // Starting values: the format template, visible and enabled ticked, and labels on top, which
    // matches style 0 in OnPropertyChanged.
    SetText(rows_[2], kStartFormat);
    rows_[7]->SetValueAsBool(1);
    rows_[8]->SetValueAsBool(1);
    SetText(rows_[13], L"On Top");
    rows_[14]->SetEnabled(0);
    return S_OK;
  }

  HRESULT AddSamples() {
    for (const Sample& sample : kSamples) {
      std::wstring description = sample.description;
      // 17 is the length of "Group=Expressions" (6 for "Group=" and 11 for the name), so the
      // comparison covers just that prefix.
      if (wcsncmp(description.c_str(), L"Group=Expressions", 17) != 0) description += L"\tHelp=911";
      IKX_Property* row = nullptr;
      // A sample that can't be added is skipped and the others still go in. No pointer is kept;
      // later code finds samples by name.
      if (SUCCEEDED(Add(sample.name, description, &row)) && row) row->Release();
    }
    SetNamed(L"Wrap", L"This style should wrap when the window is resized and the text is too long to fit");
    // Zeroed, so that a failed call below leaves an empty string rather than garbage.
    wchar_t folder[MAX_PATH] = {};
    GetWindowsDirectoryW(folder, MAX_PATH);
    SetNamed(L"Path", folder);
    SetNamed(L"Ellipsis", L"A very long string with no hope of showing everything unless the window is very wide");
    StringHandle groups(L"group1|group2");
    list_->SetGroups(groups.get());
    // The four pipes cut this into five fields, as many as gridstyles has styles: "foo" is the
    // first and "test" the fifth.
    SetNamed(L"gridstyles", L"foo||||test");
    // Six fields, twice the three styles of gvarguments: a, Number, empty, then b, Number, empty.
    SetNamed(L"gvarguments", L"a|Number||b|Number|");
    return S_OK;
  }

  void ClearRows() {
    // Nulling each entry matters as much as releasing it: AddTestRows makes a row only where the
    // entry is null.
    for (IKX_Property*& row : rows_) {
      if (row) row->Release();
      row = nullptr;
    }
    // Also called when the list is already gone or was never made.
    if (list_) list_->Clear();
  }

  static void SetText(IKX_Property* row, const std::wstring& text) {
    // Lets SetNamed pass on the null that Find returns for an unknown name.
    if (!row) return;
    StringHandle value(text);
    row->SetValueAsString(value.get());
  }
  static std::wstring ValueOf(IKX_Property* row) {
    IKcString* value = nullptr;
    // A missing row, a failed read and an empty value all come back as the empty string.
    if (!row || FAILED(row->GetValueAsString(&value))) return L"";
    // The text is copied before the string is released.
    const std::wstring text = Of(value);
    if (value) value->Release();
    return text;
  }
  void SetNamed(const wchar_t* name, const std::wstring& value) {
    IKX_Property* row = Find(name);
    SetText(row, value);
    if (row) row->Release();
  }
  // Returns null when the name is not found; otherwise the caller must release the row.
  IKX_Property* Find(const std::wstring& name) {
    IKX_Property* row = nullptr;
    StringHandle key(name);
    if (FAILED(list_->FindProperty(key.get(), &row))) return nullptr;
    return row;
  }
  // Looks up whatever name is in "Property Name" at this moment, so each test command acts on that
  // row. The result may be null and, if not, must be released.
  IKX_Property* Named() { return Find(ValueOf(rows_[1])); }
  void Result(bool ok) { SetText(rows_[4], ok ? L"SUCCEEDED" : L"FAILED"); }
  // Gives the index in rows_, for example 10 for "Delete", or -1 for a row that is not one of the
  // test rows, such as a sample.
  int Which(IKX_Property* row) const {
    for (int i = 0; i < 15; ++i)
      if (rows_[i] && SameRow(rows_[i], row)) return i;
    return -1;
  }
  // Two interface pointers to one COM object may differ; only the pointers obtained for
  // IID_IUnknown can be compared. Requiring x to be non-null keeps two failed queries from passing
  // as a match.
  static bool SameRow(IKX_Property* a, IKX_Property* b) {
    IUnknown* x = nullptr;
    IUnknown* y = nullptr;
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&x));
    b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&y));
    const bool same = x && x == y;
    if (x) x->Release();
    if (y) y->Release();
    return same;
  }

  void Enumerate() {
    IKX_ListProperty* items = nullptr;
    if (FAILED(rows_[0]->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&items))) || !items) {
      Result(false);
      return;
    }
    // The old names go first, so a repeated enumeration replaces the items rather than doubling
    // them.
    items->ClearItems();
    IKX_PropertyEnum* rows = nullptr;
    bool ok = SUCCEEDED(list_->EnumProperties(&rows)) && rows;
    if (rows) {
      IKX_Property* row = nullptr;
      // A null count pointer is allowed when asking for one element. The loop ends on the first
      // answer other than S_OK, and each row is released before the next is fetched.
      while (rows->Next(1, &row, nullptr) == S_OK && row) {
        IKcString* name = nullptr;
        if (SUCCEEDED(row->GetName(&name)) && name) {
          items->AddItem(name, 0);
          name->Release();
        }
        row->Release();
      }
      rows->Release();
    }
    items->Release();
    // Reports whether an enumerator was obtained. A row whose name can't be read is left out
    // without changing the result.
    Result(ok);
  }

  IKX_PropertyList* list_ = nullptr;
  // Each entry holds a reference of its own, which ClearRows returns.
  IKX_Property* rows_[15] = {};
  LONG references_ = 1;
};

STDMETHODIMP CTestPropList::OnPropertyChanged(IKX_Property* row) {
  if (!row) return E_INVALIDARG;
  switch (Which(row)) {
    case 0:
      // A name picked in "Props" is copied to "Property Name", the field Named reads.
      SetText(rows_[1], ValueOf(rows_[0]));
      return S_OK;
    case 1: {
      IKX_Property* named = Named();
      // Both boxes show ticked when no row has the typed name or a state can't be read.
      int shown = 1, enabled = 1;
      if (named) {
        named->GetVisible(&shown);
        named->GetEnabled(&enabled);
        named->Release();
      }
      rows_[7]->SetValueAsBool(shown);
      rows_[8]->SetValueAsBool(enabled);
      return S_OK;
    }
    case 2: {
      std::wstring format = ValueOf(rows_[2]);
      // Turns typed separators into real tabs: "Style=File\\tLabel=X" becomes two entries. Two
      // characters shrink to one, so searching from at + 1 resumes right after the new tab.
      for (size_t at = format.find(L"\\t"); at != std::wstring::npos; at = format.find(L"\\t", at + 1))
        format.replace(at, 2, L"\t");
      IKX_Property* added = nullptr;
      const HRESULT hr = Add(ValueOf(rows_[1]), format, &added);
      // The list can find the row by name, so the test window doesn't keep this reference.
      if (added) added->Release();
      Result(SUCCEEDED(hr));
      return S_OK;
    }
    case 3: {
      IKX_Property* named = Named();
      StringHandle value(ValueOf(rows_[3]));
      // An unknown name shows as FAILED, the same as a value the row refuses.
      Result(named && SUCCEEDED(named->SetValueAsString(value.get())));
      if (named) named->Release();
      return S_OK;
    }
    case 7:
    case 8: {
      // "Visible?" and "Enabled?" share this path and differ only in the setter chosen below. With
      // no such row, hr stays E_FAIL.
      IKX_Property* named = Named();
      int flag = 1;
      row->GetValueAsBool(&flag);
      HRESULT hr = E_FAIL;
      if (named) hr = Which(row) == 7 ? named->SetVisible(flag) : named->SetEnabled(flag);
      Result(SUCCEEDED(hr));
      if (named) named->Release();
      return S_OK;
    }
    case 13: {
      // Only "On Left" gives style 1; other text, including an empty value, gives 0. Success
      // leaves the result row as it was.
      const HRESULT hr = list_->SetStyle(ValueOf(rows_[13]) == L"On Left" ? 1 : 0);
      if (FAILED(hr)) Result(false);
      return S_OK;
    }
    // A sample row was changed: its new value is echoed in "Property Value", which shows what the
    // list reports for it.
    case -1:
      SetText(rows_[3], ValueOf(row));
      return S_OK;
    default:
      return S_OK;
  }
}

STDMETHODIMP CTestPropList::OnPropertyCommand(IKX_Property* row, int code, KX_PropertyCommand* command) {
  // Other codes are answered with 0, which is S_OK, and do nothing.
  if (code != 1 || !row) return 0;
  switch (Which(row)) {
    case 5:
      SetText(rows_[2], kStartFormat);
      Result(true);
      return S_OK;
    case 6: {
      IKX_Property* named = Named();
      // An unknown name leaves "Property Value" untouched and reports FAILED.
      if (named) SetText(rows_[3], ValueOf(named));
      Result(named != nullptr);
      if (named) named->Release();
      return S_OK;
    }
    case 9: {
      IKX_Property* named = Named();
      Result(named && SUCCEEDED(named->SetFocus()));
      if (named) named->Release();
      return S_OK;
    }
    case 10: {
      IKX_Property* named = Named();
      // The reference from Named is held until after the removal, so the row outlives the call
      // that takes it out of the list.
      Result(named && SUCCEEDED(list_->RemoveProperty(named, 1)));
      if (named) named->Release();
      return S_OK;
    }
    case 11:
      Enumerate();
      return S_OK;
    case 12:
      // Posted rather than done here: the reset releases the very row whose command is running, so
      // it has to wait until this callback has returned.
      PostMessageW(window, kReset, 0, 0);
      return S_OK;
    default:
      break;
  }
  // The rest are sample rows, for which no pointers are kept, so they are told apart by name.
  IKcString* name = nullptr;
  row->GetName(&name);
  const std::wstring which = Of(name);
  if (name) name->Release();
  if (which == L"MessageBox") {
    const int answer = SyMessageBoxText(SyGetIdeContext(), window, L"EditDialog property", L"OK?", MB_OKCANCEL);
    // Cancel, or a call without a place for the result, ends in E_FAIL. On OK the new string
    // passes to the list, which sent the command.
    if (answer == IDOK && command && command->result) return NewString(L"OK", command->result);
    return E_FAIL;
  }
  // The command block is checked because the plain button row sends its click with a null one.
  if (which == L"gridstyles" && command && command->result) {
    wchar_t text[64];
    // Shows which cell asked: row 2 and column 4 give "row: 2, col: 4".
    swprintf(text, 64, L"row: %d, col: %d", command->row, command->column);
    return NewString(text, command->result);
  }
  return 0;
}

}  // namespace

}  // namespace kxdv::props

extern "C" HRESULT TestPropertyList(HWND parent) {
  kxdv::props::CTestPropList* tool = nullptr;
  // The function has C linkage, so a failed allocation is turned into a return code instead of
  // leaving as an exception.
  try {
    tool = new kxdv::props::CTestPropList;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = tool->Make(parent);
  if (FAILED(hr)) {
    // Destroying the window leads to OnFinalMessage, which releases the tool; a Release here as
    // well would be one too many. Without a window nobody else would do it, so the tool is
    // released directly.
    if (tool->window) DestroyWindow(tool->window);
    else tool->Release();
    return hr;
  }
  // The window holds the tool's only reference (the caller has no way to give one back),
  // so closing the window frees the tool.
  return 1;
}
