// KxTest.ControlPage {6B1F3A10-2C4D-4E5F-9A01-0000000000C2}: the property page KxTest.Control
// names through ISpecifyPropertyPages.
#pragma once

#include <ole2.h>
#include <windows.h>

extern const CLSID kKxTestControlPageClass;

// The page's class object and registration, for the server's entry points.
HRESULT kxTestControlPageClassObject(REFIID iid, void** out);
bool kxTestControlPageRegister(const wchar_t* serverPath);
void kxTestControlPageUnregister();
