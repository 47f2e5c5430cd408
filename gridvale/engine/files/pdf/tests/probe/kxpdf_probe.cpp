// A stand-in PDF writer for the binding's tests: it records every call it gets (ProbeLog
// gives the record, one call a line) and answers as a writer that accepts everything
// would. Two builds of it live outside the engine's folder: one with all nine entry
// points and one that lacks EmfFile_SavePageEx and GetData.
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>

#include <string>

namespace {

std::wstring g_log;
int g_next = 0;
const char kPdf[] = "%PDF-1.4 probe";

void Log(const wchar_t* format, ...) {
  wchar_t line[512];
  va_list arguments;
  va_start(arguments, format);
  vswprintf(line, 512, format, arguments);
  va_end(arguments);
  g_log += line;
  g_log += L'\n';
}

const wchar_t* Text(const wchar_t* text) { return text ? text : L"(null)"; }

}  // namespace

extern "C" {

const wchar_t* __stdcall ProbeLog() { return g_log.c_str(); }
// The handle CreateInstance gives next (0 shows that 0 is used but not released).
void __stdcall ProbeSetNextHandle(int handle) { g_next = handle; }

void __stdcall CreateInstance(int* document) {
  *document = g_next++;
  Log(L"CreateInstance %d", *document);
}

int __stdcall SetPDFProperty(int document, const wchar_t* key, const wchar_t* value) {
  Log(L"SetPDFProperty %d %ls=%ls", document, Text(key), Text(value));
  return 1;
}

int __stdcall EmfFile_SetParamEx(int* document, const wchar_t* temporary, const wchar_t* pdf, int width, int height,
                                 int customFonts) {
  Log(L"EmfFile_SetParamEx %d %ls %ls %dx%d %d", *document, Text(temporary), Text(pdf), width, height, customFonts);
  return 1;
}

int __stdcall EmfFile_SetParam(int* document, const wchar_t*, const wchar_t*, int, int) {
  Log(L"EmfFile_SetParam %d", *document);
  return 1;
}

int __stdcall EmfFile_SavePageEx(int document, HENHMETAFILE metafile, HDC) {
  Log(L"EmfFile_SavePageEx %d %u", document, metafile ? GetEnhMetaFileBits(metafile, 0, nullptr) > 0 : 0u);
  return 1;
}

int __stdcall EmfFile_SavePage(int document, HENHMETAFILE) {
  Log(L"EmfFile_SavePage %d", document);
  return 1;
}

const void* __stdcall GetData(int* size, int document, const wchar_t* key) {
  Log(L"GetData %d %ls", document, Text(key));
  *size = static_cast<int>(sizeof(kPdf) - 1);
  return kPdf;
}

void __stdcall Release(int document) { Log(L"Release %d", document); }

const wchar_t* __stdcall GetError(int) { return L"probe failure"; }

}  // extern "C"
