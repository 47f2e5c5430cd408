// Cartesian axes: grid lines on the floor and walls, the invisible axis ribbons that the hit
// test uses, the anchors and alignment of tic labels and axis titles, and the box corners.
#include <cmath>

#include "chart.h"
#include "line.h"
#include "transforms.h"

namespace {

constexpr float kPi = D3DX_PI;
// The view from behind, 135 to 225 degrees, both ends included.
constexpr float kBandLow = 3 * D3DX_PI / 4, kBandHigh = 5 * D3DX_PI / 4;

D3DXMATRIX identity() {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  return m;
}

// A zero count leaves a zero step rather than a division by zero.
float step(float from, float to, int parts) { return parts > 0 ? (to - from) / parts : 0.0f; }

}  // namespace

// Short names of the layout: the view, the axes' ends and the derived levels.
struct CartesianLayout {
  bool V;
  float rot, pol, vS, vE, vO, cS, cE, sS, sE;
  int nC, nS, nV;
  float stepS, stepC, stepV, floorV, topV, nearN, farN, lineStartN, startN, sign;

  // Copies the view and ranges at the moment of construction, so each pass builds its own layout
  // and sees the current rotation.
  explicit CartesianLayout(CartesianChart& c)
      : V(c.vertical_),
        rot(c.rotation_),
        pol(c.polarAngle()),
        vS(c.valuesStart_),
        vE(c.valuesEnd_),
        vO(c.valuesOrigin_),
        cS(c.categoryStart_),
        cE(c.categoryEnd_),
        sS(c.seriesStart_),
        sE(c.seriesEnd_),
        nC(c.categoryCount_),
        nS(c.seriesCount_),
        nV(c.valuesIntervals_) {
    // Series and categories get one step more than their count, which leaves the box edges free: 3
    // series from -2 to 2 have step 1 and stand at -1, 0 and 1.
    stepS = step(sS, sE, nS + 1);
    stepC = step(cS, cE, nC + 1);
    // Runs from the end to the start, so an ascending range has a negative step, and code that
    // subtracts it moves towards vE. From -5 to 5 in 5 intervals it is -2.
    stepV = step(vE, vS, nV);
    // With the origin at an end of the range, the floor changes to the opposite level once the
    // polar angle reaches a right angle. An origin inside the range keeps it on the baseline for
    // every view.
    if (vO == vS) floorV = pol < kPi / 2 ? vO : -vO;
    else if (vO == vE) floorV = pol < kPi / 2 ? -vO : vO;
    else floorV = -vO;
    topV = vO == vS ? vO : vO == vE ? -vO : vS;
    // Levels of the side wall when values run along x. With the origin inside the range both are
    // -vO, so the wall stays on the baseline whichever way the chart is turned.
    nearN = vO == vS ? vO : -vO;
    farN = (vO == vE && vO != vS) ? vO : -vO;
    lineStartN = vO == vS ? -vO : vE;
    startN = (vO == vS || vO == vE) ? vO : vS;
    // Reverses the tics of a horizontal chart whose origin is vE: for -5 to 5 with step -2 they
    // run 5, 3, 1, and otherwise -5, -3, -1.
    sign = (vO == vE && vO != vS) ? -1.0f : 1.0f;
  }
  bool band() const { return rot >= kBandLow && rot <= kBandHigh; }
};

// The companion's series meshes are made once, and the rest is redone on every call because sides,
// anchors and alignment depend on the view. AreaChart::prepareScene starts with this pass.
void CartesianChart::prepareScene() {
  if (!overlayPrepared_) {
    overlayPrepared_ = true;
    if (overlay_) overlay_->createSeriesMeshes();
  }
  buildGridLines();
  layoutSeries();
  layoutCategories();
  layoutValues();
}

// Starts from an empty list, so repeated calls do not pile up lines. The six families make 2 * (nS
// + nC + nV) + 10 lines: 30 for one series, 4 categories and 5 intervals.
void CartesianChart::buildGridLines() {
  CartesianLayout L(*this);
  gridLines_.clear();
  GridLine line;
  line.material_.Diffuse = line.material_.Ambient = line.material_.Specular =
      line.material_.Emissive = {0, 0, 0, 10.0f / 255};
  line.material_.Power = 1;
  // The one record is reused: its transform is replaced and push_back stores a copy, while the
  // material stays.
  auto add = [&](const D3DXMATRIX& m) {
    line.transform_ = m;
    gridLines_.push_back(line);
  };
  // Each line starts out along x. The first turn points it towards negative y, the second along
  // the depth, which is why lines turned by across are scaled on z afterwards.
  const D3DXMATRIX down = rotationZ(-kPi / 2), across = rotationY(-kPi / 2);
  for (int r = 0; r <= L.nS + 1; ++r) {  // 1: floor along the categories
    float z = L.sS + r * L.stepS;
    // Vertical charts have categories on x and values on y, horizontal ones the reverse. In a
    // horizontal chart the floor therefore lies at cS or cE, by the polar angle.
    add(L.V ? scaling(L.cE - L.cS, 1, 1) * translation(L.cS, L.floorV, z)
            : scaling(L.vS - L.vE, 1, 1) * translation(L.lineStartN, L.pol <= kPi / 2 ? L.cS : L.cE, z));
  }
  for (int r = 0; r <= L.nV; ++r) {  // 2: back wall along the categories
    float t = L.topV - r * L.stepV;
    add(L.V ? scaling(L.cE - L.cS, 1, 1) * translation(L.cS, t, L.sE)
            : scaling(L.cE - L.cS, 1, 1) * down * translation(t, L.cE, L.sE));
  }
  for (int r = 0; r <= L.nS + 1; ++r) {  // 3: side wall along the values
    float z = L.sS + r * L.stepS;
    // For an ascending range vS - vE is negative, and the downward turn flips it back: from -5 to
    // 5 the length -10 runs from topV = -5 up to 5. The wall changes sides at half a turn.
    add(L.V ? scaling(L.vS - L.vE, 1, 1) * down * translation(L.rot <= kPi ? L.cS : L.cE, L.topV, z)
            : scaling(L.cE - L.cS, 1, 1) * down * translation(L.rot >= kPi ? L.nearN : L.farN, L.cE, z));
  }
  for (int v = 0; v <= L.nC + 1; ++v) {  // 4: floor along the series
    float x = L.cS + v * L.stepC;
    add(across * scaling(1, 1, L.sE - L.sS) *
        (L.V ? translation(x, L.floorV, L.sS) : translation(L.rot >= kPi ? L.nearN : L.farN, x, L.sS)));
  }
  for (int r = 0; r <= L.nV; ++r) {  // 5: side wall along the series
    float t = L.topV - r * L.stepV;
    add(across * scaling(1, 1, L.sE - L.sS) *
        (L.V ? translation(L.rot <= kPi ? L.cS : L.cE, t, L.sS)
             : translation(t, L.pol <= kPi / 2 ? L.cS : L.cE, L.sS)));
  }
  for (int v = 0; v <= L.nC + 1; ++v) {  // 6: back wall along the values
    float x = L.cS + v * L.stepC;
    add(L.V ? scaling(L.vS - L.vE, 1, 1) * down * translation(x, L.topV, L.sE)
            : scaling(L.vS - L.vE, 1, 1) * translation(L.lineStartN, x, L.sE));
  }
}

// Puts the axis on the side opposite the side wall of buildGridLines: for a vertical chart up to
// half a turn, the wall is at cS and the axis at cE.
void CartesianChart::layoutSeries() {
  CartesianLayout L(*this);
  seriesAxis_.mesh_ = session_->unitSquare();
  // The half-unit shift sets an edge of the square on the axis before scaling, and its sign
  // follows the side, so the ribbon lies outside the box when the ranges ascend. It is half a step
  // wide and as long as the axis.
  seriesAxis_.transform_ =
      (L.V ? translation(L.rot <= kPi ? 0.5f : -0.5f, 0.5f, 0) : translation(L.rot >= kPi ? -0.5f : 0.5f, 0.5f, 0)) *
      rotationX(-kPi / 2) * scaling(L.stepS / 2, L.stepS / 2, std::fabs(L.sS - L.sE)) *
      (L.V ? translation(L.rot <= kPi ? L.cE : L.cS, L.floorV, L.sE)
           : translation(L.rot >= kPi ? L.farN : L.nearN, L.pol <= kPi / 2 ? L.cS : L.cE, L.sE));
  // Tic m stands at step m, since step 0 is the edge of the box. The second limit covers a tic
  // list shorter than the series count.
  for (int m = 1; m <= L.nS && m <= static_cast<int>(seriesTics_.size()); ++m) {
    ChartLabel& label = seriesTics_[m - 1];
    if (label.text_.empty()) continue;
    float z = L.sS + m * L.stepS;
    label.anchor_ = L.V ? translation(L.rot <= kPi ? L.cE : L.cS, L.floorV, z)
                        : translation(L.rot >= kPi ? L.farN : L.nearN, L.pol <= kPi / 2 ? L.cS : L.cE, z);
    // Windows gives font escapement in tenths of a degree, so the tests below separate text turned
    // by 80 up to 300 degrees from flatter text.
    int esc = label.font_.lfEscapement;
    if (L.V && L.rot <= kPi) {
      label.align_ = (esc < 800 || esc >= 3000) ? 0 : 2;
      label.offsetX_ = 5;
    } else if (L.V) {
      label.align_ = (esc >= 800 && esc < 3000) ? 10 : 2;
      label.offsetX_ = -5;
    } else if (L.rot >= kPi) {
      label.align_ = L.pol <= kPi / 2 ? 2 : 10;
      label.offsetX_ = -5;
    } else {
      label.align_ = L.pol <= kPi / 2 ? 0 : 8;
      label.offsetX_ = 5;
    }
  }
  ChartLabel& title = seriesAxisTitle_;
  if (!title.text_.empty()) {
    title.anchor_ = L.V ? translation(L.rot <= kPi ? L.cE : L.cS, (L.vS + L.vE) / 2, L.sE)
                        : translation(L.rot >= kPi ? L.vE : L.vS, (L.cS + L.cE) / 2, L.sE);
    bool turned = title.font_.lfEscapement >= 800;
    if (L.V && L.rot <= kPi) {
      title.align_ = turned ? 6 : 0;
      title.offsetX_ = 5;
    } else if (L.V) {
      title.align_ = turned ? 14 : 2;
      title.offsetX_ = -5;
    } else if (L.rot >= kPi) {
      title.align_ = 2;
      title.offsetX_ = -5;
    } else {
      title.align_ = 0;
      title.offsetX_ = 5;
    }
  }
}

// Shares floorV with the grid, so labels of a vertical chart move with the floor when the polar
// angle passes a right angle.
void CartesianChart::layoutCategories() {
  CartesianLayout L(*this);
  categoryAxis_.mesh_ = session_->unitSquare();
  categoryAxis_.transform_ = L.V ? translation(0.5f, 0.5f, 0) * rotationX(-kPi / 2) *
                                       scaling(std::fabs(L.cS - L.cE), L.stepC / 2, L.stepC / 2) *
                                       translation(L.cS, L.floorV, L.sS)
                                 : translation(-0.5f, -0.5f, 0) * rotationY(-kPi / 2) *
                                       scaling(L.stepC / 2, std::fabs(L.cS - L.cE), L.stepC / 2) *
                                       translation(L.rot >= kPi ? L.vS : L.vE, L.cE, L.sS);
  for (int k = 1; k <= static_cast<int>(categoryTics_.size()); ++k) {
    ChartLabel& label = categoryTics_[k - 1];
    // For -5 to 5 with 4 categories the step is 2 and the first label stands at -3.
    float x = L.cS + k * L.stepC;
    label.anchor_ = L.V ? translation(x, L.floorV, L.sS) : translation(L.rot >= kPi ? L.vS : L.vE, x, L.sS);
    bool flat = L.pol <= kPi / 2;
    // Has to be tested first: the band lies on both sides of half a turn, and the next two cases
    // would otherwise take it.
    if (L.V && L.band()) {
      label.align_ = flat ? 6 : 14;
      label.offsetY_ = 5;
    } else if (L.V && L.rot >= kPi) {
      label.align_ = flat ? 0 : 8;
      label.offsetX_ = 5;
    } else if (L.V) {
      label.align_ = flat ? 2 : 10;
      label.offsetX_ = -5;
    } else if (L.rot >= kPi) {
      label.align_ = 0;
      label.offsetX_ = 5;
    } else {
      label.align_ = 2;
      label.offsetX_ = -5;
    }
  }
  ChartLabel& title = categoryAxisTitle_;
  if (!title.text_.empty()) {
    title.anchor_ = L.V ? translation((L.cS + L.cE) / 2, L.floorV, L.sS)
                        : translation(L.rot >= kPi ? L.vS : L.vE, (L.cS + L.cE) / 2, L.sS);
    bool flat = L.pol <= kPi / 2, turned = title.font_.lfEscapement >= 800;
    if (L.V && L.rot < kPi) {
      title.align_ = flat ? 2 : 10;
      title.offsetX_ = -5;
    } else if (L.V) {
      title.align_ = flat ? 0 : 8;
      title.offsetX_ = 5;
    } else if (L.rot < kPi) {
      title.align_ = turned ? 14 : 2;
      // Turned text gets no sideways offset, and offsetX_ keeps its former value.
      if (!turned) title.offsetX_ = -5;
    } else {
      title.align_ = turned ? 6 : 0;
      if (!turned) title.offsetX_ = 5;
    }
  }
}

// Unlike the other two axes this one has labels at both ends, so 5 intervals need 6 tics, counted
// from 0.
void CartesianChart::layoutValues() {
  CartesianLayout L(*this);
  valuesAxis_.mesh_ = session_->unitSquare();
  valuesAxis_.transform_ = L.V ? translation(0.5f, 0.5f, 0) * rotationY(-kPi / 2) *
                                     scaling(L.stepV / 2, std::fabs(L.vS - L.vE), L.stepV / 2) *
                                     translation(L.rot <= kPi ? L.cS : L.cE, L.topV, L.sS)
                               : translation(0.5f, L.pol >= kPi / 2 ? 0.5f : -0.5f, 0) * identity() *
                                     scaling(std::fabs(L.vS - L.vE), L.stepV / 2, L.stepV / 2) *
                                     translation(L.startN, L.pol >= kPi / 2 ? L.cE : L.cS, L.sS);
  for (int j = 0; j < static_cast<int>(valuesTics_.size()); ++j) {
    ChartLabel& label = valuesTics_[j];
    // Steps by the same topV and stepV as the grid, so a vertical chart's label j sits level with
    // line j of the back wall.
    label.anchor_ = L.V ? translation(L.rot <= kPi ? L.cS : L.cE, L.topV - j * L.stepV, L.sS)
                        : translation(L.startN - L.sign * j * L.stepV, L.pol >= kPi / 2 ? L.cE : L.cS, L.sS);
    bool flat = L.pol <= kPi / 2;
    if (L.V && L.rot <= kPi) {
      label.align_ = 26;
      label.offsetX_ = -5;
    } else if (L.V) {
      label.align_ = 24;
      label.offsetX_ = 5;
    } else if (L.band()) {
      // Seen from behind, the labels of a horizontal chart move up or down instead of sideways, by
      // the polar angle.
      label.align_ = flat ? 6 : 14;
      label.offsetY_ = flat ? 5 : -5;
    } else if (L.rot >= kPi) {
      label.align_ = flat ? 0 : 8;
      label.offsetX_ = 5;
    } else {
      label.align_ = flat ? 2 : 10;
      label.offsetX_ = -5;
    }
  }
  ChartLabel& title = valuesAxisTitle_;
  if (!title.text_.empty()) {
    title.anchor_ = L.V ? translation(L.rot >= kPi ? L.cE : L.cS, (L.vS + L.vE) / 2, L.sS)
                        : translation((L.vS + L.vE) / 2, L.pol >= kPi / 2 ? L.cE : L.cS, L.sS);
    title.align_ = L.V ? (L.rot >= kPi ? 6 : 14) : (L.pol <= kPi / 2 ? 6 : 14);
  }
}

// The bits of i pick the ends: 4 the category end, 2 the start of the values, 1 the series end.
// Corner 5 is thus categoryEnd_, valuesEnd_, seriesEnd_. An index outside 0 to 7 gives the point
// (0, 0).
D3DXVECTOR2 CartesianChart::corner(int i) {
  if (i < 0 || i > 7) return D3DXVECTOR2(0, 0);
  float c = (i & 4) ? categoryEnd_ : categoryStart_;
  float v = (i & 2) ? valuesStart_ : valuesEnd_;
  float s = (i & 1) ? seriesEnd_ : seriesStart_;
  // The swap of the first two coordinates matches the grid, where horizontal charts have values on
  // x.
  D3DXVECTOR3 point = vertical_ ? D3DXVECTOR3(c, v, s) : D3DXVECTOR3(v, c, s);
  return projectPoint(point, nullptr);
}
