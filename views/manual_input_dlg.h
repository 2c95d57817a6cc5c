#pragma once
// The modal dialog in which the user types in one reading by hand: date, time,
// value and meal. Add stores it in the current user's readings file; the dialog
// ends with OK only when a reading was added and written.

#include <QDialog>

#include "controls/background_painter.h"
#include "platform/win_types.h"

class CDateTimeCtrl;
class CImageButton;
class CSpinArrowCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;

class CManualInputDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDC_DATE = 1096;
    static constexpr int IDC_VALUE = 1078;
    static constexpr int IDC_SPIN = 1002;
    static constexpr int IDC_UNIT = 1010;
    static constexpr int IDC_TIME = 1097;
    static constexpr int IDC_MEAL = 1079;
    static constexpr int IDC_ADD = 1069;
    static constexpr int IDC_CLOSE = 1170;

    explicit CManualInputDlg(QWidget* parent = nullptr);

    void OnAdd();
    void DialogOnCancel();

    // The stored meal code of a meal-list entry (the list shows "after exercise"
    // before "after medicine"; their codes run the other way). -1 for no entry.
    static int MealCodeOfEntry(int entry);

    CDateTimeCtrl* DateCtrl() const { return m_pDate; }
    QTimeEdit* TimeCtrl() const { return m_pTime; }
    QLineEdit* ValueEdit() const { return m_pValue; }
    CSpinArrowCtrl* SpinCtrl() const { return m_pSpin; }
    QLabel* UnitLabel() const { return m_pUnit; }
    QComboBox* MealCombo() const { return m_pMeal; }
    CImageButton* AddButton() const { return m_pAdd; }
    CImageButton* CloseButton() const { return m_pClose; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();
    // The typed value in mg/dL, or -1 (after the range message) when refused.
    int TakeValue();

    CDateTimeCtrl* m_pDate;
    QLineEdit* m_pValue;
    CSpinArrowCtrl* m_pSpin;
    QLabel* m_pUnit;
    QTimeEdit* m_pTime;
    QComboBox* m_pMeal;
    CImageButton* m_pAdd;
    CImageButton* m_pClose;
    CBackgroundPainter m_background;
};
