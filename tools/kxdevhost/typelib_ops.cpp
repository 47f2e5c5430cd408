// kxdevhost --typelib: the lines of a type library file.
#include "typelib_ops.h"

#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <string>

#include "host_ops.h"

namespace kxdevhost {

namespace {

std::wstring GuidText(const GUID& guid) {
  wchar_t text[64] = {};
  StringFromGUID2(guid, text, 64);
  return text;
}

std::wstring Hex(unsigned value) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%x", value);
  return text;
}

std::wstring RefName(ITypeInfo* info, HREFTYPE reference) {
  ITypeInfo* other = nullptr;
  if (FAILED(info->GetRefTypeInfo(reference, &other)) || !other) return L"?";
  BSTR name = nullptr;
  std::wstring text = L"?";
  if (SUCCEEDED(other->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr)) && name) text = name;
  SysFreeString(name);
  other->Release();
  return text;
}

std::wstring TypeText(ITypeInfo* info, const TYPEDESC& desc) {
  static const struct {
    VARTYPE vt;
    const wchar_t* name;
  } kNames[] = {{VT_EMPTY, L"EMPTY"},     {VT_NULL, L"NULL"},
                {VT_I2, L"I2"},           {VT_I4, L"I4"},
                {VT_R4, L"R4"},           {VT_R8, L"R8"},
                {VT_CY, L"CY"},           {VT_DATE, L"DATE"},
                {VT_BSTR, L"BSTR"},       {VT_DISPATCH, L"DISPATCH"},
                {VT_ERROR, L"ERROR"},     {VT_BOOL, L"BOOL"},
                {VT_VARIANT, L"VARIANT"}, {VT_UNKNOWN, L"UNKNOWN"},
                {VT_DECIMAL, L"DECIMAL"}, {VT_I1, L"I1"},
                {VT_UI1, L"UI1"},         {VT_UI2, L"UI2"},
                {VT_UI4, L"UI4"},         {VT_I8, L"I8"},
                {VT_UI8, L"UI8"},         {VT_INT, L"INT"},
                {VT_UINT, L"UINT"},       {VT_VOID, L"VOID"},
                {VT_HRESULT, L"HRESULT"}, {VT_LPSTR, L"LPSTR"},
                {VT_LPWSTR, L"LPWSTR"}};
  switch (desc.vt) {
    case VT_PTR:
      return L"PTR(" + TypeText(info, *desc.lptdesc) + L")";
    case VT_SAFEARRAY:
      return L"SAFEARRAY(" + TypeText(info, *desc.lptdesc) + L")";
    case VT_CARRAY:
      return L"CARRAY(" + TypeText(info, desc.lpadesc->tdescElem) + L")";
    case VT_USERDEFINED:
      return L"USERDEFINED(" + RefName(info, desc.hreftype) + L")";
    default:
      break;
  }
  for (const auto& entry : kNames)
    if (entry.vt == desc.vt) return entry.name;
  return L"VT" + std::to_wstring(desc.vt);
}

std::wstring ParamFlags(USHORT flags) {
  static const struct {
    USHORT flag;
    const wchar_t* name;
  } kFlags[] = {{PARAMFLAG_FIN, L"in"},
                {PARAMFLAG_FOUT, L"out"},
                {PARAMFLAG_FLCID, L"lcid"},
                {PARAMFLAG_FRETVAL, L"retval"},
                {PARAMFLAG_FOPT, L"opt"}};
  std::wstring text;
  for (const auto& entry : kFlags) {
    if (!(flags & entry.flag)) continue;
    if (!text.empty()) text += L"|";
    text += entry.name;
  }
  return text.empty() ? L"none" : text;
}

const wchar_t* KindText(TYPEKIND kind) {
  switch (kind) {
    case TKIND_ENUM:
      return L"enum";
    case TKIND_RECORD:
      return L"record";
    case TKIND_MODULE:
      return L"module";
    case TKIND_INTERFACE:
      return L"interface";
    case TKIND_DISPATCH:
      return L"dispatch";
    case TKIND_COCLASS:
      return L"coclass";
    case TKIND_ALIAS:
      return L"alias";
    case TKIND_UNION:
      return L"union";
    default:
      return L"unknown";
  }
}

const wchar_t* InvokeText(INVOKEKIND kind) {
  switch (kind) {
    case INVOKE_PROPERTYGET:
      return L"propget";
    case INVOKE_PROPERTYPUT:
      return L"propput";
    case INVOKE_PROPERTYPUTREF:
      return L"propputref";
    default:
      return L"func";
  }
}

void PrintFunctions(ITypeInfo* info, const TYPEATTR& attr) {
  for (UINT i = 0; i < attr.cFuncs; ++i) {
    FUNCDESC* desc = nullptr;
    if (FAILED(info->GetFuncDesc(i, &desc)) || !desc) continue;
    BSTR name = nullptr;
    info->GetDocumentation(desc->memid, &name, nullptr, nullptr, nullptr);
    std::wstring line = L"func " + std::to_wstring(static_cast<long>(desc->memid)) + L" " + InvokeText(desc->invkind) +
                        L" " + std::to_wstring(desc->oVft) + L" " + (name ? name : L"?") + L"(";
    SysFreeString(name);
    for (SHORT p = 0; p < desc->cParams; ++p) {
      if (p) line += L",";
      const ELEMDESC& element = desc->lprgelemdescParam[p];
      line += ParamFlags(element.paramdesc.wParamFlags) + L" " + TypeText(info, element.tdesc);
    }
    line += L") " + TypeText(info, desc->elemdescFunc.tdesc);
    HostLine(line);
    info->ReleaseFuncDesc(desc);
  }
}

void PrintType(ITypeLib* library, UINT index) {
  ITypeInfo* info = nullptr;
  if (FAILED(library->GetTypeInfo(index, &info)) || !info) return;
  TYPEATTR* attr = nullptr;
  if (FAILED(info->GetTypeAttr(&attr)) || !attr) {
    info->Release();
    return;
  }
  BSTR name = nullptr;
  info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
  HostLine(std::wstring(L"type ") + KindText(attr->typekind) + L" " + (name ? name : L"?") + L" " +
           GuidText(attr->guid) + L" " + Hex(attr->wTypeFlags));
  SysFreeString(name);
  for (UINT i = 0; i < attr->cImplTypes; ++i) {
    HREFTYPE reference = 0;
    INT flags = 0;
    if (FAILED(info->GetRefTypeOfImplType(i, &reference))) continue;
    info->GetImplTypeFlags(i, &flags);
    HostLine(L"impl " + RefName(info, reference) + L" " + Hex(static_cast<unsigned>(flags)));
  }
  // A dual interface: its interface part holds the functions of its own.
  ITypeInfo* functions = info;
  TYPEATTR* functionAttr = attr;
  ITypeInfo* part = nullptr;
  TYPEATTR* partAttr = nullptr;
  HREFTYPE partRef = 0;
  if (attr->typekind == TKIND_DISPATCH && (attr->wTypeFlags & TYPEFLAG_FDUAL) &&
      SUCCEEDED(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &partRef)) &&
      SUCCEEDED(info->GetRefTypeInfo(partRef, &part)) && part && SUCCEEDED(part->GetTypeAttr(&partAttr))) {
    functions = part;
    functionAttr = partAttr;
  }
  PrintFunctions(functions, *functionAttr);
  if (part) {
    if (partAttr) part->ReleaseTypeAttr(partAttr);
    part->Release();
  }
  info->ReleaseTypeAttr(attr);
  info->Release();
}

}  // namespace

void TypeLibOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring path = WinePathOf(TakeArgument(args, next, L"FILE"));
  ITypeLib* library = nullptr;
  HRESULT result = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library);
  if (FAILED(result) || !library) {
    HostLine(L"error " + HexCode(static_cast<uint32_t>(result)));
    exit(1);
  }
  TLIBATTR* attr = nullptr;
  BSTR name = nullptr;
  library->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
  if (SUCCEEDED(library->GetLibAttr(&attr)) && attr) {
    HostLine(L"lib " + std::wstring(name ? name : L"?") + L" " + GuidText(attr->guid) + L" " +
             std::to_wstring(attr->wMajorVerNum) + L"." + std::to_wstring(attr->wMinorVerNum) + L" " +
             std::to_wstring(attr->lcid));
    library->ReleaseTLibAttr(attr);
  }
  SysFreeString(name);
  const UINT count = library->GetTypeInfoCount();
  for (UINT i = 0; i < count; ++i) PrintType(library, i);
  library->Release();
}

}  // namespace kxdevhost
