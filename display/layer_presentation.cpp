/*
 * Passes trace drawing's calls straight to the platform layer on one presentation space; only the
 * queue head is read through the thread's connection instead.
 */
#include "display/layer_presentation.h"

#include "platform/graphics.h"
#include "platform/messages.h"

void LayerPresentation::Move(pm::PointL point) {
  pm::Move(hps_, point);
}

void LayerPresentation::Line(pm::PointL point) {
  pm::Line(hps_, point);
}

void LayerPresentation::SetColor(std::int32_t color) {
  pm::SetColor(hps_, color);
}

void LayerPresentation::FillRect(const pm::RectL& rect, std::int32_t color) {
  pm::FillRect(hps_, rect, color);
}

bool LayerPresentation::RegionBox(pm::Hrgn region, pm::RectL& box) {
  return pm::QueryRegionBox(hps_, region, &box) != pm::RegionKind::Error;
}

// previous receives the clip region that was in force, for the caller to put back.
bool LayerPresentation::ClipTo(pm::Hrgn region, pm::Hrgn& previous) {
  return pm::SetClipRegion(hps_, region, &previous) != pm::RegionKind::Error;
}

pm::Msg LayerPresentation::QueueHead() {
  return pm::QueryQueueHead(hab_);
}
