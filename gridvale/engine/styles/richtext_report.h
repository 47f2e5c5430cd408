// The rich-text presentation: the field lists a rich-text report hands the rich-text
// control (made when the report is bound), the data services the control calls back
// (the semantic table's rich-text entries), and page-call substitution.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

class GVGridvale;
struct GVGobRecord;
struct GVInstance;

// A list of field objects as the control receives it: the report's column field
// objects or its computed field objects, in band order.
struct GVRichTextFieldList {
  int32_t count;
  GVGobRecord** objects;
};

// The rich-text definition of a report (GVInstance::richText while it is bound).
struct GVRichTextDefinition {
  int32_t fieldCount;
  GVRichTextFieldList columns;
  GVRichTextFieldList computes;
};

// Makes the report's definition from the column and computed fields of its detail
// band, lower-cases their names and hands each computed field's definition to the
// control window when there is one; 1 when the definition exists afterwards.
int gvRichTextBindFields(GVGridvale* report);
// Frees the definition; its lists are unknown from then on.
void gvRichTextFreeFields(GVInstance* instance);
// True when `list` is a field list of a bound rich-text report, or `object` a field
// object of one: the control hands them back, and nothing else is read through.
bool gvRichTextKnownList(const void* list);
bool gvRichTextKnownField(const void* object);
// Entry `index` of a known list while the report still holds it, else null.
GVGobRecord* gvRichTextListField(const void* list, int32_t index);
// The field object of that name (any letter case) of the instance's definition.
GVGobRecord* gvRichTextFindField(GVInstance* instance, const wchar_t* name);

// The text-building room of page-call substitution, in characters.
constexpr size_t kGVPageCallRoom = 1040;

// Replaces the first call of pageabs() (else of page()) in `expression` by the literal
// '$$PAGENO$$': 1 with the new text in `out`, 0 with `out` untouched when there is no
// call or the new text would not fit the room (the field keeps its own expression).
int gvSubstitutePageCall(GVInstance* instance, const wchar_t* expression, std::wstring* out);

// A computed field's text at a 0-based row; with `pageFlag` its page calls become the
// literal the control replaces by the page number. A new pool text, or null.
wchar_t* gvRichTextComputeText(GVInstance* instance, GVGobRecord* compute, int32_t row, int pageFlag);
