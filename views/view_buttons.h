#pragma once
// The image buttons of a screen given as a table: navigation buttons and tabs
// that send a frame command, and the screen's own buttons.

#include <QLabel>
#include <QString>

#include <vector>

#include "platform/win_types.h"

class CImageButton;
class QWidget;

struct ViewButtonSpec {
    int id;
    int x, y, w, h;
    UINT picture;
    UINT alternate;  // 0: none
    int command;     // the frame command it sends; 0: a button of the screen itself
    bool background; // receives the screen's background piece
};

// Makes one button per entry, named "IDC_<id>"; a button with a command sends it.
void MakeViewButtons(QWidget* host, const ViewButtonSpec* specs, int count, CImageButton** buttons);

// The button sends the frame command when pressed. Pressed from the keyboard
// (Space or Enter), the screen it shows puts the focus on its own control for
// that command in the same place, so a keyboard user keeps their place from
// screen to screen.
void ConnectFrameCommand(CImageButton* button, int command);

// A screen's own tab: its picture, which takes the focus where the tab pressed
// on another screen brings the keyboard user here; no stop of Tab otherwise.
class CTabPicture : public QLabel {
public:
    CTabPicture(QWidget* parent, int command);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// While a frame command sent from the keyboard is carried out: the control of
// the screen for that command where the button pressed was (the same button,
// or the screen's own tab's picture), else nullptr.
QWidget* KeyboardArrivalControl(QWidget* screen);

// Loads the pictures, places and shows the buttons; returns the ones that take
// the background, in table order.
std::vector<CImageButton*> PlaceViewButtons(const ViewButtonSpec* specs, int count,
                                            CImageButton* const* buttons);

// The button of the table entry with that id, or nullptr.
CImageButton* FindViewButton(int id, const ViewButtonSpec* specs, int count, CImageButton* const* buttons);

// The caption of the navigation button or tab that sends this frame command, in
// the user's language: the name a screen reader gives the picture.
QString CommandCaption(int command);
