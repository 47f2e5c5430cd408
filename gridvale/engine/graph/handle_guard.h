// The guard every graph handle function runs its body in: the handle is checked
// against the live graphs, and no exception leaves the engine.
#pragma once

#include "graph/graph_model.h"

// Runs `body` on a live graph; `dead` for any other handle or when the body throws.
template <typename Result, typename Body>
Result bgrOnGraph(BGRGRAPH* graph, Result dead, Body body) {
  try {
    if (!bgrIsLiveGraph(graph)) return dead;
    return body(graph);
  } catch (...) {
    return dead;
  }
}
