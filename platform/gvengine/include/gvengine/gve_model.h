// The meta model of a report: one object per control of the report (its type named after
// the control), whose variables are the control's attributes. Values are read with the
// engine's describe requests and written as modify requests (gvnetengine.dll, loaded by
// name), each write handed to the undo hook given, which may file it as an undo unit.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "kxmetamodel.h"

namespace gve {

class ReportModel {
 public:
  // Told of every write that the report took: "CONTROL.ATTRIBUTE" and the new value.
  using WriteHook = std::function<void(const std::wstring& path, const std::wstring& value)>;
  // Told of every write that the report took, before the write hook: the attribute written
  // (setting its value again undoes or redoes the write), "CONTROL.ATTRIBUTE", the text
  // before and the new value.
  using UndoHook = std::function<void(IMT_VariableModify* attribute, const std::wstring& path,
                                      const std::wstring& before, const std::wstring& after)>;

  // Builds the report of a source text; null with the engine's message in `error`.
  static ReportModel* Open(const std::wstring& source, std::wstring* error);
  virtual ~ReportModel() = default;

  // The controls' names, in the report's order.
  virtual std::vector<std::wstring> Names() const = 0;
  // The control's object (it answers IMT_TypeQuery, IKX_PropertySet and IMT_Notify) with
  // a reference, or null. Names are compared without regard to case.
  virtual IUnknown* Object(const std::wstring& name) const = 0;
  // Every write goes to `hook` (empty: none is filed).
  virtual void SetUndoHook(UndoHook hook) = 0;
  virtual void SetWriteHook(WriteHook hook) = 0;
  // The report's source as the engine writes it; false when it cannot.
  virtual bool Syntax(std::wstring* text) const = 0;
  // A describe request on the report ("!" when it has no answer).
  virtual std::wstring Describe(const std::wstring& request) const = 0;
};

}  // namespace gve
