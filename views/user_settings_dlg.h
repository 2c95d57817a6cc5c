/*
 * Declares the settings dialog as a set of control pointers. The private Create steps build the
 * controls, ConnectControls wires them and OnInitDialog sets them up. FillFromProfile loads the
 * current profile into the controls, and OnSave writes them back through SaveDates, SaveMealTimes,
 * SaveChoicesAndTexts and SaveLimits. Public accessors, plus the id-based Radio and Button
 * lookups, give other code direct reach to single controls.
 */
#pragma once
// The modal dialog in which the current user's profile is edited and saved, and
// users are switched, added and deleted. Switching, adding and deleting take
// effect at once; the profile is written only by Save.

#include <QDialog>

#include "controls/background_painter.h"
#include "platform/win_types.h"

class CDateTimeCtrl;
class CImageButton;
class CSpinArrowCtrl;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimeEdit;
struct UserProfile;

class CUserSettingsDlg : public QDialog {
    Q_OBJECT
public:
    // Fixed numeric ids, one per control. They are not in control order (high edit 1000, high spin
    // 1002, low spin 1003, low edit 1005), so no id can be derived from another by adding an
    // offset.
    static constexpr int IDC_NAME = 1066;
    static constexpr int IDC_USER_COMBO = 1185;
    static constexpr int IDC_SEX = 1068;
    static constexpr int IDC_BIRTH = 1101;
    static constexpr int IDC_BREAKFAST = 1067;
    static constexpr int IDC_LUNCH = 1069;
    static constexpr int IDC_DINNER = 1070;
    static constexpr int IDC_HIGH = 1000;
    static constexpr int IDC_HIGH_SPIN = 1002;
    static constexpr int IDC_LOW = 1005;
    static constexpr int IDC_LOW_SPIN = 1003;
    static constexpr int IDC_UNIT_LABEL = 1010;
    static constexpr int IDC_LANGUAGE = 1004;
    static constexpr int IDC_MGDL = 1102;
    static constexpr int IDC_MMOL = 1103;
    static constexpr int IDC_YMD = 1107;
    static constexpr int IDC_MDY = 1108;
    static constexpr int IDC_DMY = 1109;
    static constexpr int IDC_12_HOURS = 1104;
    static constexpr int IDC_24_HOURS = 1105;
    static constexpr int IDC_MAIL_TO = 1087;
    static constexpr int IDC_MAIL_FROM = 1088;
    static constexpr int IDC_DIABETES_TYPE = 1077;
    static constexpr int IDC_DIAGNOSED = 1086;
    static constexpr int IDC_COMPLICATIONS = 1078;
    static constexpr int IDC_ADD_USER = 1075;
    static constexpr int IDC_DELETE_USER = 1076;
    static constexpr int IDC_SAVE = 1074;
    static constexpr int IDC_CLOSE = 1170;

    explicit CUserSettingsDlg(QWidget* parent = nullptr);

    void FillFromProfile();
    void OnSave();
    void OnClose();
    void OnAddUser();
    void OnDeleteUser();
    void OnUserChanged();

    // Closing by the window's close box or Escape also tells the frame to refresh:
    // users may have been switched, added or deleted.
    void reject() override;

    QLineEdit* NameEdit() const { return m_pName; }
    QComboBox* UserCombo() const { return m_pUsers; }
    QComboBox* SexCombo() const { return m_pSex; }
    CDateTimeCtrl* BirthPicker() const { return m_pBirth; }
    CDateTimeCtrl* DiagnosedPicker() const { return m_pDiagnosed; }
    // 0 breakfast (IDC_BREAKFAST), 1 lunch, 2 dinner.
    QTimeEdit* MealTimeEdit(int meal) const { return m_pMealTime[meal]; }
    QLineEdit* HighEdit() const { return m_pHigh; }
    QLineEdit* LowEdit() const { return m_pLow; }
    CSpinArrowCtrl* HighSpin() const { return m_pHighSpin; }
    CSpinArrowCtrl* LowSpin() const { return m_pLowSpin; }
    QLabel* UnitLabel() const { return m_pUnitLabel; }
    // Radio and Button take an id rather than a position, unlike MealTimeEdit's index.
    QRadioButton* Radio(int id) const;
    QLineEdit* MailToEdit() const { return m_pMailTo; }
    QLineEdit* MailFromEdit() const { return m_pMailFrom; }
    QComboBox* DiabetesCombo() const { return m_pDiabetes; }
    QLineEdit* ComplicationsEdit() const { return m_pComplications; }
    CImageButton* Button(int id) const;

    // Public state that any holder of the dialog may read or write; until something sets them they
    // read as FALSE, 0 and 0.
    BOOL m_bShownMmol = FALSE;
    int m_nShownHigh = 0;
    int m_nShownLow = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The controls, made in the order they lie over one another.
    void CreateGroupBoxes();
    void CreateProfileFields();
    void CreateFormatButtons();
    void CreateMailAndDiagnosisFields();
    void CreateButtons();
    // Needs every control pointer, so it can only run after all the Create steps have run.
    void ConnectControls();
    void OnInitDialog();
    // The steps of Save, in order, each putting what passed its test into p.
    bool SaveDates(UserProfile& p);
    bool SaveMealTimes(UserProfile& p);
    // The only Save step returning void: unlike the three bool steps beside it, it reports no pass
    // or fail.
    void SaveChoicesAndTexts(UserProfile& p);
    bool SaveLimits(UserProfile& p);
    void SelectCurrentUser();
    // Both take the limit edit they act on, so one pair of methods serves the high and the low
    // limit alike.
    void OnLimitSpin(QLineEdit* edit, int pos);
    void SyncSpin(QLineEdit* edit, CSpinArrowCtrl* spin);
    void WriteFirstRunDone();

    // The control pointers have no initializer, so none may be read before the Create steps assign
    // it.
    QLineEdit* m_pName;
    QComboBox* m_pUsers;
    QComboBox* m_pSex;
    CDateTimeCtrl* m_pBirth;
    // Three slots, indexed as MealTimeEdit describes.
    QTimeEdit* m_pMealTime[3];
    QLineEdit* m_pHigh;
    CSpinArrowCtrl* m_pHighSpin;
    QLineEdit* m_pLow;
    CSpinArrowCtrl* m_pLowSpin;
    QLabel* m_pUnitLabel;
    QComboBox* m_pLanguage;
    QGroupBox* m_pUnitsGroup;
    QGroupBox* m_pDateFormatGroup;
    QGroupBox* m_pTimeFormatGroup;
    QGroupBox* m_pMailGroup;
    QGroupBox* m_pDiagnosisGroup;
    QRadioButton* m_pMgdl;
    QRadioButton* m_pMmol;
    // Three buttons, one for each date-format id: IDC_YMD, IDC_MDY and IDC_DMY.
    QRadioButton* m_pDateFormat[3];
    QRadioButton* m_p12Hours;
    QRadioButton* m_p24Hours;
    // A QButtonGroup is exclusive by default, so in each group (units, date format, clock) only
    // one radio button can be checked at a time.
    QButtonGroup* m_pUnitButtons;
    QButtonGroup* m_pDateButtons;
    QButtonGroup* m_pClockButtons;
    QLabel* m_pMailToLabel;
    QLabel* m_pMailFromLabel;
    QLabel* m_pTypeLabel;
    QLabel* m_pDiagnosedLabel;
    QLabel* m_pComplicationsLabel;
    QLineEdit* m_pMailTo;
    QLineEdit* m_pMailFrom;
    QComboBox* m_pDiabetes;
    CDateTimeCtrl* m_pDiagnosed;
    QLineEdit* m_pComplications;
    CImageButton* m_pAddUser;
    CImageButton* m_pDeleteUser;
    CImageButton* m_pSave;
    CImageButton* m_pClose;
    CBackgroundPainter m_background;
    // Unlike the pointers above, it is initialized here and holds false from construction.
    bool m_bFilling = false;
};
