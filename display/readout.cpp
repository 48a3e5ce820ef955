#include "display/readout.h"

void ReadoutPointerAt(pm::PointL) {}

void ReadoutPointerLeft() {}

bool CopyReadoutText() {
  return false;
}

void SuspendReadout(bool) {}
