// The number field on Qt: a QDoubleSpinBox.

#include <QDoubleSpinBox>

#include "platform/dialog.h"
#include "platform/qt/control_cast.h"
#include "platform/qt/text.h"

namespace quelt {

// A control that is not a QDoubleSpinBox, or is not there, is passed over without a word. Calling
// this again replaces the former settings.
void TControlHost::SetNumberRange(int id, double least, double most, int decimals, double step,
                                  std::string_view suffix) {
    auto* field = ControlAs<QDoubleSpinBox>(id);
    if (!field) return;
    // The range is rounded to the decimals in force, so these are set first: at 2 decimals, a
    // least of 0.126 is held as 0.13.
    field->setDecimals(decimals);
    field->setRange(least, most);
    field->setSingleStep(step);
    field->setSuffix(QStringFromUtf8(suffix));
}

double TControlHost::GetNumber(int id) const {
    auto* field = ControlAs<QDoubleSpinBox>(id);
    // A field that is not found also reads as 0, so the result alone does not tell the two apart.
    return field ? field->value() : 0;
}

void TControlHost::SetNumber(int id, double value) {
    // The box rounds to its decimals and clamps to its range, so SetNumberRange goes first: in a
    // range of 0 to 10, 12 is stored as 10.
    if (auto* field = ControlAs<QDoubleSpinBox>(id)) field->setValue(value);
}

}  // namespace quelt
