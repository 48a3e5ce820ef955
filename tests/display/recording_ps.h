// A presentation space that records every call, and answers the queue head from a
// script, so that a test sees every move and line of a walk and when it gives way.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "display/trace_drawing.h"

struct DrawOp {
  enum Kind { Move, Line, Color, Fill, Clip } kind;
  pm::PointL point{};      // Move, Line
  std::int32_t value = 0;  // Color, Fill: the colour; Clip: the region's id
  pm::RectL rect{};        // Fill
  friend bool operator==(const DrawOp&, const DrawOp&) = default;
};

inline DrawOp MoveTo(std::int32_t x, std::int32_t y) {
  return {DrawOp::Move, {x, y}};
}
inline DrawOp LineTo(std::int32_t x, std::int32_t y) {
  return {DrawOp::Line, {x, y}};
}
inline DrawOp ColorOf(std::int32_t c) {
  return {DrawOp::Color, {}, c};
}

inline std::ostream& operator<<(std::ostream& os, const DrawOp& op) {
  static const char* const names[] = {"Move", "Line", "Color", "Fill", "Clip"};
  os << names[op.kind];
  if (op.kind == DrawOp::Move || op.kind == DrawOp::Line)
    return os << "(" << op.point.x << ", " << op.point.y << ")";
  os << "(" << op.value;
  if (op.kind == DrawOp::Fill)
    os << "; " << op.rect.xLeft << " " << op.rect.yBottom << " " << op.rect.xRight << " "
       << op.rect.yTop;
  return os << ")";
}

class RecordingPs : public PresentationSpace {
 public:
  std::vector<DrawOp> ops;
  std::int64_t headQueries = 0;
  // Answers the head of the queue for the n-th question (from 0); none by default.
  std::function<pm::Msg(std::int64_t)> head = [](std::int64_t) { return pm::Msg{0}; };
  pm::RectL regionBox{};
  bool regionBoxOk = true;
  pm::Hrgn clip;

  void Move(pm::PointL p) override { ops.push_back({DrawOp::Move, p}); }
  void Line(pm::PointL p) override { ops.push_back({DrawOp::Line, p}); }
  void SetColor(std::int32_t c) override { ops.push_back({DrawOp::Color, {}, c}); }
  void FillRect(const pm::RectL& r, std::int32_t c) override {
    ops.push_back({DrawOp::Fill, {}, c, r});
  }
  bool RegionBox(pm::Hrgn, pm::RectL& box) override {
    box = regionBox;
    return regionBoxOk;
  }
  bool ClipTo(pm::Hrgn region, pm::Hrgn& previous) override {
    ops.push_back({DrawOp::Clip, {}, static_cast<std::int32_t>(region.id)});
    previous = clip;
    clip = region;
    return true;
  }
  pm::Msg QueueHead() override { return head(headQueries++); }

  // The moves and lines only, as a trace walk made them.
  std::vector<DrawOp> Path() const {
    std::vector<DrawOp> path;
    for (const DrawOp& op : ops)
      if (op.kind == DrawOp::Move || op.kind == DrawOp::Line) path.push_back(op);
    return path;
  }
};
