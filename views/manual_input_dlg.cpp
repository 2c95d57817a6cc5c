/*
 * The manual-entry dialog places its date, value, spin, unit, time and meal fields at fixed spots
 * over a background picture. It prefills them with today's date, the current time and a default
 * value in the profile's glucose unit. Add asks for confirmation, checks the date's year and the
 * value's range, and builds a reading record with the manual code. It stores that record through
 * the data manager, then updates the newest-reading date and the statistics, asks the frame to
 * refresh its view and closes. A store that fails leaves the dialog open with what was typed.
 */
#include "views/manual_input_dlg.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTime>
#include <QTimeEdit>

#include <algorithm>

#include "controls/date_time_ctrl.h"
#include "controls/image_button.h"
#include "controls/spin_arrow_ctrl.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/language_tables.h"
#include "core/newest_reading.h"
#include "core/reading_record.h"
#include "core/reading_text.h"
#include "platform/ole_date_time.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_qt.h"
#include "platform/text_format.h"
#include "res/resource_ids.h"
#include "views/clock_field.h"
#include "views/keyboard_access.h"
#include "views/screen_fit.h"

namespace {

// OnAdd refuses years outside these bounds. The mg/dL bounds set the spin range and limit any
// value stored, while the mmol/L bounds limit the typed number before it is converted.
constexpr int kMinYear = 1700;
constexpr int kMaxYear = 2099;
constexpr int kMinMgdl = 10;
constexpr int kMaxMgdl = 600;
constexpr double kMinMmol = 1.0;
constexpr double kMaxMmol = 33.3;

// No language file carries a text for this: the file could not be written.

// The whole text as one number; trailing junk ("12o") is refused rather than
// read as a different value.
bool ScanWholeInt(const CString& raw, int& out) {
    const CString text = platform::Trim(raw);
    // %n records how many characters the scan used. For "12o", 12 is read with used at 2, short of
    // the 3 characters, so the text is refused. Blanks at either end are trimmed first.
    int used = 0;
    return !text.empty() && platform::Scan(text.c_str(), "%d%n", &out, &used) == 1 &&
           used == static_cast<int>(text.size());
}

} // namespace

CManualInputDlg::CManualInputDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CManualInputDlg"));
    setWindowFlags(kFixedDialogFlags);
    m_pDate = new CDateTimeCtrl(this);
    m_pDate->setObjectName(QStringLiteral("IDC_DATE"));
    m_pValue = new QLineEdit(this);
    m_pValue->setObjectName(QStringLiteral("IDC_VALUE"));
    m_pSpin = new CSpinArrowCtrl(this);
    m_pSpin->setObjectName(QStringLiteral("IDC_SPIN"));
    m_pUnit = new QLabel(this);
    m_pUnit->setObjectName(QStringLiteral("IDC_UNIT"));
    m_pTime = new QTimeEdit(this);
    m_pTime->setObjectName(QStringLiteral("IDC_TIME"));
    m_pMeal = new QComboBox(this);
    m_pMeal->setObjectName(QStringLiteral("IDC_MEAL"));
    m_pAdd = new CImageButton(this);
    m_pAdd->setObjectName(QStringLiteral("IDC_ADD"));
    m_pClose = new CImageButton(this);
    m_pClose->setObjectName(QStringLiteral("IDC_CLOSE"));

    connect(m_pAdd, &QAbstractButton::clicked, this, &CManualInputDlg::OnAdd);
    connect(m_pClose, &QAbstractButton::clicked, this, &CManualInputDlg::DialogOnCancel);
    // The spin steps the buddy edit's number.
    connect(m_pSpin, &CSpinArrowCtrl::positionChanged, this,
            [this](int pos) { m_pValue->setText(QStr(platform::Format("%d", pos))); });
    // Init runs last, once every child exists, since it places, fills and names all of them.
    OnInitDialog();
}

void CManualInputDlg::OnInitDialog() {
    setFixedSize(ClientSizeOfWindow(526, 200));
    // On a screen smaller than the dialog its content scrolls.
    CScreenFit::Watch(this,
                      [this](QPainter& p, const QRect& client) { m_background.OnEraseBkgnd(&p, client); });
    m_pDate->setGeometry(82, 44, 100, 24);
    m_pValue->setGeometry(357, 44, 60, 24);
    m_pSpin->setGeometry(417, 44, 20, 24);
    m_pSpin->SetBuddySide(CSpinArrowCtrl::BUDDY_LEFT);
    m_pUnit->setGeometry(442, 44, 80, 24);
    m_pTime->setGeometry(82, 88, 100, 24);
    m_pMeal->setGeometry(357, 88, 145, 24);

    m_pAdd->LoadNormalImage(IDP_BTN_ADD_READING, "PNG");
    m_pAdd->SetDisabled(FALSE);
    m_pAdd->setGeometry(286, 127, 105, 30);
    m_pClose->LoadNormalImage(IDP_BTN_CANCEL, "PNG");
    m_pClose->SetDisabled(FALSE);
    m_pClose->setGeometry(396, 127, 105, 30);

    const GlucoseUnit unit = GlucoseUnitOf(g_dataManager.m_profile.m_bMmol);
    m_pUnit->setText(QStr(platform::Format("(%s)", UnitName(unit))));
    // In mmol/L the spin only steps whole numbers from 1 to 33. The edit starts at 6.5 while the
    // spin sits at 6, and the first step replaces the text with a whole number.
    if (unit == GlucoseUnit::MmolPerL) {
        m_pSpin->SetRange(1, 33);
        m_pSpin->SetPos(6);
        m_pValue->setText(QStringLiteral("6.5"));
    } else {
        m_pSpin->SetRange(kMinMgdl, kMaxMgdl);
        m_pSpin->SetPos(120);
        m_pValue->setText(QStringLiteral("120"));
    }

    {
        // Blocking signals keeps the clearing and filling from reporting index changes while the
        // list is only half built.
        QSignalBlocker block(m_pMeal);
        m_pMeal->clear();
        // The order of these entries must match kCodes in MealCodeOfEntry, since a combo index is
        // turned into a meal code by its position.
        for (const CString* text :
             {&g_langManualInput.m_strNotChosen, &g_langManualInput.m_strBeforeMeal,
              &g_langManualInput.m_strAfterMeal, &g_langManualInput.m_strAfterExercise,
              &g_langManualInput.m_strAfterMedicine, &g_langManualInput.m_strControlSolution})
            m_pMeal->addItem(QStr(*text));
        m_pMeal->setCurrentIndex(0);
    }

    const COleDateTime now = COleDateTime::GetCurrentTime();
    m_pDate->SetDateFormat(g_dataManager.m_profile.m_nDateFormat);
    // Only the day is kept here, at midnight; the hour and minute come from the separate time
    // field.
    m_pDate->SetTime(COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0));
    SetClockFormat(m_pTime, g_dataManager.m_profile.m_b24Hour != 0);
    m_pTime->setTime(QTime(now.GetHour(), now.GetMinute()));

    setWindowTitle(QStr(g_langSystemEtc.m_strUserInputValues));
    m_background.LoadBitmap(IDB_MANUAL_INPUT_DIALOG_BG);
    m_background.SetButtons({m_pAdd, m_pClose});

    // The field names drawn in the background picture, in the user's language.
    SetControlName(m_pDate, QStr(g_langTotalSet.m_strDate));
    SetControlName(m_pValue, QStr(g_langTotalSet.m_strResults));
    SetControlName(m_pTime, QStr(g_langTotalSet.m_strTime));
    SetControlName(m_pMeal, QStr(g_langTotalSet.m_strBeforeAfterMeal));
    m_pAdd->setAccessibleName(QStr(g_langMessages.m_strNameAdd));
    m_pClose->setAccessibleName(QStr(g_langSystemEtc.m_strClose));
    // When, then what: the left column of fields, the right one, the buttons under them.
    SetTabOrder({m_pDate, m_pTime, m_pValue, m_pMeal, m_pAdd, m_pClose});
    update();
}

int CManualInputDlg::MealCodeOfEntry(int entry) {
    static const int kCodes[] = {MEAL_NOT_CHOSEN,     MEAL_BEFORE,         MEAL_AFTER,
                                 MEAL_AFTER_EXERCISE, MEAL_AFTER_MEDICINE, MEAL_CONTROL_SOLUTION};
    // An index outside the table gives -1. For example, -1 from a combo with no current item stays
    // -1, and OnAdd turns it into 0.
    if (entry < 0 || entry >= static_cast<int>(sizeof kCodes / sizeof kCodes[0]))
        return -1;
    return kCodes[entry];
}

int CManualInputDlg::TakeValue() {
    const CString text = CStr(m_pValue->text());
    int value = -1;
    // In mmol/L, a text that does not parse or lies outside 1.0–33.3 leaves value at -1. A
    // converted value outside 10–600 is also refused. Each refusal shows a message and returns -1,
    // which OnAdd reads as stop.
    if (GlucoseUnitOf(g_dataManager.m_profile.m_bMmol) == GlucoseUnit::MmolPerL) {
        double x = 0;
        if (ParseMmolText(text, x) && x >= kMinMmol && x <= kMaxMmol)
            value = CDataManager::MmolToMgdl(x);
        // Whatever the conversion gives must still be a storable value.
        if (value < kMinMgdl || value > kMaxMgdl) {
            AfxMessageBox(QuestionText(44) + QuestionText(45) + "(1-33.3)", MB_OK, this);
            return -1;
        }
        return value;
    }
    if (!ScanWholeInt(text, value) || value < kMinMgdl || value > kMaxMgdl) {
        AfxMessageBox(QuestionText(44) + QuestionText(45) + "(10-600)", MB_OK, this);
        return -1;
    }
    return value;
}

void CManualInputDlg::OnAdd() {
    // Nothing is checked or stored unless the answer is Yes.
    if (AfxMessageBox(QuestionText(11), MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;

    // A date text that is no date is refused like one out of range.
    COleDateTime date;
    // A failed read and a year out of range lead to the same message.
    if (!m_pDate->GetTime(date) || date.GetYear() < kMinYear || date.GetYear() > kMaxYear) {
        AfxMessageBox(QuestionText(42) + QuestionText(43), MB_OK, this);
        return;
    }
    const QTime time = m_pTime->time();

    const int value = TakeValue();
    if (value < 0)
        return;

    ReadingRecord reading;
    reading.m_strCode = MANUAL_RECORD_CODE;
    // An index that maps to no meal code is stored as 0 rather than -1.
    reading.m_nMealCode = std::max(MealCodeOfEntry(m_pMeal->currentIndex()), 0);
    // The record's time is twelve digits: year, month, day, hour and minute, each zero-padded.
    reading.m_strDateTime = platform::Format("%04d%02d%02d%02d%02d", date.GetYear(), date.GetMonth(),
                                             date.GetDay(), time.hour(), time.minute());
    // Values under 100 are padded to three digits, so 95 is stored as "095" and 120 stays "120".
    reading.m_strValue = platform::Format("%03d", value);
    reading.m_nTrailer = MANUAL_TRAILER;

    if (!g_dataManager.AddReading(reading)) {
        // The typed values stay in the dialog for another try.
        AfxMessageBox(g_langMessages.m_strDirectInputNotSaved, MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }

    // The period ends at the newest reading by date, not at the list's first
    // entry (typed-in readings lead the list whatever their date).
    StoreNewestReadingDate();
    // The statistics are recalculated only after the newest date is stored, because their period
    // ends at that date.
    g_dataManager.CalcStatistics();

    AfxMessageBox(QuestionText(12), MB_OK, this);
    // The frame is asked to refresh while the dialog is still open, and the dialog is accepted
    // only after that.
    SendFrameMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_REFRESH_VIEW);
    accept();
}

void CManualInputDlg::DialogOnCancel() {
    reject();
}

// The whole client area is filled with the background picture each time the dialog paints.
void CManualInputDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_background.OnEraseBkgnd(&p, rect());
}
