// Sets the view transform from its four numbers, for tests that draw data in known pels.
#pragma once

#include "display/view_transform.h"

namespace displaytest {

inline void SetTransform(double xOrigin, double xFactor, float yOrigin, float yFactor) {
  ViewTransform view;
  view.XOrigin = xOrigin;
  view.XFactor = xFactor;
  view.YOrigin = yOrigin;
  view.YFactor = yFactor;
  SetView(view);
}

}  // namespace displaytest
