
/*
 * Resets display state by one call per piece; state no call covers carries over between cases.
 */
#include "display/test_state.h"
#include "display/module_state.h"
#include "display/rubber_band.h"

void ResetDisplayState(const DisplayTestState& state) {
  SetView({});
  ResetScrollWords(state.scroll);
  ResetScaleWindows();
  ResetLegend(state.legendShown);
  ResetReadout();
  ResetBand();
}
