#include "files/text_reader.h"

#include <cstdio>

#include "app/app_state.h"
#include "files/file_message.h"
#include "files/file_op.h"
#include "files/read_progress.h"
#include "files/row_batch.h"
#include "files/text_scan.h"
#include "store/plot_manager.h"

namespace {

struct StreamSource {
  std::FILE* file;
  std::size_t Read(char* to, std::size_t wanted) {
    const std::size_t got = std::fread(to, 1, wanted, file);
    AddBytesRead(got);
    return got;
  }
};

}  // namespace

std::int32_t text_scan::FinishTextRead(const FileOp& op, RowBatch& batch, ScanEnd end) {
  const auto outOfBufferSpace = [&] {
    return ShowFileOpMessage(op.state, "Reading Data", "Out of Buffer Space") ? 1 : 0;
  };
  switch (end) {
    case ScanEnd::DataEnd:
      return batch.Flush() ? 1 : outOfBufferSpace();
    case ScanEnd::Stopped:
      return batch.Flush() ? 0 : outOfBufferSpace();
    case ScanEnd::TooLong:
      batch.Flush();
      return outOfBufferSpace();
    case ScanEnd::Refused:
      break;
  }
  return outOfBufferSpace();
}

std::int32_t ReadTextFile(const FileOp& op, std::int32_t firstRow) {
  if (FileOpStopRequested(op.state)) return 0;
  const std::int32_t base = op.plot.ColumnCount.load(std::memory_order_acquire);
  RowBatch batch(op.plot, base);
  StreamSource source{op.file};
  text_scan::TextScan scan(source, batch, op.state, base, firstRow);
  return text_scan::FinishTextRead(op, batch, scan.Run());
}
