// Matrices by value, for building chains of transforms (row vectors: the left one acts first).
#pragma once

#include <d3dx9.h>

#include <cmath>

inline D3DXMATRIX translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}
inline D3DXMATRIX scaling(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixScaling(&m, x, y, z);
  return m;
}
inline D3DXMATRIX rotationX(float a) {
  D3DXMATRIX m;
  D3DXMatrixRotationX(&m, a);
  return m;
}
inline D3DXMATRIX rotationY(float a) {
  D3DXMATRIX m;
  D3DXMatrixRotationY(&m, a);
  return m;
}
inline D3DXMATRIX rotationZ(float a) {
  D3DXMATRIX m;
  D3DXMatrixRotationZ(&m, a);
  return m;
}

// A quarter turn as the single-precision constant the geometry is built with.
constexpr float kQuarterTurn = 1.5707964f;

// The angle atan(num / den) of a slope; a vertical slope is a quarter turn and a slope of no
// length none, so that no division by zero reaches a matrix.
inline float slopeAngle(float num, float den) {
  if (den == 0) return num == 0 ? 0.0f : (num > 0 ? kQuarterTurn : -kQuarterTurn);
  return std::atan(num / den);
}
