// The parts of describe that the report object's own describer shares between its
// units: bands and groups, the lists built from the whole report, and evaluate.
#pragma once

#include "model/describe.h"

class GVBand;
class GVGroup;
class GVGridvale;

// Bands and groups. A band answers its own attributes and its background; a group
// "header.*" and "trailer.*".
GVAnswer gvDescribeBand(GVDescribeContext* context, GVBand* band, const wchar_t* attribute);
GVAnswer gvDescribeGroup(GVDescribeContext* context, GVGroup* group, const wchar_t* attribute);

// The answers built from the whole report; 0 when answered.
int gvDescribeAttributeList(GVDescribeContext* context);
int gvDescribeObjectList(GVGridvale* report, GVDescribeContext* context, int visualOnly);
int gvDescribeBandList(GVGridvale* report, GVDescribeContext* context);
int gvDescribeData(GVDescribeContext* context);
int gvDescribeSyntaxData(GVDescribeContext* context);
// evaluate ( "expression" , row ), the scanner after the word.
int gvDescribeEvaluate(GVGridvale* report, GVDescribeContext* context);
