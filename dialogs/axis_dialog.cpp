/*
 * Lets the user edit axis limits in place. The limits fill the X and Y fields, the dialog runs to
 * its end, and the table's loop scans all five fields back into the same struct. The reading has
 * to come before the window is destroyed, since the typed text lives in its items.
 */
#include "dialogs/axis_dialog.h"

#include <string>

#include "app/message.h"
#include "dialogs/dialog_items.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "resources/ids.h"

namespace {

// A field of the limits: Min X and Max X are doubles, the others floats.
struct AxisField {
  std::uint16_t id;
  // One of exact and value is null in each row, and ReadBack picks the double or float scanner by
  // testing exact.
  double AxisLimits::*exact;
  float AxisLimits::*value;
  const char* noNumber;
};

// In the order they are read back.
constexpr AxisField kFields[] = {
    {DID_MIN_X, &AxisLimits::MinX, nullptr, "Using existing Min X"},
    {DID_MAX_X, &AxisLimits::MaxX, nullptr, " Using existing Max X"},
    {DID_MIN_Y, nullptr, &AxisLimits::MinY, "Using existing Min Y"},
    {DID_MAX_Y, nullptr, &AxisLimits::MaxY, " Using existing Max Y"},
    {DID_MAG_X, nullptr, &AxisLimits::MagX, "Using existing Mag X"},
};

void ShowText(pm::Hwnd dialog, std::uint16_t id, const std::string& text) {
  if (!pm::SetDlgItemText(dialog, id, text)) pm::GetLastError(App.habMain);
}

// A failed scan leaves the member alone: "abc" typed for Min X keeps the old MinX.
bool ReadBack(pm::Hwnd dialog, const AxisField& field, AxisLimits& limits) {
  const std::string text = ItemText(dialog, field.id);
  return field.exact ? ScanDouble(text, limits.*field.exact) : ScanFloat(text, limits.*field.value);
}

}  // namespace

int AxisDialog(pm::Hwnd owner, std::uint32_t id, AxisLimits& limits) {
  const pm::Hwnd dialog = pm::LoadDlg(pm::HWND_DESKTOP, owner, nullptr, id, nullptr);
  if (!dialog) {
    pm::GetLastError(App.habMain);
    return 0;
  }
  // X as it reads back exactly; Mag X keeps the template's "1.0".
  ShowText(dialog, DID_MAX_X, FormatExactField(limits.MaxX));
  ShowText(dialog, DID_MIN_X, FormatExactField(limits.MinX));
  ShowText(dialog, DID_MAX_Y, FormatField(limits.MaxY));
  ShowText(dialog, DID_MIN_Y, FormatField(limits.MinY));
  RunDialog(dialog);
  // Mag X was not filled from limits, so an untouched field sets MagX to 1.0 even when 2.0 came
  // in.
  for (const AxisField& field : kFields) {
    if (!ReadBack(dialog, field, limits)) ShowMessage("Scales Dialog", field.noNumber);
  }
  pm::DestroyWindow(dialog);
  return 1;
}
