// --sys: kxlibrary's system tree through its exports: items made from URLs by the provider
// manager, their children, actions and headings, path kinds, URL texts and live counts.
#pragma once

#include "gitsvn_ops.h"

// --sys item URL: the provider manager's item of the URL; it joins --item's list and prints
//   "INDEX 0x%08x LABEL TYPE" ("- 0x%08x" when it fails).
// --sys children [INDEX|-] [DEPTH]: "TYPE|LABEL|URL" per child (two blanks per level, in
//   enumeration order; DEPTH 1 by default), then the item's own listing result "0x%08x".
// --sys child N [INDEX]: the N-th child (from 1) joins the list (the line of --sys item).
// --sys has [INDEX]: "0x%08x N" (HasChildren).
// --sys actions [INDEX]: "COMMAND LABEL[ sep][ off]" per action, then "0x%08x".
// --sys run N [INDEX]: Execute of the item's N-th action (from 1) over the hidden library
//   painter window that has the item as its selection, the posted command run; "0x%08x".
// --sys kind PATH: the path kind in decimal.
// --sys url TEXT [set K=V|remove K]...: the frozen URL's text after the edits, then
//   "KEY=VALUE" per key sorted by key; "- 0x%08x" when the text or an edit fails.
// --sys live: "CLASS N" per item class with live objects.
// --sys runtime LIB PATTERN: the library's listing lines of the entries matching the
//   pattern, read through the run time's library calls as the headings read them, then
//   "0x%08x" (S_FALSE: the library does not open; E_FAIL: a path over 259 characters).
// --sys paste TEXT: the paste signature of a method signature, or "- 0x%08x".
void SysOperation(GitSvnHost& host);
