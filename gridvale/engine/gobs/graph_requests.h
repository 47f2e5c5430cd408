// What the folders below the graphs ask of a graph object's built graph: build it for
// the current rows, paint it, free it. The graphs (graph/graph_gob_build.cpp) install
// the table while the program starts; every program that links the engine's core takes
// them (the core's link options name them), so the table is there before DllMain or
// main runs.
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;
struct GVGobRecord;

struct GVGraphGobRequests {
  // The graph of a graph object for the current evaluation row (kept in its record),
  // at the size in pixels, its text heights for `dc`; null for another kind.
  void* (*build)(GVInstance* instance, GVGobRecord* gob, int32_t width, int32_t height, HDC dc);
  // Paints a built graph into the rectangle of `dc`; 0 done.
  int32_t (*paint)(void* graph, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height);
  // Destroys the graphs a graph object keeps, unless it is being painted.
  void (*freeGraphs)(GVInstance* instance, GVGobRecord* gob);
  // Destroys the view window a built graph made for itself.
  void (*destroyViewWindow)(void* graph);
};

// Installs the table (it must outlive every instance); null puts back the table that
// builds no graph (null), paints none (-1) and frees nothing, which gvGraphGobRequests
// gives until the graphs install theirs.
void gvSetGraphGobRequests(const GVGraphGobRequests* requests);
const GVGraphGobRequests& gvGraphGobRequests();
