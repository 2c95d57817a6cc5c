#pragma once
// The time fields of the dialogs: the profile's clock, with "AM" and "PM" as every
// list, export and report writes them, whatever the program's language (the
// Czech locale's own "dop."/"odp." do not fit the fields' width either).

class QTimeEdit;

void SetClockFormat(QTimeEdit* field, bool b24Hour);
