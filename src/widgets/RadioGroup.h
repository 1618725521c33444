#pragma once

class QGroupBox;

// A group box of radio buttons used as one choice: the item index is the
// position of the checked button among the box's radio buttons, in the
// order the form creates them; -1 when none is checked.
int RadioGroupItemIndex(const QGroupBox& group);
// Checks the button at `index`; an index out of range changes nothing.
void SetRadioGroupItemIndex(QGroupBox& group, int index);
