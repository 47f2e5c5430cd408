// KxTest.Link of the test server: a linked object whose source is a file.
#pragma once

#include <ole2.h>

extern const CLSID kKxTestLinkClass;
// The class object of KxTest.Link.
HRESULT KxTestLinkClassObject(REFIID iid, void** out);
// The class and its ProgID under HKEY_CLASSES_ROOT, served from `path`.
bool KxTestRegisterLink(const wchar_t* path);
void KxTestUnregisterLink();
// Live objects of the class (for DllCanUnloadNow).
LONG KxTestLiveLinks();
