// Row and column navigation: the actions of the scroll manager that move the current
// cell, the scroll commands and the keyboard.
#include "layout/navigation.h"

#include "layout/scroll_manager.h"

int gvRowsVaryInHeight(const GVInstance*) { return 0; }
int gvIsValidRow(const GVInstance*, int32_t) { return 0; }
int gvObjectRefusesFocus(GVInstance*, const GVGobRecord*) { return 0; }
int gvObjectTakesFocus(GVInstance*, const GVGobRecord*, int32_t) { return 0; }

int32_t GVScrollManager::Scroll(int, int32_t) { return 1; }
int32_t GVScrollManager::DoCommand(int32_t, int32_t) { return Answer(); }
int GVScrollManager::HandleKey(WPARAM, LPARAM, int, int, int) { return 0; }
