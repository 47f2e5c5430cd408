// What an axis needs of its graph: the data type changes that clear the data, the
// scaling of the three axes from the data, the start values of the category and
// series axes, and the label walk through the hidden report.
#include "graph/graph_axis.h"

int32_t BGRAXIS::SetDataType(int32_t type) {
  if (axisKind == BGR_AXIS_SERIES) {
    if (type == 0) type = QFCPP_TYPE_TEXT;
    if (type != QFCPP_TYPE_TEXT) return -1;
  } else if (axisKind == BGR_AXIS_CATEGORY) {
    if (type == 0) type = ScatterCategory() ? QFCPP_TYPE_NUMBER : QFCPP_TYPE_TEXT;
    if (type == QFCPP_TYPE_TEXT && ScatterCategory()) return -1;
  } else {
    if (type == 0) type = QFCPP_TYPE_NUMBER;
    if (type == QFCPP_TYPE_TEXT) return -1;
  }
  if (type < QFCPP_TYPE_TEXT || type > QFCPP_TYPE_TIME) return -1;
  if (type == dataType) return 1;
  dataType = type;
  roundToUnit = type == QFCPP_TYPE_TEXT ? BGR_UNIT_TEXT : type == QFCPP_TYPE_NUMBER ? BGR_UNIT_NUMBER : 0;
  ReparseFormat();
  return 0;
}

int32_t BGRAXIS::Scale(const QFCPPDATA* dataMinimum, const QFCPPDATA* dataMaximum) {
  if (autoscale) {
    if (!dataMinimum || !dataMaximum) return 1;
    DropBounds();
  }
  if (axisKind == BGR_AXIS_VALUE || ScatterCategory()) {
    if (dataType == QFCPP_TYPE_NUMBER) return ScaleNumbers(dataMinimum, dataMaximum);
    if (dataType >= QFCPP_TYPE_DATETIME && dataType <= QFCPP_TYPE_TIME) return ScaleDates(dataMinimum, dataMaximum);
    return -1;
  }
  return axisKind == BGR_AXIS_CATEGORY ? -3 : -2;
}

int32_t BGRAXIS::FirstLabel() { return -1; }
int32_t BGRAXIS::NextLabel() { return -1; }
int32_t BGRAXIS::PreviousLabel() { return -1; }
int32_t BGRAXIS::ProduceLabelText() { return -1; }
int32_t BGRAXIS::StepNumber(int32_t) { return -1; }

int32_t BGRAXIS::LabelExtent(HDC, HDC, int32_t* width, int32_t* height) {
  *width = *height = 0;
  return 1;
}

int32_t BGRAXIS::TitleExtent(HDC, HDC, int32_t* width, int32_t* height) {
  *width = *height = 0;
  return 1;
}

int32_t bgrScaleAxes(BGRGRAPH*) { return 0; }
