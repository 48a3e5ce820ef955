// The legend of Options > Headings: an opaque box in the plot's upper right corner that
// names each drawn column, in its trace's colour: by its name where it has one (cut with
// an ellipsis to the legend's room), by its number where it has none. It is part of the
// picture: the drawing thread draws it over the traces of every repaint and every scroll,
// before the scales save the pels beneath them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/types.h"

struct PlotManager;

// Off at start. The main thread turns it over; the drawing thread reads it when it draws.
bool IsLegendShown();

// Headings: the legend on or off, the menu item checked while it is on, and the whole
// client repainted (main thread).
void ToggleLegend();

// Where the legend goes and what it names: the columns 1 to 12 that the traces draw now.
struct LegendLayout {
  pm::RectL box;  // right and top excluded; all 0 when there is nothing to draw
  int count = 0;
  std::array<int, 12> columns{};
  std::array<std::string, 12> labels{};  // as drawn
  std::array<std::string, 12> tips{};    // the whole name where its label is cut, else empty
  std::int32_t rowHeight = 0;
  std::int32_t descent = 0;
};

// The widest a label may be, in pels; a longer name is cut to it.
inline constexpr std::int32_t kLegendLabelRoom = 120;

// For a client of width by height pels, with the text of hps (drawing thread). The names
// are read through plot.names.
LegendLayout LayOutLegend(pm::Hps hps, const PlotManager& plot, std::int32_t width,
                          std::int32_t height);

// Draws the legend of layout through hps: the box filled black with a pale outline, and a
// short line and the label of each column in the trace's colour. The rows of cut names
// become the client's tooltip areas, with the whole names.
void DrawLegend(pm::Hps hps, const LegendLayout& layout);
