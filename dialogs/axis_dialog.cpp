#include "dialogs/axis_dialog.h"

#include "app/message.h"
#include "dialogs/dialog_items.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "resources/ids.h"

namespace {

struct AxisField {
  std::uint16_t id;
  float AxisLimits::*value;  // or, for X, wideValue
  const char* noNumber;
  double AxisLimits::*wideValue = nullptr;
};

// In the order they are read back.
constexpr AxisField kFields[] = {
    {DID_MIN_X, nullptr, "Using existing Min X", &AxisLimits::MinX},
    {DID_MAX_X, nullptr, " Using existing Max X", &AxisLimits::MaxX},
    {DID_MIN_Y, &AxisLimits::MinY, "Using existing Min Y"},
    {DID_MAX_Y, &AxisLimits::MaxY, " Using existing Max Y"},
    {DID_MAG_X, &AxisLimits::MagX, "Using existing Mag X"},
};

void Show(pm::Hwnd dialog, std::uint16_t id, double value) {
  if (!pm::SetDlgItemText(dialog, id, FormatField(static_cast<float>(value))))
    pm::GetLastError(App.habMain);
}

}  // namespace

int AxisDialog(pm::Hwnd owner, std::uint32_t id, AxisLimits& limits) {
  const pm::Hwnd dialog = pm::LoadDlg(pm::HWND_DESKTOP, owner, nullptr, id, nullptr);
  if (!dialog) {
    pm::GetLastError(App.habMain);
    return 0;
  }
  // Mag X keeps the template's "1.0".
  Show(dialog, DID_MAX_X, limits.MaxX);
  Show(dialog, DID_MIN_X, limits.MinX);
  Show(dialog, DID_MAX_Y, limits.MaxY);
  Show(dialog, DID_MIN_Y, limits.MinY);
  RunDialog(dialog);
  for (const AxisField& field : kFields) {
    bool read;
    if (field.wideValue) {
      float value = static_cast<float>(limits.*field.wideValue);
      read = ScanFloat(ItemText(dialog, field.id), value);
      if (read) limits.*field.wideValue = value;
    } else {
      read = ScanFloat(ItemText(dialog, field.id), limits.*field.value);
    }
    if (!read) ShowMessage("Scales Dialog", field.noNumber);
  }
  pm::DestroyWindow(dialog);
  return 1;
}
