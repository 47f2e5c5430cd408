// Native extension import: the reader of an extension's self-description and the Korlang
// sources made from it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Member kinds of a described class.
enum cm_ext_member_kind { CM_EXT_FUNCTION = 0, CM_EXT_SUBROUTINE = 1, CM_EXT_EVENT = 2, CM_EXT_GLOBAL = 3 };

struct cm_ext_member {
  int kind;
  std::wstring name;  // lower-cased
  std::wstring rest;  // the declaration text as written, with its leading space
};

struct cm_ext_class {
  std::wstring name;      // lower-cased
  std::wstring ancestor;  // lower-cased, as first given
  std::wstring entry;     // the object entry: NAME.udo, or NAME.fun for a function object
  bool function = false;  // the ancestor is function_object
  std::vector<cm_ext_member> members;
};

// Reads `length` units of a description into its classes, in the order they were first
// named. False when the description is rejected.
bool cm_ext_read_description(const wchar_t* text, size_t length, std::vector<cm_ext_class>& classes);

// The source of one class for the extension file `file` (its name without folders).
std::wstring cm_ext_class_source(const cm_ext_class& record, const std::wstring& file);
