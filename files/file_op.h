// What a reader or the writer works on: its stream, the data set it fills or saves,
// the state word that asks it to stop, and the text format. The file worker hands in
// the shared ones; a test or a benchmark hands in its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

struct PlotManager;

// How a text data file is laid out: numbers separated by white space, or CSV, whose
// fields are separated by commas, or by semicolons (and then a decimal comma is
// allowed). A read of Csv takes CsvSemicolon where the file itself uses semicolons; a
// write of either writes commas.
enum class TextFormat : std::uint8_t { Whitespace, Csv, CsvSemicolon };

struct FileOp {
  std::FILE* file;
  PlotManager& plot;
  const std::atomic<std::uint32_t>& state;
  TextFormat format = TextFormat::Whitespace;
  // What the scans of one read note for its end, from every thread that parses for it:
  // the lowest slot that held text in a data row of a CSV file, kNoTextSlot for none.
  static constexpr std::int32_t kNoTextSlot = INT32_MAX;
  mutable std::atomic<std::int32_t> firstTextSlot{kNoTextSlot};

  void NoteTextSlot(std::int32_t slot) const {
    std::int32_t seen = firstTextSlot.load(std::memory_order_relaxed);
    while (slot < seen &&
           !firstTextSlot.compare_exchange_weak(seen, slot, std::memory_order_relaxed)) {
    }
  }
};
