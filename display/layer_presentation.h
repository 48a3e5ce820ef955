// Trace drawing's presentation space over one of the layer's: the client's hpsClient
// on the drawing thread, whose queue head it reads for the give-way.
#pragma once

#include "display/trace_drawing.h"

class LayerPresentation final : public PresentationSpace {
 public:
  // hab: the connection of the thread whose queue the walk gives way to.
  LayerPresentation(pm::Hps hps, pm::Hab hab) : hps_(hps), hab_(hab) {}

  void Move(pm::PointL point) override;
  void Line(pm::PointL point) override;
  void SetColor(std::int32_t color) override;
  void FillRect(const pm::RectL& rect, std::int32_t color) override;
  bool RegionBox(pm::Hrgn region, pm::RectL& box) override;
  bool ClipTo(pm::Hrgn region, pm::Hrgn& previous) override;
  pm::Msg QueueHead() override;

 private:
  pm::Hps hps_;
  pm::Hab hab_;
};
