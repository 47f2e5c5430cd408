// The pushes of a parent report's display state (preview, zoom, printing, the print
// pass) down to every child of its nested-report objects, recursively, and the device
// state a child takes from its parent when it is measured and painted.
#pragma once

#include <stdint.h>

#include "model/gridvale.h"

// Nested-state pushes: GobPredicate callbacks for GVGridvale::FindGobIf over kind 11
// (the argument carries the value as an integer); each visits every row's child of the
// nested-report object and recurses into children that hold nested reports. All
// answer 0, so that the walk visits every object.
//   preview: 1 preview on (printing off), 0 preview off (printing on)
int gvNestedSetPreview(GVGridvale* report, GVGob* nested, void* flag);
//   the preview zoom word; bit 0x8000 fits the preview to the window
int gvNestedSetPreviewZoom(GVGridvale* report, GVGob* nested, void* zoom);
int gvNestedSetZoom(GVGridvale* report, GVGob* nested, void* zoom);
//   the parent's print state before a job's layout
int gvNestedPrintPrepare(GVGridvale* report, GVGob* nested, void* flag);
//   the print pass (row 0's child only)
int gvNestedSetPrintPass(GVGridvale* report, GVGob* nested, void* value);
// Runs one of the pushes over every nested-report object of the report.
void gvNestedPushState(GVGridvale* report, GVGridvale::GobPredicate push, int32_t value);

// The device a child is measured, laid out and painted for is its parent's: printing,
// preview, resolutions and zooms are taken from the parent, the child's own scroll
// positions and split are cleared (its rows start at its object's box), and its object
// values are evaluated afresh when the state changed.
void gvNestedTakeDeviceState(const GVInstance* parent, GVInstance* child);
