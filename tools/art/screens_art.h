#pragma once

// Full-window backgrounds of the views (1014 x 738) and of the dialogs. Where
// a screen's controls sit, the background stays plain; labels that belong to
// the picture are drawn beside the fields they name.

#include <QImage>

namespace art {

QImage StartPageBackground();
QImage DownloadViewBackground();
QImage AllDataViewBackground();
QImage SummaryViewBackground();
QImage GraphViewBackground(bool mealtimeFilter);

QImage MeterDownloadDialogBackground();
QImage DataSaveDialogBackground();
QImage UserSettingsDialogBackground();
QImage AddUserDialogBackground();
QImage ManualInputDialogBackground();
QImage DataListDialogBackground();
QImage PrintExportDialogBackground();

// The picture of the registration program's window, above its "HIDE" button.
QImage KestrixPicture();

} // namespace art
