// The template sets' loading from a report's describe answers (report_walk.cpp asks them).
#pragma once

#include <functional>
#include <string>

#include "gvengine/gve_templates.h"

// Makes the set of the kind from the answers of `attribute` ("gridvale.export.xml.
// usetemplate" ...; null or "?" for none): null when the report has none of its settings
// (or memory is exhausted).
GveTemplateSet* GveLoadTemplateSet(int kind, const std::function<const wchar_t*(const std::wstring&)>& attribute);
