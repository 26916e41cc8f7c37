/*
 * Enables or disables controls that write the ROM and swaps their tooltips, keeping each control's
 * own tooltip in a dynamic property on the control itself.
 */
#include "gui/read_only_rom.h"

#include <QAction>
#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

#include "core/session/rom_session.h"
#include "gui/app_context.h"

namespace tobrel::gui {
namespace {

constexpr const char* kOwnTipProperty = "tobrelOwnToolTip";

// A template because QAction and QWidget share no base class with setEnabled() and toolTip(). A
// null control is ignored. The tooltip is saved once, so one set on the control later is
// overwritten by the next call here.
template <typename Control>
void EnableRomWriting(Control* control, bool enabled, bool readOnly) {
  if (control == nullptr) return;
  // The command's own tooltip, kept from the first call.
  if (!control->property(kOwnTipProperty).isValid())
    control->setProperty(kOwnTipProperty, control->toolTip());
  control->setEnabled(enabled && !readOnly);
  control->setToolTip(readOnly ? QCoreApplication::translate("ReadOnlyRom", kReadOnlyRomTip)
                               : control->property(kOwnTipProperty).toString());
}

}  // namespace

bool ShowsReadOnlyRom(const AppContext& context) { return RomIsReadOnly(context.workspace); }

void EnableRomWrite(QAction* action, bool enabled, bool readOnly) {
  EnableRomWriting(action, enabled, readOnly);
}

void EnableRomWrite(QWidget* widget, bool enabled, bool readOnly) {
  EnableRomWriting(widget, enabled, readOnly);
}

}  // namespace tobrel::gui
