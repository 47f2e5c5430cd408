// The command states the preview view publishes: all disabled, those of a rich-text
// report, those of every other report.
#include <cstring>

#include "shell/preview_view.h"

namespace {

constexpr int32_t kOn = KX_COMMAND_ENABLED, kOff = KX_COMMAND_DISABLED;

// One index serves both arrays, so an id and its state stay paired. Once the list is full, later
// pairs are dropped silently: a list grown past the maximum loses its tail.
void Add(GvCommandStates* states, int32_t id, int32_t state) {
  if (states->count >= KX_COMMAND_STATES_MAX) return;
  states->ids[states->count] = id;
  states->states[states->count] = state;
  ++states->count;
}

// Zeroing also resets the count, so Add starts again at slot 0 and nothing of an earlier fill
// remains.
void Clear(GvCommandStates* states) { memset(states, 0, sizeof *states); }

int32_t OnWhen(bool on) { return on ? kOn : kOff; }

}  // namespace

// The view publishes this list when its window is destroyed while active, and when it is told of a
// view's activation while active itself.
void pgvPreviewAllDisabled(GvCommandStates* states) {
  if (!states) return;
  Clear(states);
  static const int32_t kIds[] = {20006, 20005, 20004, 1260,  1264,  1266,  1262,  20012, 1994,  1996,
                                 1934,  2012,  1546,  2014,  20009, 2136,  2130,  2000,  2002,  2006,
                                 2004,  20001, 20002, 20003, 20008, 20025, 20011, 20026, 20007, 20018};
  for (int32_t id : kIds) Add(states, id, kOff);
}

// The view picks this one for processing 7. Nearly everything here depends on print preview, which
// turns off even the row and page moves.
void pgvPreviewRichTextStates(const GvPreviewState* s, GvCommandStates* states) {
  if (!s || !states) return;
  Clear(states);
  const bool preview = s->printPreview != 0;
  const int32_t p = preview ? kOff : kOn;
  for (int32_t id : {2000, 2002, 2006, 2004, 20001, 20002, 20003, 20008, 20025, 20018, 20026}) Add(states, id, p);
  Add(states, 20007, kOn);
  // Print preview wins over the other two tests: 10 there or without a header and footer, 5 while
  // one is being edited, otherwise 9.
  int32_t headerFooter = 9;
  if (preview || !s->hasHeaderFooter) headerFooter = 10;
  else if (s->headerFooterActive) headerFooter = 5;
  Add(states, 20011, headerFooter);
  for (int32_t id : {20006, 20005, 20012}) Add(states, id, kOff);
  Add(states, 20004, preview ? 5 : 9);
  Add(states, 1348, kOff);
  // The control's answers are negative, nonzero meaning not possible, hence the swapped order. The
  // view also sets them to 1 when it has no control, so these commands are then off.
  Add(states, 1258, s->answer3038 ? kOff : kOn);
  Add(states, 1264, s->answer3054 ? kOff : kOn);
  for (int32_t id : {1260, 1262, 1266}) Add(states, id, s->answer3053 ? kOff : kOn);
  Add(states, 1994, OnWhen(!s->noRetrieveSource && !preview));
  Add(states, 1996, OnWhen(!s->notUpdatable && !s->retrieving && !preview && !s->sharesDataViewRows));
  // Deleting the current row or all rows shares one state, and needs at least one row shown.
  const int32_t rows = preview ? kOff
                       : (s->processing != 3 && s->processing != 6 && !(s->flags & GV_PREVIEW_NO_BORDER) && s->hasRows)
                           ? kOn
                           : kOff;
  Add(states, 1934, rows);
  Add(states, 2012, rows);
  const int32_t insert = OnWhen(!s->noRowInsert && s->processing != 3 && s->processing != 6);
  Add(states, 1546, insert);
  Add(states, 2014, insert);
  for (int32_t id : {20021, 20022, 20004}) Add(states, id, kOn);
}

void pgvPreviewStates(const GvPreviewState* s, GvCommandStates* states) {
  if (!s || !states) return;
  Clear(states);
  const bool preview = s->printPreview != 0;
  const int processing = s->processing;
  for (int32_t id : {2000, 2002, 2006, 2004}) Add(states, id, kOn);
  // Processing 2 to 6 rules find out: 1 without nested reports gives on, 5 gives off.
  const int32_t find = OnWhen(!(processing >= 2 && processing <= 6) && !s->hasNestedReports);
  for (int32_t id : {20001, 20002, 20003}) Add(states, id, find);
  for (int32_t id : {20008, 20025, 20011}) Add(states, id, kOff);
  Add(states, 20006, preview ? kOn : kOff);
  // The check mark and the enabled state are summed into one value, so rulers that are on outside
  // print preview stay checked while the command is disabled.
  Add(states, 20005, (s->rulers ? KX_COMMAND_CHECKED : KX_COMMAND_UNCHECKED) + (preview ? kOn : kOff));
  Add(states, 20004,
      (preview ? KX_COMMAND_CHECKED : KX_COMMAND_UNCHECKED) +
          (s->forcedPreview || s->hasNestedReports || (s->flags & GV_PREVIEW_NO_BORDER) ? kOff : kOn));
  for (int32_t id : {1260, 1264, 1266}) Add(states, id, kOff);
  Add(states, 1262, OnWhen(s->hasSelection != 0));
  Add(states, 20012, OnWhen(!s->forcedPreview && processing != 3 && processing != 6));
  // Only a connection that exists but is not connected blocks retrieval; having none does not.
  Add(states, 1994, OnWhen(!s->noRetrieveSource && !(s->hasConnection && !s->connected)));
  // The tests run from the strongest refusal down. Processing 5, for example, passes the first
  // two, so the connection alone decides.
  int32_t update;
  if (s->notUpdatable || s->retrieving || s->sharesDataViewRows) update = kOff;
  else if (processing == 2 || processing == 3 || processing == 4 || processing == 6) update = kOff;
  else update = OnWhen(!s->hasConnection || s->connected);
  Add(states, 1996, update);
  // Nested reports and processing 4 refuse deletion even when rows are shown.
  int32_t rows;
  if (s->hasNestedReports || processing == 4) rows = kOff;
  else rows = OnWhen(processing != 3 && processing != 6 && !(s->flags & GV_PREVIEW_NO_BORDER) && s->hasRows);
  Add(states, 1934, rows);
  Add(states, 2012, rows);
  Add(states, 1546, OnWhen(!s->noRowInsert && processing != 3 && processing != 6));
  Add(states, 2014, kOn);
  Add(states, 20009, OnWhen(processing == 4));
  const int32_t plain = OnWhen(processing != 5);
  for (int32_t id : {2136, 2130, 20026}) Add(states, id, plain);
  for (int32_t id : {20007, 1438, 20018, 20021, 20022}) Add(states, id, kOn);
}
