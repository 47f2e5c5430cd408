// A control over a report whose in-place editors the tests drive: cells made current
// with their editor placed, and items read back.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "control/edit_table.h"
#include "control/report_ops.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"

namespace painttest {

class EditorTest : public ::testing::Test {
 protected:
  EditorTest(const wchar_t* source, int width, int height) : control(source, width, height) {}

  void SetUp() override {
    ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
    instance = control.instance;
    report = instance->report;
    ASSERT_NE(report->EditService(), nullptr);
    // The control has the focus: its editor shows and takes the focus when placed.
    instance->stateFlags |= GV_STATE_HAS_FOCUS;
    instance->eventMask = 0;  // no host here to answer
  }

  // Makes the cell current and places its editor: the editor window, or null.
  HWND Edit(int32_t row, int column) {
    // Another program's window shown meanwhile takes the desktop's focus from this one;
    // the cells here are edited as in a control that keeps it.
    instance->stateFlags |= GV_STATE_HAS_FOCUS;
    EXPECT_EQ(gvReportSetCurrentCell(report, row, column), 0);
    gvPlaceEditControl(instance);
    Pump();
    return instance->editWindow;
  }
  std::wstring Item(int32_t row, int column) {
    std::vector<wchar_t> buffer(8192, L'\0');
    int32_t length = static_cast<int32_t>(buffer.size());
    gvGetItemString(report, row, column, 0, 0, buffer.data(), &length);
    return buffer.data();
  }

  Control control;
  GVInstance* instance = nullptr;
  GVGridvale* report = nullptr;
};

}  // namespace painttest
