/*
 * A fixed-size dialog that edits the current user's profile in g_dataManager.m_profile and
 * switches, adds and deletes users. The constructor creates the widgets and connects their
 * signals, then runs OnInitDialog, which fills the fields from the profile and places, names and
 * orders them. OnSave runs its checks in a fixed order and writes each passing value into the
 * profile. It then saves, reloads and recalculates the statistics, and asks the frame to refresh.
 * m_bFilling mutes the user combo box while the code refills it, and m_bShownMmol, m_nShownHigh
 * and m_nShownLow record the unit and values the limit edits were filled from.
 */
#include "views/user_settings_dlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>
#include <QTime>
#include <QTimeEdit>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "controls/date_time_ctrl.h"
#include "controls/image_button.h"
#include "controls/spin_arrow_ctrl.h"
#include "core/app_settings.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/newest_reading.h"
#include "core/reading_text.h"
#include "platform/file_io.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_qt.h"
#include "platform/registry.h"
#include "platform/text_format.h"
#include "res/resource_ids.h"
#include "views/add_user_dlg.h"
#include "views/clock_field.h"
#include "views/keyboard_access.h"
#include "views/screen_fit.h"

namespace {

CString text(const QLineEdit* edit) {
    return CStr(edit->text());
}

// A date field's date when it holds one in the years 1700 to 2099.
bool readYearInRange(const CDateTimeCtrl* picker, COleDateTime& date) {
    // False as well when the picker holds no date, so an empty field fails the same way as a year
    // outside 1700 to 2099.
    return picker->GetTime(date) && date.GetYear() >= 1700 && date.GetYear() <= 2099;
}

// Times as HHMM integers, which keep their order: 14:05 gives 1405, later than 9:30 at 930.
int hhmm(const COleDateTime& t) {
    return t.GetHour() * 100 + t.GetMinute();
}
int hhmm(const QTime& t) {
    return t.hour() * 100 + t.minute();
}

// The integer value of a limit text, 0 when it starts with no number.
int intValue(const CString& s) {
    // Only a leading number counts; a text with none, or an empty text, gives 0.
    int v = 0;
    return platform::Scan(s.c_str(), "%d", &v) == 1 ? v : 0;
}

void pause200ms() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// The e-mail labels are laid out for the short English words: a longer
// translation ("Komu") widens its label and narrows the edit after it, whose
// right edge stays.
void FitLabelBeforeEdit(QLabel* label, QLineEdit* edit) {
    // Example: a label at x 472 and 20 wide ends at 491, and the edit starting at 497 leaves a gap
    // of 5. A text needing 35 pixels widens the label to end at 506, and the edit moves to 512
    // while keeping its right edge at 666, so it becomes 155 wide.
    const int gap = edit->x() - label->geometry().right() - 1;
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
    // A text that already fits changes neither the label nor the edit; labels are never narrowed.
    if (needed <= label->width())
        return;
    const int right = edit->geometry().right();
    label->resize(needed, label->height());
    const int left = label->geometry().right() + 1 + gap;
    edit->setGeometry(left, edit->y(), right - left + 1, edit->height());
}

// A label with an object name, so it can be found by that name.
QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

CUserSettingsDlg::CUserSettingsDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CUserSettingsDlg"));
    setWindowFlags(kFixedDialogFlags);
    // Group boxes first, so the radio buttons lie over them.
    CreateGroupBoxes();
    CreateProfileFields();
    CreateFormatButtons();
    CreateMailAndDiagnosisFields();
    CreateButtons();
    ConnectControls();
    // Runs after ConnectControls, so any change the filling makes would reach the handlers were
    // m_bFilling not set around the user combo box.
    OnInitDialog();
}

void CUserSettingsDlg::CreateGroupBoxes() {
    m_pUnitsGroup = new QGroupBox(this);
    m_pDateFormatGroup = new QGroupBox(this);
    m_pTimeFormatGroup = new QGroupBox(this);
    m_pMailGroup = new QGroupBox(this);
    m_pDiagnosisGroup = new QGroupBox(this);
}

void CUserSettingsDlg::CreateProfileFields() {
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("IDC_NAME"));
    m_pUsers = new QComboBox(this);
    m_pUsers->setObjectName(QStringLiteral("IDC_USER_COMBO"));
    m_pSex = new QComboBox(this);
    m_pSex->setObjectName(QStringLiteral("IDC_SEX"));
    m_pBirth = new CDateTimeCtrl(this);
    m_pBirth->setObjectName(QStringLiteral("IDC_BIRTH"));
    // The three meal-time editors, in the order breakfast, lunch and dinner; their object names
    // are set in OnInitDialog.
    for (QTimeEdit*& edit : m_pMealTime)
        edit = new QTimeEdit(this);
    m_pHigh = new QLineEdit(this);
    m_pHigh->setObjectName(QStringLiteral("IDC_HIGH"));
    m_pHighSpin = new CSpinArrowCtrl(this);
    m_pLow = new QLineEdit(this);
    m_pLow->setObjectName(QStringLiteral("IDC_LOW"));
    m_pLowSpin = new CSpinArrowCtrl(this);
    m_pUnitLabel = label(this, "IDC_UNIT_LABEL");
    m_pLanguage = new QComboBox(this);
    // Editable, yet it is filled with "English" only, and index 0 is selected when the profile is
    // shown.
    m_pLanguage->setEditable(true);
}

void CUserSettingsDlg::CreateFormatButtons() {
    m_pMgdl = new QRadioButton(QStringLiteral("mg/dL"), this);
    m_pMmol = new QRadioButton(QStringLiteral("mmol/L"), this);
    m_pDateFormat[0] = new QRadioButton(QStringLiteral("YYYY-MM-DD"), this);
    m_pDateFormat[1] = new QRadioButton(QStringLiteral("MM-DD-YYYY"), this);
    m_pDateFormat[2] = new QRadioButton(QStringLiteral("DD-MM-YYYY"), this);
    m_p12Hours = new QRadioButton(QStringLiteral("12 Hours"), this);
    m_p24Hours = new QRadioButton(QStringLiteral("24 Hours"), this);
    // Every radio button has the dialog as its parent: the groups keep them apart.
    m_pUnitButtons = new QButtonGroup(this);
    m_pUnitButtons->addButton(m_pMgdl, IDC_MGDL);
    m_pUnitButtons->addButton(m_pMmol, IDC_MMOL);
    m_pDateButtons = new QButtonGroup(this);
    // The date format buttons take consecutive ids from IDC_YMD, so button i stands for the
    // profile's date format i.
    for (int i = 0; i < 3; ++i)
        m_pDateButtons->addButton(m_pDateFormat[i], IDC_YMD + i);
    m_pClockButtons = new QButtonGroup(this);
    m_pClockButtons->addButton(m_p12Hours, IDC_12_HOURS);
    m_pClockButtons->addButton(m_p24Hours, IDC_24_HOURS);
}

void CUserSettingsDlg::CreateMailAndDiagnosisFields() {
    m_pMailToLabel = label(this, "IDC_MAIL_TO_LABEL");
    m_pMailTo = new QLineEdit(this);
    m_pMailTo->setObjectName(QStringLiteral("IDC_MAIL_TO"));
    m_pMailFromLabel = label(this, "IDC_MAIL_FROM_LABEL");
    m_pMailFrom = new QLineEdit(this);
    m_pMailFrom->setObjectName(QStringLiteral("IDC_MAIL_FROM"));
    m_pTypeLabel = label(this, "IDC_TYPE_LABEL");
    m_pDiabetes = new QComboBox(this);
    m_pDiabetes->setObjectName(QStringLiteral("IDC_DIABETES_TYPE"));
    m_pDiagnosedLabel = label(this, "IDC_DIAGNOSED_LABEL");
    m_pDiagnosed = new CDateTimeCtrl(this);
    m_pDiagnosed->setObjectName(QStringLiteral("IDC_DIAGNOSED"));
    m_pComplicationsLabel = label(this, "IDC_COMPLICATIONS_LABEL");
    m_pComplications = new QLineEdit(this);
    m_pComplications->setObjectName(QStringLiteral("IDC_COMPLICATIONS"));
}

void CUserSettingsDlg::CreateButtons() {
    m_pAddUser = new CImageButton(this);
    m_pDeleteUser = new CImageButton(this);
    m_pSave = new CImageButton(this);
    m_pClose = new CImageButton(this);
}

void CUserSettingsDlg::ConnectControls() {
    connect(m_pSave, &QAbstractButton::clicked, this, &CUserSettingsDlg::OnSave);
    connect(m_pClose, &QAbstractButton::clicked, this, &CUserSettingsDlg::OnClose);
    connect(m_pAddUser, &QAbstractButton::clicked, this, &CUserSettingsDlg::OnAddUser);
    connect(m_pDeleteUser, &QAbstractButton::clicked, this, &CUserSettingsDlg::OnDeleteUser);
    // Ignores the change signals that clear() and setCurrentIndex() send while SelectCurrentUser
    // or OnAddUser hold m_bFilling.
    connect(m_pUsers, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_bFilling)
            OnUserChanged();
    });
    // Stepping a spin writes its position into its edit, and typing in an edit moves its spin;
    // textEdited fires only for typing, so a text set by code never moves the spin back.
    connect(m_pHighSpin, &CSpinArrowCtrl::positionChanged, this,
            [this](int pos) { OnLimitSpin(m_pHigh, pos); });
    connect(m_pLowSpin, &CSpinArrowCtrl::positionChanged, this,
            [this](int pos) { OnLimitSpin(m_pLow, pos); });
    connect(m_pHigh, &QLineEdit::textEdited, this, [this] { SyncSpin(m_pHigh, m_pHighSpin); });
    connect(m_pLow, &QLineEdit::textEdited, this, [this] { SyncSpin(m_pLow, m_pLowSpin); });
}

void CUserSettingsDlg::OnInitDialog() {
    m_pSex->addItem(QStr(g_langSystemEtc.m_strMale));
    m_pSex->addItem(QStr(g_langSystemEtc.m_strFemale));
    for (const CString* s :
         {&g_langSystemEtc.m_strNotChosen, &g_langSystemEtc.m_strTypeI, &g_langSystemEtc.m_strTypeII,
          &g_langSystemEtc.m_strGestational, &g_langSystemEtc.m_strOther})
        m_pDiabetes->addItem(QStr(*s));
    m_pLanguage->addItem(QStringLiteral("English"));

    // The profile goes into the controls before the captions and places are set.
    FillFromProfile();

    m_background.LoadBitmap(IDB_USER_SETTINGS_DIALOG_BG);
    m_background.SetFillColor(QApplication::palette().color(QPalette::Button));
    // The client size is derived from a 920 by 510 window size.
    setFixedSize(ClientSizeOfWindow(920, 510));
    // On a screen smaller than the dialog its content scrolls.
    CScreenFit::Watch(this,
                      [this](QPainter& p, const QRect& client) { m_background.OnEraseBkgnd(&p, client); });
    m_pName->setGeometry(125, 44, 130, 24);
    m_pUsers->setGeometry(310, 44, 130, 25);
    m_pSex->setGeometry(125, 88, 85, 25);
    m_pBirth->setGeometry(344, 88, 96, 25);
    m_pMealTime[0]->setGeometry(125, 183, 85, 25);
    m_pMealTime[1]->setGeometry(125, 221, 85, 25);
    m_pMealTime[2]->setGeometry(125, 259, 85, 25);
    m_pHigh->setGeometry(344, 183, 78, 25);
    m_pHighSpin->setGeometry(422, 183, 18, 25);
    m_pLow->setGeometry(344, 221, 78, 25);
    m_pLowSpin->setGeometry(422, 221, 18, 25);
    m_pUnitLabel->setGeometry(344, 259, 96, 25);
    m_pLanguage->setGeometry(125, 314, 150, 25);
    m_pUnitsGroup->setGeometry(465, 68, 222, 90);
    m_pMgdl->setGeometry(477, 89, 65, 22);
    m_pMmol->setGeometry(477, 121, 65, 22);
    m_pDateFormatGroup->setGeometry(697, 68, 195, 90);
    for (int i = 0; i < 3; ++i)
        m_pDateFormat[i]->setGeometry(709, 84 + 24 * i, 130, 22);
    m_pTimeFormatGroup->setGeometry(465, 163, 428, 50);
    m_p12Hours->setGeometry(477, 183, 140, 22);
    m_p24Hours->setGeometry(667, 183, 140, 22);
    m_pMailGroup->setGeometry(465, 218, 428, 65);
    m_pMailToLabel->setGeometry(472, 244, 20, 26);
    m_pMailTo->setGeometry(497, 244, 170, 26);
    m_pMailFromLabel->setGeometry(672, 244, 30, 26);
    m_pMailFrom->setGeometry(707, 244, 160, 26);
    m_pDiagnosisGroup->setGeometry(465, 288, 428, 130);
    m_pTypeLabel->setGeometry(472, 314, 135, 24);
    m_pDiabetes->setGeometry(612, 314, 212, 24);
    m_pDiagnosedLabel->setGeometry(472, 348, 135, 24);
    m_pDiagnosed->setGeometry(612, 348, 114, 24);
    m_pComplicationsLabel->setGeometry(472, 382, 135, 24);
    m_pComplications->setGeometry(612, 382, 274, 24);

    m_pUnitsGroup->setTitle(QStr(g_langSystemEtc.m_strUnits));
    m_pDateFormatGroup->setTitle(QStr(g_langSystemEtc.m_strDateFormat));
    m_pTimeFormatGroup->setTitle(QStr(g_langSystemEtc.m_strTimeFormat));
    m_pMailGroup->setTitle(QStringLiteral("e-mail"));
    m_pDiagnosisGroup->setTitle(QStr(g_langSystemEtc.m_strDiagnosis));
    m_pMailToLabel->setText(QStr(g_langSystemEtc.m_strTo));
    m_pMailFromLabel->setText(QStr(g_langSystemEtc.m_strFrom));
    // Run after the label texts are set, because the fit measures the translated text.
    FitLabelBeforeEdit(m_pMailToLabel, m_pMailTo);
    FitLabelBeforeEdit(m_pMailFromLabel, m_pMailFrom);
    m_pTypeLabel->setText(QStr(g_langSystemEtc.m_strTypeOfDiabetes + " :"));
    m_pDiagnosedLabel->setText(QStr(g_langSystemEtc.m_strDiagnosedDate + " :"));
    m_pComplicationsLabel->setText(QStr(g_langSystemEtc.m_strComplications + " :"));

    // The four buttons with their pictures and places; each is loaded and enabled, then handed to
    // the background.
    const struct {
        CImageButton* button;
        UINT picture;
        QRect place;
    } buttons[] = {{m_pAddUser, IDP_BTN_ADD_USER, QRect(397, 433, 130, 30)},
                   {m_pDeleteUser, IDP_BTN_DELETE_USER, QRect(537, 433, 130, 30)},
                   {m_pSave, IDP_BTN_SAVE, QRect(677, 433, 105, 30)},
                   {m_pClose, IDP_BTN_CLOSE, QRect(792, 433, 105, 30)}};
    for (const auto& b : buttons) {
        b.button->LoadNormalImage(b.picture, "PNG");
        b.button->SetDisabled(FALSE);
        b.button->setGeometry(b.place);
    }
    m_background.SetButtons({m_pAddUser, m_pDeleteUser, m_pSave, m_pClose});
    setWindowTitle(QStr(g_langSystemEtc.m_strSettingUserInfo));

    // The field names drawn in the background picture, in the user's language.
    m_pAddUser->setAccessibleName(QStr(g_langSystemEtc.m_strUserAdd));
    m_pDeleteUser->setAccessibleName(QStr(g_langMessages.m_strNameDeleteUser));
    m_pSave->setAccessibleName(QStr(g_langMessages.m_strNameSave));
    m_pClose->setAccessibleName(QStr(g_langSystemEtc.m_strClose));
    const struct {
        QWidget* control;
        const CString& name;
    } names[] = {{m_pName, g_langSystemEtc.m_strName},
                 {m_pSex, g_langSystemEtc.m_strGender},
                 {m_pBirth, g_langSystemEtc.m_strDateOfBirth},
                 {m_pMealTime[0], g_langTotalSet.m_strAfterMealMorning},
                 {m_pMealTime[1], g_langTotalSet.m_strAfterMealAfternoon},
                 {m_pMealTime[2], g_langTotalSet.m_strAfterMealEvening},
                 {m_pHigh, g_langByDateSet.m_strHigh},
                 {m_pLow, g_langByDateSet.m_strLow},
                 {m_pLanguage, g_langSystemEtc.m_strLanguage},
                 {m_pMailTo, g_langSystemEtc.m_strTo},
                 {m_pMailFrom, g_langSystemEtc.m_strFrom},
                 {m_pDiabetes, g_langSystemEtc.m_strTypeOfDiabetes},
                 {m_pDiagnosed, g_langSystemEtc.m_strDiagnosedDate},
                 {m_pComplications, g_langSystemEtc.m_strComplications}};
    for (const auto& n : names)
        SetControlName(n.control, QStr(n.name));
    // The user combo box is named apart, from the messages table.
    SetControlName(m_pUsers, QStr(g_langMessages.m_strNameUserId));
    const char* const mealNames[3] = {"IDC_BREAKFAST", "IDC_LUNCH", "IDC_DINNER"};
    for (int i = 0; i < 3; ++i)
        m_pMealTime[i]->setObjectName(QString::fromLatin1(mealNames[i]));
    m_pLanguage->setObjectName(QStringLiteral("IDC_LANGUAGE"));
    // Each radio button's object name comes from its id in its group, such as "IDC_" followed by
    // IDC_MGDL.
    for (QButtonGroup* group : {m_pUnitButtons, m_pDateButtons, m_pClockButtons})
        for (QAbstractButton* radio : group->buttons())
            radio->setObjectName(QStringLiteral("IDC_%1").arg(group->id(radio)));
    m_pAddUser->setObjectName(QStringLiteral("IDC_ADD_USER"));
    m_pDeleteUser->setObjectName(QStringLiteral("IDC_DELETE_USER"));
    m_pSave->setObjectName(QStringLiteral("IDC_SAVE"));
    m_pClose->setObjectName(QStringLiteral("IDC_CLOSE"));
    // The profile's panel a part at a time, each by its left column, then its
    // right one; the preferences, e-mail and diagnosis beside it; the buttons.
    SetTabOrder({m_pName,        m_pSex,           m_pUsers,         m_pBirth,         m_pMealTime[0],
                 m_pMealTime[1], m_pMealTime[2],   m_pHigh,          m_pLow,           m_pLanguage,
                 m_pMgdl,        m_pMmol,          m_pDateFormat[0], m_pDateFormat[1], m_pDateFormat[2],
                 m_p12Hours,     m_p24Hours,       m_pMailTo,        m_pMailFrom,      m_pDiabetes,
                 m_pDiagnosed,   m_pComplications, m_pAddUser,       m_pDeleteUser,    m_pSave,
                 m_pClose});
}

// Searches the three button groups for the id; null when none holds it.
QRadioButton* CUserSettingsDlg::Radio(int id) const {
    for (QButtonGroup* group : {m_pUnitButtons, m_pDateButtons, m_pClockButtons})
        if (auto* b = qobject_cast<QRadioButton*>(group->button(id)))
            return b;
    return nullptr;
}

// Only the four image buttons have ids here; any other id gives null.
CImageButton* CUserSettingsDlg::Button(int id) const {
    switch (id) {
    case IDC_ADD_USER:
        return m_pAddUser;
    case IDC_DELETE_USER:
        return m_pDeleteUser;
    case IDC_SAVE:
        return m_pSave;
    case IDC_CLOSE:
        return m_pClose;
    default:
        return nullptr;
    }
}

// Refills the combo box with all user ids and selects g_strCurrentUser, or the first entry when
// that id is not listed. With no ids the box stays empty and unselected.
void CUserSettingsDlg::SelectCurrentUser() {
    m_bFilling = true;
    m_pUsers->clear();
    int selection = 0;
    const std::vector<CString>& ids = g_dataManager.m_vecUserIds;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        m_pUsers->addItem(QStr(ids[i]));
        if (ids[i] == g_strCurrentUser)
            selection = static_cast<int>(i);
    }
    if (!ids.empty())
        m_pUsers->setCurrentIndex(selection);
    m_bFilling = false;
}

void CUserSettingsDlg::FillFromProfile() {
    const UserProfile& p = g_dataManager.m_profile;
    m_pLanguage->setCurrentIndex(0);
    // strnlen bounds the copy by the field's size, so a name that fills the whole field without a
    // terminating zero is still read whole.
    m_pName->setText(QStr(CString(p.m_szName, strnlen(p.m_szName, sizeof p.m_szName))));

    const int high = p.m_nLimit[LIMIT_HIGH];
    const int low = p.m_nLimit[LIMIT_LOW];
    const GlucoseUnit unit = GlucoseUnitOf(p.m_bMmol);
    const bool mmol = unit == GlucoseUnit::MmolPerL;
    m_pHigh->setText(QStr(GlucoseText(high, unit, GlucoseForm::Number)));
    m_pLow->setText(QStr(GlucoseText(low, unit, GlucoseForm::Number)));
    m_pUnitLabel->setText(QStr(platform::Format("(%s)", UnitName(unit))));
    // The spin range is 10 to 600 in mg/dL and 1 to 33 in whole mmol/L.
    m_pHighSpin->SetRange(mmol ? 1 : 10, mmol ? 33 : 600);
    m_pLowSpin->SetRange(mmol ? 1 : 10, mmol ? 33 : 600);
    // The unit and stored limits the edits were filled from; SyncSpin, OnLimitSpin and SaveLimits
    // read the edits by this unit, not by the radio button currently checked.
    m_bShownMmol = mmol ? TRUE : FALSE;
    m_nShownHigh = high;
    m_nShownLow = low;
    SyncSpin(m_pHigh, m_pHighSpin);
    SyncSpin(m_pLow, m_pLowSpin);

    // An out-of-range index gives -1, which leaves no entry selected.
    m_pSex->setCurrentIndex(p.m_nSex >= 0 && p.m_nSex < m_pSex->count() ? p.m_nSex : -1);
    // The user combo box is refilled each time the profile is shown, so it follows users added or
    // deleted.
    SelectCurrentUser();

    (mmol ? m_pMmol : m_pMgdl)->setChecked(true);
    // A date format outside 0 to 2 leaves no date button checked. That needs exclusivity turned
    // off while unchecking, since an exclusive group keeps one button checked.
    if (p.m_nDateFormat >= 0 && p.m_nDateFormat <= 2) {
        m_pDateFormat[p.m_nDateFormat]->setChecked(true);
    } else {
        m_pDateButtons->setExclusive(false);
        for (QRadioButton* b : m_pDateFormat)
            b->setChecked(false);
        m_pDateButtons->setExclusive(true);
    }
    (p.m_b24Hour == 0 ? m_p12Hours : m_p24Hours)->setChecked(true);

    m_pMailTo->setText(QStr(CString(p.m_szMailTo, strnlen(p.m_szMailTo, sizeof p.m_szMailTo))));
    m_pMailFrom->setText(QStr(CString(p.m_szMailFrom, strnlen(p.m_szMailFrom, sizeof p.m_szMailFrom))));
    m_pDiabetes->setCurrentIndex(
        p.m_nDiabetesType >= 0 && p.m_nDiabetesType < m_pDiabetes->count() ? p.m_nDiabetesType : -1);
    m_pComplications->setText(
        QStr(CString(p.m_szComplications, strnlen(p.m_szComplications, sizeof p.m_szComplications))));

    // The date pickers follow the profile's date format before their dates are set.
    for (CDateTimeCtrl* picker : {m_pDiagnosed, m_pBirth})
        picker->SetDateFormat(p.m_nDateFormat);
    m_pDiagnosed->SetTime(p.m_dtDiagnosed);
    m_pBirth->SetTime(p.m_dtBirth);

    // Only the three after-meal slot starts can be edited; each editor shows a 24-hour clock when
    // m_b24Hour is 1.
    const int mealSlots[3] = {SLOT_AFTER_MEAL_MORNING, SLOT_AFTER_MEAL_AFTERNOON, SLOT_AFTER_MEAL_EVENING};
    for (int i = 0; i < 3; ++i) {
        const COleDateTime& t = p.m_dtSlotStart[mealSlots[i]];
        SetClockFormat(m_pMealTime[i], p.m_b24Hour == 1);
        m_pMealTime[i]->setTime(QTime(t.GetHour(), t.GetMinute()));
    }
}

// The spin steps the limit in whole units of the unit shown.
void CUserSettingsDlg::OnLimitSpin(QLineEdit* edit, int pos) {
    // In mmol/L the whole-number position is shown as an mmol/L text; in mg/dL it is shown as
    // plain digits.
    if (m_bShownMmol)
        edit->setText(QStr(MmolText(pos)));
    else
        edit->setText(QStr(platform::Format("%d", pos)));
}

void CUserSettingsDlg::SyncSpin(QLineEdit* edit, CSpinArrowCtrl* spin) {
    const CString t = text(edit);
    if (!m_bShownMmol) {
        spin->SetPos(intValue(t));
        return;
    }
    double v = 0.0; // 0 for a text that is no number, as for mg/dL
    ParseMmolText(t, v);
    // Rounds to the nearest whole position: 9.6 gives 10 and 9.4 gives 9.
    spin->SetPos(static_cast<int>(v + 0.5));
}

// Sets "InstSW" under the install key to "0"; an open failure reports its error code and writes
// nothing.
void CUserSettingsDlg::WriteFirstRunDone() {
    using namespace platform;
    HKEY key = nullptr;
    const LONG rc = RegOpenKeyEx(HKEY_CURRENT_USER, INSTALL_REGISTRY_KEY, 0, KEY_WRITE, &key);
    if (rc != ERROR_SUCCESS) {
        AfxMessageBox(FillText(g_langMessages.m_strRegisterOpenError, Format("%ld", static_cast<long>(rc))),
                      MB_OK, this);
        return;
    }
    // The length passed is sizeof zero, 2, so the terminating zero is stored with the text, as
    // REG_SZ values expect.
    static const char zero[] = "0";
    if (RegSetValueEx(key, "InstSW", 0, REG_SZ, reinterpret_cast<const BYTE*>(zero), sizeof zero) !=
        ERROR_SUCCESS)
        AfxMessageBox(g_langMessages.m_strRegisterWriteError, MB_OK, this);
    RegCloseKey(key);
}

void CUserSettingsDlg::OnSave() {
    // Nothing is checked or changed unless the user confirms the question first.
    if (AfxMessageBox(QuestionText(13), MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;
    // Values go into the profile as soon as they pass their test; a later refusal
    // leaves them changed in memory only, with the dialog open.
    UserProfile& p = g_dataManager.m_profile;
    // The name is taken before any check, so even a refused save leaves it changed in memory.
    SetProfileText(p.m_szName, sizeof p.m_szName, text(m_pName));
    if (!SaveDates(p) || !SaveMealTimes(p))
        return;
    // The unit radio button is stored here, before the limits; SaveLimits still reads the edits in
    // the unit they were shown in.
    SaveChoicesAndTexts(p);
    if (!SaveLimits(p))
        return;

    if (!g_dataManager.SaveUserInfo()) {
        // Nothing was written: the changes stay in the dialog for another try.
        AfxMessageBox(g_langMessages.m_strChangedDataNotSaved, MB_OK | MB_ICONSTOP, this);
        return;
    }
    // The first-run mark is cleared only once there are settings on disk.
    if (g_bFirstRun == 1) {
        g_bFirstRun = 0;
        WriteFirstRunDone();
    }
    // After a successful save the profile is loaded back and the statistics recalculated, so the
    // refresh that follows sees the saved values.
    g_dataManager.LoadUserInfo();
    g_dataManager.CalcStatistics();
    AfxMessageBox(QuestionText(14), MB_OK, this);
    // accept() does not pass through reject(), so the refresh is sent here.
    SendFrameMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_REFRESH_VIEW);
    accept();
}

// The birth and diagnosis dates; false (after saying so) when one is out of range.
bool CUserSettingsDlg::SaveDates(UserProfile& p) {
    COleDateTime date;
    if (!readYearInRange(m_pBirth, date)) {
        AfxMessageBox(QuestionText(42) + QuestionText(43), MB_OK, this);
        return false;
    }
    p.m_dtBirth = date;
    if (!readYearInRange(m_pDiagnosed, date)) {
        AfxMessageBox(QuestionText(52) + QuestionText(53), MB_OK, this);
        return false;
    }
    p.m_dtDiagnosed = date;
    return true;
}

// The meal times, each between the slot starts around it; false (after saying
// so) at the first that is not.
bool CUserSettingsDlg::SaveMealTimes(UserProfile& p) {
    const struct {
        int slot;
        int messageKey;
    } meals[3] = {
        {SLOT_AFTER_MEAL_MORNING, 46}, {SLOT_AFTER_MEAL_AFTERNOON, 47}, {SLOT_AFTER_MEAL_EVENING, 48}};
    for (int i = 0; i < 3; ++i) {
        const QTime t = m_pMealTime[i]->time();
        const int k = meals[i].slot;
        // Strictly between the starts of the slots before and after it: with those at 06:00 and
        // 10:00, 08:30 (830) passes but 10:00 (1000) is refused. The slot's index k must have
        // slots on both sides.
        if (!(hhmm(t) > hhmm(p.m_dtSlotStart[k - 1]) && hhmm(t) < hhmm(p.m_dtSlotStart[k + 1]))) {
            AfxMessageBox(QuestionText(meals[i].messageKey) + QuestionText(49), MB_OK, this);
            return false;
        }
        // Seconds are set to 0, so only hours and minutes are kept.
        p.m_dtSlotStart[k].SetTime(t.hour(), t.minute(), 0);
    }
    return true;
}

// The unit, formats and choices, and the texts, which need no test.
void CUserSettingsDlg::SaveChoicesAndTexts(UserProfile& p) {
    p.m_bMmol = m_pMgdl->isChecked() ? 0 : 1;
    // With no date button checked the format becomes 2.
    p.m_nDateFormat = m_pDateFormat[0]->isChecked() ? 0 : m_pDateFormat[1]->isChecked() ? 1 : 2;
    p.m_b24Hour = m_p12Hours->isChecked() ? 0 : 1;
    // An unselected combo box (-1) stores 0.
    p.m_nSex = std::max(0, m_pSex->currentIndex());
    p.m_nDiabetesType = std::max(0, m_pDiabetes->currentIndex());
    SetProfileText(p.m_szComplications, sizeof p.m_szComplications, text(m_pComplications));
    SetProfileText(p.m_szMailTo, sizeof p.m_szMailTo, text(m_pMailTo));
    SetProfileText(p.m_szMailFrom, sizeof p.m_szMailFrom, text(m_pMailFrom));
}

// The limits; false (after saying so) when they are not a low below a high
// within 10 to 600 mg/dL.
bool CUserSettingsDlg::SaveLimits(UserProfile& p) {
    // The edits hold the limits in the unit they were shown in. An mmol/L text
    // left as shown keeps the stored mg/dL value, which the one decimal cannot carry.
    int high = 0;
    int low = 0;
    if (m_bShownMmol) {
        // A text that is no number is refused by the message of its own limit,
        // rather than read as a part of itself ("9,5" as 9).
        double highMmol = 0.0;
        double lowMmol = 0.0;
        if (!ParseMmolText(text(m_pHigh), highMmol)) {
            AfxMessageBox(QuestionText(51) + QuestionText(49), MB_OK, this);
            return false;
        }
        if (!ParseMmolText(text(m_pLow), lowMmol)) {
            AfxMessageBox(QuestionText(50) + QuestionText(49), MB_OK, this);
            return false;
        }
        // Example: a high edit still holding the text the stored value was shown as keeps that
        // stored mg/dL value. A changed text is converted from mmol/L, so a limit left untouched
        // never drifts through rounding.
        const auto limit = [](double v, int shown) {
            if (MmolText(v) == GlucoseText(shown, GlucoseUnit::MmolPerL, GlucoseForm::Number))
                return shown;
            return CDataManager::MmolToMgdl(v);
        };
        high = limit(highMmol, m_nShownHigh);
        low = limit(lowMmol, m_nShownLow);
    } else {
        high = intValue(text(m_pHigh));
        low = intValue(text(m_pLow));
    }
    // Low must be at least 10 and below high. Checking high only afterwards, against 600, means a
    // low at or above high is reported with the low-limit message first.
    if (low >= high || low < 10) {
        AfxMessageBox(QuestionText(50) + QuestionText(49), MB_OK, this);
        return false;
    }
    // No upper limit above 600 mg/dL is accepted; in mmol/L the check applies to the converted
    // value.
    if (high > 600) {
        AfxMessageBox(QuestionText(51) + QuestionText(49), MB_OK, this);
        return false;
    }
    p.m_nLimit[LIMIT_HIGH] = high;
    p.m_nLimit[LIMIT_LOW] = low;
    return true;
}

void CUserSettingsDlg::OnClose() {
    reject();
}

// Runs for the close button and for Escape alike, so every way of closing without saving asks the
// frame to refresh.
void CUserSettingsDlg::reject() {
    SendFrameMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_REFRESH_VIEW);
    QDialog::reject();
}

// An index outside the list, such as -1 from an emptied box, is ignored. Otherwise the chosen user
// becomes current, that user's data is loaded, and the fields are refilled from their profile.
void CUserSettingsDlg::OnUserChanged() {
    const int index = m_pUsers->currentIndex();
    const std::vector<CString>& ids = g_dataManager.m_vecUserIds;
    if (index < 0 || index >= static_cast<int>(ids.size()))
        return;
    g_strCurrentUser = ids[static_cast<std::size_t>(index)];
    LoadCurrentUserData();
    FillFromProfile();
}

// After the user is added, the list is refilled and its last entry selected with the signal muted.
// OnUserChanged is then called directly, so the user is switched exactly once.
void CUserSettingsDlg::OnAddUser() {
    CAddUserDlg dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    SelectCurrentUser();
    m_bFilling = true;
    m_pUsers->setCurrentIndex(m_pUsers->count() - 1);
    m_bFilling = false;
    OnUserChanged();
}

void CUserSettingsDlg::OnDeleteUser() {
    if (AfxMessageBox(QuestionText(15), MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;
    const std::vector<CString>& ids = g_dataManager.m_vecUserIds;
    if (ids.empty())
        return;
    // The only user is never deleted; the user is told instead.
    if (ids.size() == 1) {
        AfxMessageBox(QuestionText(17), MB_OK, this);
        return;
    }
    const CString id = g_strCurrentUser;
    const CString profilePath = UserFilePath(id, ".info");
    // Without a path, or without the profile file on disk, the delete returns without saying
    // anything.
    if (profilePath.empty() || !platform::FileExists(profilePath))
        return;
    // The list first: should it not be written, the user keeps both files and
    // stays listed; files are never removed for a user the list still names.
    if (!g_dataManager.DeleteCurrentUserFromList()) {
        AfxMessageBox(g_langMessages.m_strUserListNotWritten, MB_OK | MB_ICONSTOP, this);
        return;
    }
    // The profile file is removed, then the ".vxr" file, each after a 200 ms pause; removal
    // results are not checked.
    pause200ms();
    platform::RemoveFile(profilePath);
    pause200ms();
    platform::RemoveFile(UserFilePath(id, ".vxr"));
    pause200ms();

    // The data and fields are then loaded for g_strCurrentUser as it stands after the list was
    // rewritten.
    LoadCurrentUserData();
    FillFromProfile();
    AfxMessageBox(QuestionText(16), MB_OK, this);
}

// The whole dialog is painted from the background picture, filled with the palette's button color.
void CUserSettingsDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_background.OnEraseBkgnd(&p, rect());
}
