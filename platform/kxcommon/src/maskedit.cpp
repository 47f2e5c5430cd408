// The masked edit window and its window-less mask object.
#include "kxcommon/kc_maskedit.h"

int KcEditMaskRegisterClass(void) { return 0; }
int KcEditMaskGetText(HWND, wchar_t* buffer, int size) {
  if (buffer && size > 0) buffer[0] = L'\0';
  return -1;
}
int KcEditMaskGetValueText(HWND, wchar_t* buffer, int size) {
  if (buffer && size > 0) buffer[0] = L'\0';
  return -1;
}
int KcEditMaskSetText(HWND, const wchar_t*) { return 0; }
int KcEditMaskSetMask(HWND, const wchar_t*, int) { return 0; }
int KcEditMaskIsBusy(HWND) { return 0; }
void KcEditMaskRefresh(HWND) {}
void KcEditMaskSelectAll(HWND) {}
int KcEditMaskDropDown(HWND) { return 0; }
void* KcEditMaskCreate(const KcEditMaskCreateInfo*) { return nullptr; }
void KcEditMaskDestroy(void*) {}
int KcEditMaskFormatValue(void*, const wchar_t*, wchar_t* buffer, int size) {
  if (buffer && size > 0) buffer[0] = L'\0';
  return -1;
}
