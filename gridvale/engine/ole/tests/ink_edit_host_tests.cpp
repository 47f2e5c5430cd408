// The ink controls' steps after creation over a recording ink edit and a recording pen
// input panel (the system has neither): the two initializations in order, the panel
// attached to the editor's window with its automatic showing off, and the editor left
// without a panel where none can be made or attached.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "ole/ink_edit_host.h"

namespace {

using Calls = std::vector<std::string>;

Calls calls;
HWND editWindow = nullptr;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The pen input panel: records the properties set on it; `refuse` fails every call.
class RecordingPanel final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch)) return *out = nullptr, E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* id) override {
    names_.push_back(names[0]);
    *id = static_cast<DISPID>(names_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    if (refuse) return DISP_E_MEMBERNOTFOUND;
    const VARIANT& v = params->rgvarg[0];
    const long value = v.vt == VT_BOOL ? v.boolVal : v.lVal;
    calls.push_back("panel " + std::string(flags & DISPATCH_PROPERTYPUT ? "put " : "? ") +
                    Narrow(names_[static_cast<size_t>(id - 1)]) + " " + std::to_string(value));
    return S_OK;
  }
  ULONG refs = 1;
  bool refuse = false;

 private:
  std::vector<std::wstring> names_;
};

RecordingPanel* panelToMake = nullptr;
IDispatch* MakePanel() {
  calls.push_back("panel made");
  if (panelToMake) panelToMake->AddRef();
  return panelToMake;
}

// The ink edit: records its initializations; `failAt` names the one that fails, and
// "fault" makes the first one fault.
class RecordingEdit final : public CKXInkEdit {
 public:
  explicit RecordingEdit(std::string failAt = "") : failAt_(std::move(failAt)) {}
  HWND get_hWnd() override { return editWindow; }
  HRESULT PostCreateControlInitialization() override {
    if (failAt_ == "fault") *static_cast<volatile int*>(nullptr) = 1;
    return Note("PostCreateControlInitialization");
  }
  HRESULT PostCreateInitialization() override { return Note("PostCreateInitialization"); }

 private:
  HRESULT Note(const std::string& what) {
    calls.push_back("edit " + what);
    return failAt_ == what ? E_FAIL : S_OK;
  }
  std::string failAt_;
};

class InkEditHost : public ::testing::Test {
 protected:
  void SetUp() override {
    editWindow = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(editWindow, nullptr);
    kxSetPenInputPanelMaker(MakePanel);
    calls.clear();
    panelToMake = &panel;
  }
  void TearDown() override {
    kxSetPenInputPanelMaker(nullptr);
    DestroyWindow(editWindow);
  }
  RecordingPanel panel;
};

TEST_F(InkEditHost, TheEditInitializesThenGetsAPanelAttachedToItsWindow) {
  RecordingEdit edit;
  IDispatch* attached = nullptr;
  ASSERT_TRUE(kxInkEditPostCreate(&edit, &attached));
  EXPECT_EQ(attached, &panel);
  const std::string window = std::to_string(reinterpret_cast<LONG_PTR>(editWindow));
  EXPECT_EQ(calls, (Calls{"edit PostCreateControlInitialization", "edit PostCreateInitialization", "panel made",
                          "panel put AttachedEditWindow " + window, "panel put AutoShow 0"}));
  EXPECT_EQ(panel.refs, 2u);  // the caller's reference
  attached->Release();
}

TEST_F(InkEditHost, AFailedInitializationFailsAndMakesNoPanel) {
  for (const char* failing : {"PostCreateControlInitialization", "PostCreateInitialization", "fault"}) {
    calls.clear();
    RecordingEdit edit(failing);
    IDispatch* attached = reinterpret_cast<IDispatch*>(1);
    EXPECT_FALSE(kxInkEditPostCreate(&edit, &attached)) << failing;
    EXPECT_EQ(attached, reinterpret_cast<IDispatch*>(1)) << failing;
    for (const std::string& call : calls) EXPECT_EQ(call.rfind("panel", 0), std::string::npos) << failing;
  }
  EXPECT_FALSE(kxInkEditPostCreate(nullptr, nullptr));
  EXPECT_FALSE(kxInkPicturePostCreate(nullptr));
  CKXInkPicture unwrapped;
  EXPECT_FALSE(kxInkPicturePostCreate(&unwrapped));
}

TEST_F(InkEditHost, WithoutAPanelOrWithOneRefusingTheEditorGoesOnWithout) {
  // No panel class.
  panelToMake = nullptr;
  RecordingEdit edit;
  IDispatch* attached = reinterpret_cast<IDispatch*>(1);
  EXPECT_TRUE(kxInkEditPostCreate(&edit, &attached));
  EXPECT_EQ(attached, nullptr);
  // A panel refusing its window is let go.
  panelToMake = &panel;
  panel.refuse = true;
  attached = reinterpret_cast<IDispatch*>(1);
  EXPECT_TRUE(kxInkEditPostCreate(&edit, &attached));
  EXPECT_EQ(attached, nullptr);
  EXPECT_EQ(panel.refs, 1u);
  // An editor without a window gets no panel either.
  panel.refuse = false;
  HWND kept = editWindow;
  editWindow = nullptr;
  attached = reinterpret_cast<IDispatch*>(1);
  EXPECT_TRUE(kxInkEditPostCreate(&edit, &attached));
  EXPECT_EQ(attached, nullptr);
  EXPECT_EQ(panel.refs, 1u);
  editWindow = kept;
}

}  // namespace
