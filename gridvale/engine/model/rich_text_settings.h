// The rich-text settings of an instance, made zeroed when first needed (by the
// report section of a rich-text report or by a band section's TEXT).
#pragma once

#include <stdint.h>

struct GVRichTextSettings {
  wchar_t* detailText;
  wchar_t* headerText;
  wchar_t* footerText;
  wchar_t* initialFile;
  void* inputFieldComputes;  // compute gob records of the input fields
  void* inputFieldColumns;   // column gob records of the input fields
  int32_t backColor;
  int32_t inputFieldBackColor;
  int32_t measure;  // 1000 for units of 1/1000 inch, else 2540
  uint32_t flags;   // GV_RTF_*
};

enum : uint32_t {
  GV_RTF_HEADERFOOTER = 1u << 31,
  GV_RTF_WORDWRAP = 1u << 30,
  GV_RTF_POPMENU = 1u << 29,
  GV_RTF_PICTUREFRAME = 1u << 28,
  GV_RTF_INPUTFIELDNAMESVISIBLE = 1u << 27,
  GV_RTF_INPUTFIELDSVISIBLE = 1u << 26,
  GV_RTF_TABSVISIBLE = 1u << 25,
  GV_RTF_SPACESVISIBLE = 1u << 24,
  GV_RTF_RETURNSVISIBLE = 1u << 23,
  GV_RTF_TABBAR = 1u << 22,
  GV_RTF_RULERBAR = 1u << 21,
  GV_RTF_TOOLBAR = 1u << 20,
  GV_RTF_READONLY = 1u << 19,  // READONLY and DISPLAYONLY
};
