// The nine entry points. Not built yet: every one answers failure.
#include "kxpdf/kxpdf.h"

extern "C" {

void KXPDF_CALL CreateInstance(int* document) {
  if (document) *document = -1;
}

int KXPDF_CALL SetPDFProperty(int, const wchar_t*, const wchar_t*) { return -1; }

int KXPDF_CALL EmfFile_SetParamEx(int*, const wchar_t*, const wchar_t*, int, int, int) { return 0; }

int KXPDF_CALL EmfFile_SetParam(int*, const wchar_t*, const wchar_t*, int, int) { return 0; }

int KXPDF_CALL EmfFile_SavePageEx(int, HENHMETAFILE, HDC) { return 0; }

int KXPDF_CALL EmfFile_SavePage(int, HENHMETAFILE) { return 0; }

const void* KXPDF_CALL GetData(int* size, int, const wchar_t*) {
  if (size) *size = 0;
  return nullptr;
}

void KXPDF_CALL Release(int) {}

const wchar_t* KXPDF_CALL GetError(int) { return nullptr; }

}  // extern "C"

