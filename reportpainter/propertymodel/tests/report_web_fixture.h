// The report web tests' fixture: a painter over a report with web, script and export
// settings, a report type over the web and export groups as the report kinds use them, and
// what the host heard (message boxes, status texts, script windows).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "gvengine/gve_templates.h"
#include "kxcommon/kc_pool.h"
#include "layout/report_records.h"
#include "propertymodel/report/report_export_props.h"
#include "propertymodel/report/report_web_props.h"
#include "propertymodel/report/web_lists.h"
#include "propertymodel/tests/column_fixture.h"
#include "propertymodel/tests/property_type_fixture.h"

namespace report_web_tests {

using column_tests::ItemShown;
using column_tests::ItemValue;
using gvprop::TextOf;

inline const wchar_t kRoot[] = L"KxReportWebTests";

// What the host heard: message boxes, status texts and script windows.
inline std::vector<std::wstring> g_boxes, g_status, g_scripts;
inline void CALLBACK Hear(void*, int event, uint32_t code, uintptr_t w, intptr_t, const wchar_t*,
                          const wchar_t* text2) {
  const std::wstring text = text2 ? text2 : L"";
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text);
  else if (event == KXS_EVENT_STATUS)
    g_status.push_back(std::to_wstring(code) + ((w & SY_STATUS_ERROR) ? L" error|" : L"|") + text);
  else if (event == KXS_EVENT_SCRIPT_WINDOW) g_scripts.push_back(text);
}

// The settings key of the test process (below HKEY_CURRENT_USER).
inline std::wstring SettingsKey() {
  return L"Software\\" + std::wstring(kRoot) + L"\\" + std::to_wstring(GetCurrentProcessId());
}

inline void ClearWebLists() { RegDeleteTreeW(HKEY_CURRENT_USER, (SettingsKey() + L"\\Gridvale").c_str()); }

inline std::vector<std::wstring> Enumerated(HRESULT (*make)(IEnumUnknown**)) {
  std::vector<std::wstring> out;
  IEnumUnknown* all = nullptr;
  if (FAILED(make(&all)) || !all) return {L"(no enumerator)"};
  IUnknown* element = nullptr;
  ULONG fetched = 0;
  HRESULT status = S_OK;
  while ((status = all->Next(1, &element, &fetched)) == S_OK && fetched) {
    out.push_back(TextOf(static_cast<IKcString*>(element)));
    element->Release();
  }
  if (status != S_FALSE) out.push_back(L"(end not S_FALSE)");
  all->Release();
  return out;
}

inline const wchar_t kWebSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=40)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n"
    L"htmltable(border=\"2\" width=\"100\" generateCSS=\"yes\")\r\n"
    L"htmlgen(clientEvents=\"no\" objectName=\"emp\" pageSize=\"20\" selfLink=\"emp.aspx\" "
    L"selfLinkArgs=\"city='x'\" commonJSFile=\"common.js\")\r\n"
    L"cssgen(publishPath=\"/css\" resourceBase=\"/rb\")\r\n"
    L"export.xml(useTemplate=\"t_one\" template=(name=\"t_one\" xml=\"<b/>\") template=(name=\"t_two\" "
    L"xml=\"<c/>\"))\r\n";

// A report type over the two groups, as the report kinds use them.
class GroupsType final : public CMT_GV_TYPE {
 public:
  GroupsType(GvPainterContext* context, int32_t* pages)
      : CMT_GV_TYPE(context, nullptr, nullptr), web(context, pages, context->site), data(context, pages) {
    web.Register(this);
    data.Register(this);
  }
  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override {
    if (GvReportWebProps::Owns(id)) return web.GetValue(id, value);
    if (GvReportExportProps::Owns(id)) return data.GetValue(id, value);
    *value = nullptr;
    return S_OK;
  }
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override {
    if (GvReportWebProps::Owns(id)) return web.SetValue(id, value);
    if (GvReportExportProps::Owns(id)) return data.SetValue(id, value);
    return S_OK;
  }
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override {
    if (GvReportWebProps::Owns(id)) return web.GetExpression(id, expression);
    if (GvReportExportProps::Owns(id)) return data.GetExpression(id, expression);
    return E_ACCESSDENIED;
  }
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override {
    if (GvReportWebProps::Owns(id)) return web.SetExpression(id, expression);
    if (GvReportExportProps::Owns(id)) return data.SetExpression(id, expression);
    return S_OK;
  }
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t) override {
    web.Attach(list);
    data.Attach(list);
    return S_OK;
  }
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList*, IKX_Property*, int32_t) override { return S_OK; }
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList*, IKX_Property* item, intptr_t, intptr_t, int32_t) override {
    HRESULT result = S_OK;
    web.Command(item, &result);
    return result;
  }
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

  GvReportWebProps web;
  GvReportExportProps data;

 protected:
  ~GroupsType() override = default;
};

class ReportWeb : public PropertyTypeFixture {
 protected:
  void SetUp() override {
    // The host's settings live under the test's own root.
    painter_tests::PainterIde(kRoot);
    PropertyTypeFixture::SetUp();
    ClearWebLists();
    KxsHostSetListener(&Hear, nullptr);
    KxsHostReportStatus(1);
    g_boxes.clear();
    g_status.clear();
    g_scripts.clear();
  }
  void TearDown() override {
    for (GroupsType* type : made_) type->Release();
    made_.clear();
    KxsHostSetListener(nullptr, nullptr);
    ClearWebLists();
    PropertyTypeFixture::TearDown();
  }
  const wchar_t* Source() override { return kWebSource; }
  GroupsType* Make() {
    auto* type = new GroupsType(&context_, pages_);
    type->AddRef();
    made_.push_back(type);
    return type;
  }
  std::wstring Get(GroupsType* type, int32_t id) {
    Text value;
    const HRESULT result = type->GetPropertyValue(id, value.out());
    if (result == E_ACCESSDENIED) return L"(denied)";
    if (FAILED(result)) return L"!" + std::to_wstring(static_cast<unsigned>(result));
    return value.object ? value.str() : L"-";
  }
  HRESULT Put(GroupsType* type, int32_t id, const wchar_t* text) {
    Text value(text);
    return type->SetPropertyValue(id, value.object);
  }
  std::wstring GetExpr(GroupsType* type, int32_t id) {
    Text value;
    const HRESULT result = type->GetPropertyExpression(id, value.out());
    if (result == E_ACCESSDENIED) return L"(denied)";
    return value.object ? value.str() : L"-";
  }
  HRESULT PutExpr(GroupsType* type, int32_t id, const wchar_t* text) {
    Text value(text ? text : L"");
    return type->SetPropertyExpression(id, text ? value.object : nullptr);
  }
  int32_t pages_[6] = {1, 0, 0, 0, 0, 0};
  std::vector<GroupsType*> made_;
};

}  // namespace report_web_tests
