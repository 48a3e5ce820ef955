/*
 * Reads a text stream into the plot model. The head is read first and settles the format and the
 * names; the scan then gets those bytes again through Replay, followed by the rest of the stream,
 * and fills a RowBatch. FinishTextRead stores what the batch still holds and turns the way the
 * scan ended into the result.
 */
#include "files/text_reader.h"

#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "files/file_message.h"
#include "files/file_op.h"
#include "files/read_progress.h"
#include "files/row_batch.h"
#include "files/text_head.h"
#include "files/text_scan.h"
#include "store/plot_manager.h"

namespace {

// The stream, after the head that was read from it already.
struct HeadThenStream {
  TextHead& head;
  std::size_t Read(char* to, std::size_t wanted) { return head.Replay(to, wanted); }
};

struct StreamSource {
  std::FILE* file;
  // Bytes are counted as they leave the stream, so replaying the head does not count them twice.
  std::size_t Read(char* to, std::size_t wanted) {
    const std::size_t got = std::fread(to, 1, wanted, file);
    AddBytesRead(got);
    return got;
  }
};

}  // namespace

std::int32_t text_scan::FinishTextRead(const FileOp& op, RowBatch& batch, ScanEnd end) {
  bool stored = true;
  switch (end) {
    case ScanEnd::DataEnd:
    // A stopped read keeps the rows it had completed, though it returns 0.
    case ScanEnd::Stopped:
      stored = batch.Flush();
      break;
    case ScanEnd::TooLong:
      batch.Flush();
      stored = false;
      break;
    // No Flush here: EndRow answers false only after it has tried one itself.
    case ScanEnd::Refused:
      stored = false;
      break;
  }
  // Once for the whole read, however many fields held text.
  if (const std::int32_t slot = op.firstTextSlot.load(std::memory_order_relaxed);
      slot != FileOp::kNoTextSlot) {
    const std::string text =
        "Column " + std::to_string(slot + 1) + " holds text; its fields are shown as gaps";
    ShowFileOpMessage(op.state, "Reading Data", text.c_str());
  }
  if (!stored) return ShowFileOpMessage(op.state, "Reading Data", "Out of Buffer Space") ? 1 : 0;
  return end == ScanEnd::Stopped ? 0 : 1;
}

std::int32_t ReadTextFile(const FileOp& op, std::int32_t firstRow) {
  if (FileOpStopRequested(op.state)) return 0;
  const std::int32_t base = op.plot.ColumnCount.load(std::memory_order_acquire);
  TextHead head(op, [stream = StreamSource{op.file}](char* to, std::size_t wanted) mutable {
    return stream.Read(to, wanted);
  });
  if (!head.Read()) return 0;
  const FileOp rows{op.file, op.plot, op.state, head.Format()};
  RowBatch batch(op.plot, base);
  HeadThenStream source{head};
  text_scan::TextScan scan(source, batch, rows, base, firstRow);
  // The scan and FinishTextRead share rows, since firstTextSlot is looked up in that object and
  // not in op.
  return text_scan::FinishTextRead(rows, batch, scan.Run());
}
