/*
 * Turns a ViewButtonSpec table into image buttons. MakeViewButtons creates them and connects the
 * ones that carry a command, and PlaceViewButtons later loads their pictures and places them. Each
 * connected button keeps a PressSource that notes whether its latest press came from the keyboard.
 * While the command is carried out, two file-level statics hold that command and the button's
 * geometry. During that time, KeyboardArrivalControl on the screen being shown can find its
 * control with the same command property in the same place.
 */
#include "views/view_buttons.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>

#include "controls/image_button.h"
#include "core/frame_messages.h"
#include "core/language_tables.h"
#include "platform/qt/platform_qt.h"

namespace {

// The frame command a control stands for on its screen.
const char kCommandProperty[] = "qv_frame_command";

// The command being carried out for a button pressed from the keyboard (0
// else), and where on its screen the button was: a tab and a navigation button
// may send the same command.
int s_keyboardCommand = 0;
QRect s_keyboardPlace;

// Notes whether the button's latest press came from the keyboard or the mouse.
class PressSource : public QObject {
public:
    // Parented to the button, so Qt deletes it with the button. It also filters the button's own
    // events.
    explicit PressSource(CImageButton* button) : QObject(button) { button->installEventFilter(this); }
    bool byKeyboard = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Space || CImageButton::IsEnterKey(key))
                byKeyboard = true;
        } else if (event->type() == QEvent::MouseButtonPress ||
                   event->type() == QEvent::MouseButtonDblClick) {
            byKeyboard = false;
        }
        // Returning false lets the button handle every event as usual; the filter only watches.
        return false;
    }
};

} // namespace

// buttons must have room for count pointers. An entry with id 1075 gives a button named
// "IDC_1075", and an entry with command 0 gets no connection.
void MakeViewButtons(QWidget* host, const ViewButtonSpec* specs, int count, CImageButton** buttons) {
    for (int i = 0; i < count; ++i) {
        buttons[i] = new CImageButton(host);
        buttons[i]->setObjectName(QStringLiteral("IDC_%1").arg(specs[i].id));
        if (int command = specs[i].command)
            ConnectFrameCommand(buttons[i], command);
    }
}

void ConnectFrameCommand(CImageButton* button, int command) {
    // The property is what KeyboardArrivalControl matches on; CTabPicture sets the same property.
    button->setProperty(kCommandProperty, command);
    auto* source = new PressSource(button);
    // With the button as the context object, the connection is dropped when the button is
    // destroyed.
    QObject::connect(button, &QAbstractButton::clicked, button, [button, source, command] {
        // The previous values are saved and restored around SendFrameCommand. A command sent while
        // another is running therefore leaves the outer state as it found it, and outside any
        // command the state is back to 0.
        const int before = s_keyboardCommand;
        const QRect place = s_keyboardPlace;
        // A mouse press stores 0, so KeyboardArrivalControl finds nothing and no focus is moved.
        s_keyboardCommand = source->byKeyboard ? command : 0;
        s_keyboardPlace = button->geometry();
        SendFrameCommand(command);
        s_keyboardCommand = before;
        s_keyboardPlace = place;
    });
}

CTabPicture::CTabPicture(QWidget* parent, int command) : QLabel(parent) {
    setProperty(kCommandProperty, command);
    // Neither Tab nor a click gives it focus.
    setFocusPolicy(Qt::NoFocus);
}

void CTabPicture::paintEvent(QPaintEvent* event) {
    // The label's picture is drawn first, so the focus frame lands on top of it.
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter p(this);
        CImageButton::DrawFocusFrame(p, *this);
    }
}

QWidget* KeyboardArrivalControl(QWidget* screen) {
    if (s_keyboardCommand == 0)
        return nullptr;
    // findChildren searches all descendants and returns the first match. geometry() is relative to
    // each widget's parent, so a button at (10, 20, 80, 30) on one screen matches a control with
    // the same command at (10, 20, 80, 30) on the next.
    for (QWidget* w : screen->findChildren<QWidget*>())
        if (w->property(kCommandProperty).toInt() == s_keyboardCommand && w->geometry() == s_keyboardPlace &&
            w->isVisibleTo(screen))
            return w;
    return nullptr;
}

std::vector<CImageButton*> PlaceViewButtons(const ViewButtonSpec* specs, int count,
                                            CImageButton* const* buttons) {
    std::vector<CImageButton*> background;
    for (int i = 0; i < count; ++i) {
        const ViewButtonSpec& spec = specs[i];
        buttons[i]->LoadNormalImage(spec.picture, "PNG");
        if (spec.alternate)
            buttons[i]->LoadAlternateImage(spec.alternate, "PNG");
        // Every button in the table is enabled here, whatever its state was before.
        buttons[i]->SetDisabled(FALSE);
        if (spec.command)
            buttons[i]->setAccessibleName(CommandCaption(spec.command));
        buttons[i]->setGeometry(spec.x, spec.y, spec.w, spec.h);
        buttons[i]->show();
        // Only entries flagged background are returned, in table order; the rest are still placed
        // and shown.
        if (spec.background)
            background.push_back(buttons[i]);
    }
    return background;
}

CImageButton* FindViewButton(int id, const ViewButtonSpec* specs, int count, CImageButton* const* buttons) {
    // Linear search; with duplicate ids the first entry wins.
    for (int i = 0; i < count; ++i)
        if (specs[i].id == id)
            return buttons[i];
    return nullptr;
}

// The pictures' own words are English pictures; each button is named by the
// language text of what it opens: the screen's or the dialog's caption.
QString CommandCaption(int command) {
    switch (command) {
    case FC_SHOW_MAIN:
        return QStr(g_langMessages.m_strNameHome);
    case FC_SHOW_DOWNLOAD:
        return QStr(g_langSystemEtc.m_strGetBloodGlucoseData);
    case FC_SHOW_ALL_DATA:
        return QStr(g_langTotalPrint.m_strTotalData);
    case FC_SHOW_GRAPH_BY_DATE:
        return QStr(g_langTotalPrint.m_strByDate);
    case FC_SHOW_GRAPH_BY_TIME:
        return QStr(g_langTotalPrint.m_strByTime);
    case FC_SHOW_GRAPH_BY_MEALTIME:
        // trimmed() drops whitespace around this text before it becomes the accessible name.
        return QStr(g_langTotalPrint.m_strBeforeAfterMeal).trimmed();
    case FC_SHOW_SUMMARY:
        return QStr(g_langTotalPrint.m_strSummaryData);
    case FC_USER_SETTINGS:
        return QStr(g_langSystemEtc.m_strSettingUserInfo);
    case FC_MANUAL_INPUT:
        return QStr(g_langSystemEtc.m_strUserInputValues);
    // A command with no caption, including 0, gets an empty name.
    default:
        return QString();
    }
}
