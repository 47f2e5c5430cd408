// The module of kxwsdlproxy.dll (its texts are string resources of its own).
#pragma once

#include <windows.h>

HINSTANCE WsdlModule();
