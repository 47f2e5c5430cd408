// The ink control wrappers over a recording automation control (the system has no ink
// controls): control properties go to the control by name with their automation types,
// the drawing attributes to the control's own drawing attributes object (the picture's
// DefaultDrawingAttributes, the ink edit's DrawingAttributes) through its typed members,
// and a wrapper without a control answers failures.
#include <gtest/gtest.h>
#include <msinkaut.h>
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "kxcommon/kc_ink.h"

namespace {

using Calls = std::vector<std::string>;

// Casts each wide character straight to char, so text outside ASCII would not come through intact;
// the names and values used here are plain ASCII. A null pointer gives an empty string because the
// loop tests the pointer before reading through it.
std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text);
  return out;
}

// Puts the automation type in front of the value, so comparing the text checks both: a 2 sent as
// VT_I4 gives "I4 2" and does not match an expected "I2 2". A VARIANT_BOOL prints as its raw
// number, which makes true "BOOL -1".
std::string Text(const VARIANT& value) {
  // The buffer serves the numeric forms, which are short. The string form bypasses it and can have
  // any length.
  char text[64];
  // vt decides which union member holds the value, so it is tested before a member is read. A type
  // without a branch prints its vt number instead of a value.
  if (value.vt == VT_I2) snprintf(text, sizeof text, "I2 %d", value.iVal);
  else if (value.vt == VT_BOOL) snprintf(text, sizeof text, "BOOL %d", value.boolVal);
  else if (value.vt == VT_I4) snprintf(text, sizeof text, "I4 %ld", static_cast<long>(value.lVal));
  else if (value.vt == VT_BSTR) return "BSTR " + Narrow(value.bstrVal);
  else snprintf(text, sizeof text, "VT %d", value.vt);
  return text;
}

// The drawing attributes object: records its typed setters.
class RecordingAttributes final : public IInkDrawingAttributes {
 public:
  // The list belongs to the test and must outlive this object. The control writes to the same
  // list, which is how the order of calls across the two objects can be checked.
  explicit RecordingAttributes(Calls* calls) : calls_(calls) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, __uuidof(IInkDrawingAttributes))) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  // Counts without deleting: the object is a member of RecordingControl and ends with it, so a
  // count of zero frees nothing.
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Late-bound access fails here, as it does in GetIDsOfNames, so a wrapper that set an attribute
  // by name would get an error. An S_OK together with an "attributes" record therefore shows that
  // the typed setter was used.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Color(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Color(LONG value) override { return Note("Color " + std::to_string(value)); }
  HRESULT STDMETHODCALLTYPE get_Width(float*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Width(float value) override { return Note("Width " + Real(value)); }
  HRESULT STDMETHODCALLTYPE get_Height(float*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Height(float value) override { return Note("Height " + Real(value)); }
  HRESULT STDMETHODCALLTYPE get_FitToCurve(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_FitToCurve(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IgnorePressure(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IgnorePressure(VARIANT_BOOL value) override {
    return Note("IgnorePressure " + std::to_string(value));
  }
  HRESULT STDMETHODCALLTYPE get_AntiAliased(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_AntiAliased(VARIANT_BOOL value) override {
    return Note("AntiAliased " + std::to_string(value));
  }
  HRESULT STDMETHODCALLTYPE get_Transparency(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Transparency(LONG value) override {
    return Note("Transparency " + std::to_string(value));
  }
  HRESULT STDMETHODCALLTYPE get_RasterOperation(InkRasterOperation*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_RasterOperation(InkRasterOperation) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_PenTip(InkPenTip*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_PenTip(InkPenTip value) override {
    return Note("PenTip " + std::to_string(static_cast<int>(value)));
  }
  HRESULT STDMETHODCALLTYPE get_ExtendedProperties(IInkExtendedProperties**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IInkDrawingAttributes**) override { return E_NOTIMPL; }

 private:
  // One fixed decimal keeps the expected text predictable: 60 becomes "60.0".
  static std::string Real(float value) {
    char text[32];
    snprintf(text, sizeof text, "%.1f", value);
    return text;
  }
  // The prefix tells these records apart from the control's own "put", "get" and "call" records in
  // the shared list. Returning S_OK lets a setter record and succeed in one statement.
  HRESULT Note(const std::string& what) {
    calls_->push_back("attributes " + what);
    return S_OK;
  }
  Calls* calls_;
  ULONG refs_ = 1;
};

// The control: names get DISPIDs in the order first asked; puts and gets are recorded;
// `attributesName` gives the drawing attributes object.
class RecordingControl final : public IDispatch {
 public:
  RecordingControl(const wchar_t* attributesName, Calls* calls)
      : attributesName_(attributesName), calls_(calls), attributes_(calls) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // An id is the name's position plus one: the first name asked for gets 1, the second 2, and
  // asking again gives the same id. Unknown names are accepted too, so a misspelled property shows
  // up in the recorded calls and not as a lookup error. One name is resolved per call.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* id) override {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == names[0]) return *id = static_cast<DISPID>(i + 1), S_OK;
    names_.push_back(names[0]);
    *id = static_cast<DISPID>(names_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                   UINT*) override {
    // Reverses the numbering of GetIDsOfNames, so the id has to be one that this same object
    // handed out.
    const std::wstring& name = names_[static_cast<size_t>(id - 1)];
    if (flags & DISPATCH_PROPERTYPUT) {
      // Automation expects the new value of a property put to be a named argument with
      // DISPID_PROPERTYPUT. A put without it still succeeds but is recorded with " unnamed" at the
      // end, which breaks the comparison with the expected list.
      const bool named = params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
      calls_->push_back("put " + Narrow(name.c_str()) + " " + Text(params->rgvarg[0]) + (named ? "" : " unnamed"));
      return S_OK;
    }
    // The flags are tested as bits, so a call that combines method and property get is recorded as
    // a get. What reaches the end of the function is recorded as a plain method call.
    if (flags & DISPATCH_PROPERTYGET) {
      // Recorded before the result pointer is checked, so a get that fails with E_POINTER still
      // appears in the list.
      calls_->push_back("get " + Narrow(name.c_str()));
      if (!result) return E_POINTER;
      if (name == attributesName_ || name == L"Recognizer") {
        result->vt = VT_DISPATCH;
        result->pdispVal = &attributes_;
        // The VARIANT owns a reference to the object it carries, and the receiver releases it when
        // it clears the variant.
        attributes_.AddRef();
        return S_OK;
      }
      result->vt = VT_I4;
      // Names without a special answer give the number 1, even where a caller hopes for an object
      // or a VARIANT_BOOL. The tests use this for reading InkEnabled and for ink that is not an
      // object.
      result->lVal = name == L"Status" ? 3 : name == L"hWnd" ? 0x1234 : 1;
      return S_OK;
    }
    calls_->push_back("call " + Narrow(name.c_str()));
    return S_OK;
  }
  ULONG refs() const { return refs_; }

 private:
  std::wstring attributesName_;
  Calls* calls_;
  RecordingAttributes attributes_;
  std::vector<std::wstring> names_;
  ULONG refs_ = 1;
};

TEST(InkWrappers, ThePictureSetsItsPropertiesAndItsDrawingAttributes) {
  Calls calls;
  RecordingControl control(L"DefaultDrawingAttributes", &calls);
  {
    // The picture lives in an inner block so that its destructor has run before the reference
    // count is checked again below.
    CKXInkPicture picture;
    ASSERT_TRUE(picture.Init(&control));
    EXPECT_EQ(control.refs(), 2u);  // the wrapper holds the control
    EXPECT_EQ(picture.put_BackColor(255), S_OK);
    EXPECT_EQ(picture.put_CollectionMode(2), S_OK);
    EXPECT_EQ(picture.put_InkEnabled(true), S_OK);
    EXPECT_EQ(picture.put_EraserWidth(213), S_OK);
    EXPECT_EQ(picture.put_InkColor(0xFF00), S_OK);
    EXPECT_EQ(picture.put_InkWidth(60), S_OK);
    EXPECT_EQ(picture.put_InkHeight(90), S_OK);
    EXPECT_EQ(picture.put_PenTip(1), S_OK);
    EXPECT_EQ(picture.put_InkTransparency(128), S_OK);
    EXPECT_EQ(picture.put_InkAntiAliased(false), S_OK);
    EXPECT_EQ(picture.put_IgnorePressure(true), S_OK);
    // Starts at a value that is neither 0 nor 1, so an output left unwritten cannot pass for an
    // answer.
    int32_t enabled = -1;
    EXPECT_EQ(picture.get_InkEnabled(&enabled), S_OK);
    EXPECT_EQ(enabled, 1);  // a number the control answers is read as a truth value
  }
  EXPECT_EQ(control.refs(), 1u);  // and lets it go
  // The whole list is compared, so an extra, missing or reordered call fails the test. The drawing
  // attributes object is fetched again before each attribute is set, and 0xFF00 appears in decimal
  // as 65280.
  EXPECT_EQ(calls, (Calls{"put BackColor I4 255", "put CollectionMode I2 2", "put InkEnabled BOOL -1",
                          "put EraserWidth I4 213", "get DefaultDrawingAttributes", "attributes Color 65280",
                          "get DefaultDrawingAttributes", "attributes Width 60.0", "get DefaultDrawingAttributes",
                          "attributes Height 90.0", "get DefaultDrawingAttributes", "attributes PenTip 1",
                          "get DefaultDrawingAttributes", "attributes Transparency 128", "get DefaultDrawingAttributes",
                          "attributes AntiAliased 0", "get DefaultDrawingAttributes", "attributes IgnorePressure -1",
                          "get InkEnabled"}));
}

TEST(InkWrappers, TheInkEditSetsItsTextAndReadsItsStatus) {
  Calls calls;
  // Declared before the wrapper, so it is destroyed after it and is still there when the wrapper
  // lets go of its reference.
  RecordingControl control(L"DrawingAttributes", &calls);
  CKXInkEdit edit;
  ASSERT_TRUE(edit.Init(&control));
  EXPECT_EQ(edit.put_Text(L"abc"), S_OK);
  EXPECT_EQ(edit.put_Factoid(L"DIGIT"), S_OK);
  EXPECT_EQ(edit.put_Locked(true), S_OK);
  EXPECT_EQ(edit.put_InkColor(7), S_OK);
  EXPECT_EQ(edit.get_Status(), 3);
  EXPECT_EQ(edit.get_hWnd(), reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(edit.Recognize(), S_OK);
  EXPECT_TRUE(edit.get_Recognizer());
  EXPECT_EQ(calls, (Calls{"put Text BSTR abc", "put Factoid BSTR DIGIT", "put Locked BOOL -1", "get DrawingAttributes",
                          "attributes Color 7", "get Status", "get hWnd", "call Recognize", "get Recognizer"}));
}

// After creation the editor needs its window and inserts recognized ink as text; a pen
// input panel is attached to that window with its automatic showing off.
TEST(InkWrappers, TheInkEditInitializesAfterCreationAndAttachesAPenInputPanel) {
  Calls calls;
  RecordingControl control(L"DrawingAttributes", &calls);
  CKXInkEdit edit;
  // Before Init there is no control to ask, so both steps must fail and leave the list empty; the
  // comparison below starts from the successful calls.
  EXPECT_EQ(edit.PostCreateControlInitialization(), E_FAIL);
  EXPECT_EQ(edit.PostCreateInitialization(), E_FAIL);
  ASSERT_TRUE(edit.Init(&control));
  EXPECT_EQ(edit.PostCreateControlInitialization(), S_OK);
  EXPECT_EQ(edit.PostCreateInitialization(), S_OK);
  // The panel gets its own list, which keeps its puts apart from the editor's calls.
  Calls panelCalls;
  RecordingControl panel(L"", &panelCalls);
  EXPECT_EQ(edit.AttachPenInputPanel(nullptr), E_POINTER);
  EXPECT_EQ(edit.AttachPenInputPanel(&panel), S_OK);
  EXPECT_EQ(calls, (Calls{"get hWnd", "put InkInsertMode I4 0", "get hWnd"}));
  // 4660 is 0x1234, the hWnd the editor's control answers, passed on as a 32-bit number.
  EXPECT_EQ(panelCalls, (Calls{"put AttachedEditWindow I4 4660", "put AutoShow BOOL 0"}));
  EXPECT_EQ(panel.refs(), 1u);  // the panel is the caller's

  CKXInkPicture picture;
  EXPECT_EQ(picture.PostCreateControlInitialization(), E_FAIL);
  RecordingControl pictureControl(L"DefaultDrawingAttributes", &calls);
  ASSERT_TRUE(picture.Init(&pictureControl));
  EXPECT_EQ(picture.PostCreateControlInitialization(), S_OK);
}

TEST(InkWrappers, WithoutAControlEveryMemberFails) {
  CKXInkPicture picture;
  EXPECT_FALSE(picture.Init(nullptr));
  EXPECT_TRUE(FAILED(picture.put_BackColor(1)));
  EXPECT_TRUE(FAILED(picture.put_InkColor(1)));
  EXPECT_TRUE(FAILED(picture.LoadPicture(L"C:\\none.bmp")));
  EXPECT_TRUE(FAILED(picture.ClearPicture()));
  const uint32_t block[2] = {4, 0};
  EXPECT_TRUE(FAILED(picture.LoadInk(block, 1)));
  EXPECT_TRUE(FAILED(picture.ClearInk()));
  // The save calls do not return an HRESULT, so failure shows as a null pointer or zero.
  EXPECT_EQ(picture.SaveInkData(0, 0), nullptr);
  EXPECT_EQ(picture.SaveInk(L"C:\\none.isf", 0, 0), 0);
  EXPECT_EQ(picture.SavePicture(L"C:\\none.gif", 0, 0), 0);
  CKXInkEdit edit;
  EXPECT_EQ(edit.get_hWnd(), nullptr);
  EXPECT_EQ(edit.get_Status(), 0);
  EXPECT_FALSE(edit.get_Recognizer());
  EXPECT_TRUE(FAILED(edit.Recognize()));
  EXPECT_TRUE(FAILED(edit.put_Text(L"x")));
  Calls panelCalls;
  RecordingControl panel(L"", &panelCalls);
  EXPECT_EQ(edit.AttachPenInputPanel(&panel), E_FAIL);  // no window to attach to
  // The attach has to fail before it touches the panel, so no property of it may have been set.
  EXPECT_TRUE(panelCalls.empty());
}

// A control whose ink is no ink object: loading and saving fail and leave no file.
TEST(InkWrappers, InkThatIsNoInkObjectIsRefused) {
  Calls calls;
  RecordingControl control(L"DefaultDrawingAttributes", &calls);
  CKXInkPicture picture;
  ASSERT_TRUE(picture.Init(&control));
  const uint32_t block[2] = {4, 0x4B49584B};
  // The wrapper has a control this time, but that control answers with a number where an ink
  // object is needed.
  EXPECT_TRUE(FAILED(picture.LoadInk(block, 1)));
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"kx_ink_none.isf";
  // Removes a file left by an earlier run, which would otherwise make the last check fail. The
  // result is ignored because the file is normally absent.
  DeleteFileW(path.c_str());
  EXPECT_EQ(picture.SaveInk(path.c_str(), 0, 0), 0);
  // INVALID_FILE_ATTRIBUTES is the answer for a path that does not exist, so even an empty file
  // left behind would fail here.
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
